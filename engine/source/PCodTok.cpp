#include "PCodTok.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "support/GErrors.h"

namespace vordin {

namespace {

constexpr std::array<std::uint8_t, 256> MakeCharClass(bool highBytes) {
    std::array<std::uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c) t[static_cast<std::size_t>(c)] = 3;
    for (int c = 'a'; c <= 'z'; ++c) t[static_cast<std::size_t>(c)] = 3;
    t['_'] = 3;
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = 2;
    t['&'] = 1;
    if (highBytes)
        for (int c = 0x80; c <= 0xFF; ++c) t[static_cast<std::size_t>(c)] = 3;
    return t;
}

constexpr auto PlainCharClass = MakeCharClass(false);
constexpr auto HighCharClass = MakeCharClass(true);

bool IsDigit(unsigned char c) { return static_cast<unsigned>(c - '0') < 10u; }

int HexValue(unsigned char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int CountLineFeeds(const char* from, const char* to) {
    return static_cast<int>(std::count(from, to, '\n'));
}

bool IsBinaryDigitOrSeparator(unsigned char c) { return c == '0' || c == '1' || c == '_'; }

bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

// The quotes at p that open a multi-line string: an odd number of three or more followed by nothing but
// blanks up to a line feed; 0 for a quote that opens anything else.
std::size_t MultiLineQuotes(const char* p, const char* e) {
    if (e - p < 4 || p[1] != '\'' || p[2] != '\'') return 0;
    const char* q = p + 3;
    while (q < e && *q == '\'') ++q;
    const auto quotes = static_cast<std::size_t>(q - p);
    if (quotes % 2 == 0) return 0;
    while (q < e && IsLineBlank(*q)) ++q;
    if (q < e && *q == '\r') ++q;
    return q < e && *q == '\n' ? quotes : 0;
}

}  // namespace

std::optional<std::uint64_t> UnsignedLiteralValue(std::string_view text) {
    unsigned base = 10;
    if (!text.empty() && (text.front() == '$' || text.front() == '%')) {
        base = text.front() == '$' ? 16 : 2;
        text.remove_prefix(1);
    } else if (text.empty() || !IsDigit(static_cast<unsigned char>(text.front()))) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    bool digits = false;
    for (const char c : text) {
        if (c == '_') continue;
        const int digit = HexValue(static_cast<unsigned char>(c));
        if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
        if (value > (UINT64_MAX - static_cast<unsigned>(digit)) / base) return std::nullopt;
        value = value * base + static_cast<unsigned>(digit);
        digits = true;
    }
    if (!digits) return std::nullopt;
    return value;
}

std::optional<std::int64_t> IntegerLiteralValue(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.remove_prefix(1);
    const std::optional<std::uint64_t> value = UnsignedLiteralValue(text);
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    if (!value || *value > limit) return std::nullopt;
    return negative ? static_cast<std::int64_t>(0 - *value) : static_cast<std::int64_t>(*value);
}

TCodeTokenizer::TCodeTokenizer() : TCodeTokenizer(PlainCharClass.data()) {}

TCodeTokenizer::TCodeTokenizer(const std::uint8_t* charClass) : FClass(charClass) { FValue.reserve(256); }

TCodeTokenizer::~TCodeTokenizer() = default;

TCodeTokenizer2007::TCodeTokenizer2007() : TCodeTokenizer(HighCharClass.data()) {}

std::unique_ptr<TCodeTokenizer> CreateTokenizer(int target) {
    if (target > 12) return std::make_unique<TCodeTokenizer2007>();
    return std::make_unique<TCodeTokenizer>();
}

void TCodeTokenizer::Fail(const char* message) const {
    throw EOwnHandledError(std::string(message) + " at " +
                           (Place ? Place(FLine) : FileName + " row " + std::to_string(FLine + 1)));
}

void TCodeTokenizer::Start(std::string_view text) {
    FBegin = text.data();
    FPos = FBegin;
    FLine = 0;
    FLineTooLong = false;
    FCheckedTo = 0;
    CheckLineLengths(text.size());
    NextToken();
}

void TCodeTokenizer::CheckLineLengths(std::size_t size) {
    FEnd = FBegin + size;
    if (LinesMeasured) return;
    // Reading stops before the first line that is too long; reaching it raises the error. From each
    // line start p, the lines that end in the next MaxLineLength bytes are short enough: the search goes
    // on after the last line end there. A stretch without one is a line too long, unless it is a line of
    // MaxLineLength - 1 bytes ended by CR LF (the line end is no part of the line).
    const char* p = FBegin + FCheckedTo;
    while (static_cast<std::size_t>(FEnd - p) >= MaxLineLength) {
        const auto* lf = static_cast<const char*>(::memrchr(p, '\n', MaxLineLength));
        if (lf) {
            p = lf + 1;
        } else if (static_cast<std::size_t>(FEnd - p) > MaxLineLength && p[MaxLineLength - 1] == '\r' &&
                   p[MaxLineLength] == '\n') {
            p += MaxLineLength + 1;
        } else {
            FEnd = p;
            FLineTooLong = true;
            break;
        }
    }
    FCheckedTo = Offset(p);
}

bool TCodeTokenizer::ReadOn() {
    if (!MoreText || FLineTooLong) return false;
    const std::size_t size = Offset(FEnd);
    const std::string_view text = MoreText();
    if (text.size() <= size) return false;
    if (text.data() != FBegin) {
        // The text moved: the places read so far move with it.
        const char* const old = FBegin;
        const auto moved = [&](const char* p) { return text.data() + (p - old); };
        if (FText.data() >= old && FText.data() <= FEnd) FText = std::string_view(moved(FText.data()), FText.size());
        FTokenStart = moved(FTokenStart);
        FPos = moved(FPos);
        FBegin = text.data();
    }
    CheckLineLengths(text.size());
    return true;
}

const char* TCodeTokenizer::SkipIdentChars(const char* p) const {
    const std::uint8_t* const cls = FClass;
    const char* const e = FEnd;
    auto identChar = [cls](const char* q) { return (cls[static_cast<unsigned char>(*q)] & 2) != 0; };
    // Four bytes a round while four remain, then one at a time.
    for (; e - p >= 4; p += 4) {
        if (!identChar(p)) return p;
        if (!identChar(p + 1)) return p + 1;
        if (!identChar(p + 2)) return p + 2;
        if (!identChar(p + 3)) return p + 3;
    }
    while (p < e && identChar(p)) ++p;
    return p;
}

void TCodeTokenizer::SetToken(TTokenKind kind, const char* end) {
    FKind = kind;
    FText = std::string_view(FTokenStart, static_cast<std::size_t>(end - FTokenStart));
    FPos = end;
}

void TCodeTokenizer::ReadOnAtEnd() {
    while (ReadOn()) {
        const char* p = FPos;
        for (; p < FEnd && static_cast<unsigned char>(*p) <= 32; ++p)
            if (*p == '\n') ++FLine;
        FPos = p;
        if (p < FEnd) {
            NextToken();
            return;
        }
    }
    // The text read on stops before a line too long.
    if (FLineTooLong) Fail("Line too long");
}

void TCodeTokenizer::NextToken() {
    const char* p = FPos;
    const char* const e = FEnd;
    FScratch = false;
    // Blanks and control characters (a stray 0 byte included) separate tokens.
    while (p < e && static_cast<unsigned char>(*p) <= 32) {
        if (*p == '\n') ++FLine;
        ++p;
    }
    FTokenStart = p;
    if (p >= e) {
        FPos = p;
        if (FLineTooLong) Fail("Line too long");
        FKind = tkEndOfInput;
        FText = std::string_view(p, 0);
        if (MoreText && !HoldAtEnd) ReadOnAtEnd();
        return;
    }
    const auto c = static_cast<unsigned char>(*p);
    if (IsIdentStart(c)) {
        SetToken(tkIdentifier, SkipIdentifier(p));
        return;
    }
    switch (c) {
    case '\'':
    case '#':
        ReadString();
        return;
    case '$': {
        const char* q = p + 1;
        while (HexValue(At(q)) >= 0 || At(q) == '_') ++q;
        SetToken(tkIntegerLiteral, q);
        return;
    }
    case '%':
        // A binary literal; a "%" before anything else is a token of its own.
        if (IsBinaryDigitOrSeparator(At(p + 1))) {
            const char* q = p + 2;
            while (IsBinaryDigitOrSeparator(At(q))) ++q;
            SetToken(tkIntegerLiteral, q);
        } else {
            SetToken(static_cast<TTokenKind>(c), p + 1);
        }
        return;
    case ':':
        if (At(p + 1) == '=')
            SetToken(tkAssign, p + 2);
        else
            SetToken(tkColon, p + 1);
        return;
    case '=':
        SetToken(tkEquals, p + 1);
        return;
    case '(':
        if (At(p + 1) == '*') {
            ReadBlockComment(p + 2, ')');
        } else if (At(p + 1) == '.') {
            FKind = tkLeftBracket;
            FText = "[";
            FPos = p + 2;
        } else {
            SetToken(tkLeftParen, p + 1);
        }
        return;
    case '/':
        if (At(p + 1) == '/') {
            // The value runs to the end of the line; the line break stays for the next token.
            const char* q = p + 2;
            while (q < e && *q != '\n' && *q != '\r') ++q;
            FKind = tkLineComment;
            FText = std::string_view(p + 2, static_cast<std::size_t>(q - (p + 2)));
            FPos = q;
        } else {
            SetToken(tkOperator, p + 1);
        }
        return;
    case '{':
        ReadBlockComment(p + 1, '}');
        return;
    case '.':
        if (At(p + 1) == '.') {
            SetToken(tkRange, p + 2);
        } else if (At(p + 1) == ')') {
            FKind = tkRightBracket;
            FText = " ]";
            FPos = p + 2;
        } else {
            SetToken(tkDot, p + 1);
        }
        return;
    case ')':
        SetToken(tkRightParen, p + 1);
        return;
    case '[':
        SetToken(tkLeftBracket, p + 1);
        return;
    case ']':
        SetToken(tkRightBracket, p + 1);
        return;
    case '*':
    case '+':
    case '<':
    case '>':
        SetToken(tkOperator, p + 1);
        return;
    case '^':
        SetToken(tkCaret, p + 1);
        return;
    case ',':
        SetToken(tkComma, p + 1);
        return;
    case ';':
        SetToken(tkSemicolon, p + 1);
        return;
    case '@':
        SetToken(tkAt, p + 1);
        return;
    default:
        if (c == '-' || IsDigit(c))
            ReadNumber();
        else
            SetToken(static_cast<TTokenKind>(c), p + 1);
        return;
    }
}

// "{" ... "}" or "(*" ... "*)"; the value is the text in between. An unclosed comment runs to
// the end of the input.
void TCodeTokenizer::ReadBlockComment(const char* valueStart, char closer) {
    const char* const e = FEnd;
    const char* q = valueStart;
    const char* valueEnd = nullptr;
    while (q < e) {
        const auto* hit = static_cast<const char*>(std::memchr(q, closer == '}' ? '}' : '*', static_cast<std::size_t>(e - q)));
        if (!hit) break;
        if (closer == '}') {
            valueEnd = hit;
            break;
        }
        if (hit + 1 < e && hit[1] == ')') {
            valueEnd = hit;
            break;
        }
        q = hit + 1;
    }
    if (!valueEnd) {
        FLine += CountLineFeeds(valueStart, e);
        FPos = e;
        if (FLineTooLong) Fail("Line too long");
        valueEnd = e;
    } else {
        FLine += CountLineFeeds(valueStart, valueEnd);
        FPos = valueEnd + (closer == '}' ? 1 : 2);
    }
    FKind = tkComment;
    FText = std::string_view(valueStart, static_cast<std::size_t>(valueEnd - valueStart));
}

const char* TCodeTokenizer::MultiLineClose(const char* first, std::size_t quotes) const {
    const char* const e = FEnd;
    for (const char* line = first;;) {
        const char* q = line;
        while (q < e && IsLineBlank(*q)) ++q;
        if (static_cast<std::size_t>(e - q) >= quotes && std::all_of(q, q + quotes, [](char c) { return c == '\''; }))
            return q;
        const auto* lf = static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(e - q)));
        if (!lf) Fail("Multi-line string not closed");
        line = lf + 1;
    }
}

// Quoted parts, multi-line strings and # codes, joined. The value stays a view into the input while it
// is one quoted part without doubled quotes, or one multi-line string whose closing quotes stand at the
// start of their line; otherwise it is built in FValue.
void TCodeTokenizer::ReadString() {
    const char* p = FTokenStart;
    const char* const e = FEnd;
    const char* viewStart = p;
    std::size_t viewLength = 0;
    bool any = false;
    bool joined = false;
    auto add = [&](const char* s, std::size_t n) {
        if (!joined) {
            if (!any) {
                viewStart = s;
                viewLength = n;
                any = true;
                return;
            }
            FValue.assign(viewStart, viewLength);
            joined = true;
        }
        FValue.append(s, n);
    };
    for (;;) {
        const unsigned char c = At(p);
        if (c == '\'') {
            if (const std::size_t quotes = MultiLineQuotes(p, e); quotes != 0) [[unlikely]] {
                // The lines between the opening line and the closing quotes' line, each without the closing
                // line's indentation; the line break before the closing line is no part of the value.
                const char* const first = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(e - p))) + 1;
                const char* const close = MultiLineClose(first, quotes);
                const char* line = close;
                while (line > first && line[-1] != '\n') --line;
                const auto indent = static_cast<std::size_t>(close - line);
                const char* end = line > first ? line - 1 : first;
                if (end > first && end[-1] == '\r') --end;
                if (indent == 0) {
                    add(first, static_cast<std::size_t>(end - first));
                } else {
                    for (const char* s = first; s < line;) {
                        const char* next = static_cast<const char*>(std::memchr(s, '\n', static_cast<std::size_t>(line - s))) + 1;
                        const char* from = s;
                        for (std::size_t k = 0; k < indent && from < end && IsLineBlank(*from); ++k) ++from;
                        add(from, static_cast<std::size_t>(std::max(from, next == line ? end : next) - from));
                        s = next;
                    }
                    if (first == line) add(first, 0);
                }
                FLine += CountLineFeeds(p, close);
                p = close + quotes;
                continue;
            }
            const char* s = ++p;
            for (;;) {
                while (p < e && *p != '\'' && *p != '\r' && *p != '\n' && *p != 0) ++p;
                if (p < e && *p == '\'') {
                    if (At(p + 1) == '\'') {  // '' gives one quote
                        add(s, static_cast<std::size_t>(p + 1 - s));
                        p += 2;
                        s = p;
                        continue;
                    }
                    add(s, static_cast<std::size_t>(p - s));
                    ++p;
                    break;
                }
                // Unterminated: the part ends at the line break, which is left for the next token.
                add(s, static_cast<std::size_t>(p - s));
                if (p < e && *p == 0) ++p;
                break;
            }
        } else if (c == '#') {
            ++p;
            unsigned code = 0;
            const auto digits = [&](unsigned base) {
                for (int d; (d = HexValue(At(p))) >= 0 || At(p) == '_'; ++p) {
                    if (d >= 0 && static_cast<unsigned>(d) >= base) break;
                    if (d >= 0) code = code * base + static_cast<unsigned>(d);
                }
            };
            if (At(p) == '$' && HexValue(At(p + 1)) >= 0) {
                ++p;
                digits(16);
            } else if (At(p) == '%' && IsBinaryDigitOrSeparator(At(p + 1))) {
                ++p;
                digits(2);
            } else if (IsDigit(At(p))) {
                digits(10);
            }
            if (!joined) {
                FValue.assign(viewStart, viewLength);
                joined = true;
            }
            FValue.push_back(static_cast<char>(code & 0xFF));
            any = true;
        } else {
            break;
        }
    }
    FKind = tkString;
    FPos = p;
    FScratch = joined;
    FText = joined ? std::string_view(FValue) : std::string_view(viewStart, viewLength);
}
// A number starts with a digit or with a "-" followed by "+", "-", "." or a digit; a "_" after a digit
// separates digits.
void TCodeTokenizer::ReadNumber() {
    const char* p = FTokenStart;
    if (*p == '-') {
        const unsigned char n = At(p + 1);
        if (n != '+' && n != '-' && n != '.' && !IsDigit(n)) {
            SetToken(tkOperator, p + 1);
            return;
        }
        ++p;
    }
    TTokenKind kind = tkIntegerLiteral;
    bool ended = false;
    for (;;) {
        while (!ended && IsDigit(At(p))) {
            ++p;
            const unsigned char n = At(p);
            if (n == 'd') {  // "5d"
                ++p;
                kind = tkString;
                ended = true;
            } else if (n == '+' || n == '-' || (n == '.' && At(p + 1) == '.')) {
                ended = true;
            }
        }
        while (!ended) {
            const unsigned char n = At(p);
            if (n == '.') {
                const unsigned char m = At(p + 1);
                if (m == '.' || m == ')') break;  // ".." and ".)" are tokens of their own
                ++p;
            } else if (IsDigit(n) || n == 'E' || n == 'e') {
                kind = tkReal;
                ++p;
            } else if (n == '+' || n == '-') {
                const unsigned char m = At(p + 1);
                if (m == 'E' || m == 'e') {
                    kind = tkReal;
                    break;
                }
                ++p;
            } else {
                break;
            }
        }
        const unsigned char next = At(p);
        if (next == '&' || !IsIdentStart(next)) break;
        if (next == '_' && IsDigit(static_cast<unsigned char>(p[-1]))) {
            while (At(p) == '_') ++p;  // the number goes on after the separator
            continue;
        }
        // A number glued to a name is dropped; the name is the token.
        FTokenStart = p;
        SetToken(tkIdentifier, SkipIdentChars(p + 1));
        return;
    }
    SetToken(kind, p);
}

std::string_view TCodeTokenizer::ReadIdentifier() {
    if (FKind != tkIdentifier) Fail("Identifier expected");
    const char* p = FPos;
    while (At(p) == '.') {
        if (!IsIdentStart(At(p + 1))) Fail("Identifier expected");
        p = SkipIdentifier(p + 1);
    }
    FPos = p;
    FText = std::string_view(FTokenStart, static_cast<std::size_t>(p - FTokenStart));
    return FText;
}


}  // namespace vordin
