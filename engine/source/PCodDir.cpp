#include "PCodDir.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "PCodTok.h"
#include "PFile.h"
#include "support/GAsmCode.h"
#include "support/GSList.h"
#include "support/GString.h"

namespace vordin {

const std::array<std::string_view, SwitchNameCount> LongSwitchNames = {
    "ALIGN",       "BOOLEVAL",       "ASSERTIONS", "DEBUGINFO",        "E",           "F",
    "IMPORTEDDATA", "LONGSTRINGS",    "HINTS",      "IOCHECKS",         "WRITEABLECONST", "K",
    "LOCALSYMBOLS", "TYPEINFO",      "N",          "OPTIMIZATION",     "OPENSTRINGS", "OVERFLOWCHECKS",
    "RANGECHECKS", "S",              "TYPEDADDRESS", "SAFEDIVIDE",     "VARSTRINGCHECKS", "WARNINGS",
    "STACKFRAMES", "EXTENDEDSYNTAX", "REFERENCEINFO", "DEFINITIONINFO", "MINENUMSIZE", "SCOPEDENUMS",
};

const std::array<std::string_view, SwitchNameCount> ShortSwitchNames = {
    "A", "B", "C", "D", "E", "F", "G", "H",        "HINTS", "I", "J",  "K", "L", "M", "N",
    "O", "P", "Q", "R", "S", "T", "U", "V", "WARNINGS", "W",     "X", "Y", "YD", "Z", "SCOPEDENUMS",
};

namespace {

constexpr std::string_view Blanks = " \t\r\n";

bool HasBlank(std::string_view text) { return text.find_first_of(Blanks) != std::string_view::npos; }

bool IsNameChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_' || b >= 128;
}

// The leading run of name characters: a directive's name, or a symbol after its blanks are skipped.
std::string_view LeadingName(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && IsNameChar(text[n])) ++n;
    return text.substr(0, n);
}

// Classes of the characters of a $IF expression: 1 name, 2 ".", 4 blank, 8 the prefix of a hexadecimal or
// binary number.
constexpr std::array<std::uint8_t, 256> IfCharClasses = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128)
            t[c] = 1;
    t['.'] = 2;
    for (const char c : Blanks) t[static_cast<unsigned char>(c)] = 4;
    t['$'] = t['%'] = 8;
    return t;
}();

std::vector<TIfToken> TokenizeIfExpression(std::string_view text) {
    std::vector<TIfToken> tokens;
    // Room for a short expression's tokens at once.
    tokens.reserve(std::min<std::size_t>(text.size(), 16));
    const auto cls = [&text](std::size_t i) { return IfCharClasses[static_cast<unsigned char>(text[i])]; };
    const std::size_t n = text.size();
    for (std::size_t p = 0; p < n;) {
        std::size_t start = p;
        while (start < n && cls(start) == 4) ++start;
        if (start == n) break;
        const bool blank = start > p;
        std::size_t end = start + 1;
        const char c = text[start];
        const std::uint8_t kind = cls(start);
        if ((kind & 3) != 0) {
            while (end < n && (cls(end) & 3) != 0) ++end;
        } else if (kind == 8) {
            // A hexadecimal or binary number.
            while (end < n && cls(end) == 1) ++end;
        } else if (c == '\'') {
            const std::size_t close = text.find('\'', end);
            end = close == std::string_view::npos ? n : close + 1;
        } else if (end < n && ((c == '<' && (text[end] == '=' || text[end] == '>')) ||
                               ((c == '>' || c == ':') && text[end] == '='))) {
            ++end;
        }
        tokens.push_back({text.substr(start, end - start), blank});
        p = end;
    }
    return tokens;
}

bool SameTokens(const std::vector<TIfToken>& tokens, std::size_t at, const std::vector<TIfToken>& sub) {
    if (sub.empty() || at + sub.size() > tokens.size()) return false;
    for (std::size_t k = 0; k < sub.size(); ++k)
        if (!FastSameText(tokens[at + k].Text, sub[k].Text)) return false;
    return true;
}

// Replaces every run of tokens equal to sub (ignoring case) by one token of the given text.
void ReplaceTokens(std::vector<TIfToken>& tokens, const std::vector<TIfToken>& sub, std::string_view value) {
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!SameTokens(tokens, i, sub)) continue;
        tokens[i].Text = value;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     tokens.begin() + static_cast<std::ptrdiff_t>(i + sub.size()));
    }
}

std::optional<double> NumberValue(std::string_view text);

// NumberValue of a hexadecimal or binary number, or of one with a "_" between its digits.
[[gnu::noinline]] std::optional<double> WrittenNumberValue(std::string_view text) {
    if (text.front() == '$' || text.front() == '%') {
        const std::optional<std::int64_t> value = IntegerLiteralValue(text);
        return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
    }
    std::string digits(text);
    std::erase(digits, '_');
    return NumberValue(digits);
}

// The value of a number token ("24", "18.5", "$18", "%11000", a "_" between digits passed over);
// nothing for another token.
std::optional<double> NumberValue(std::string_view text) {
    if (text.empty() || ((text.front() < '0' || text.front() > '9') && text.front() != '$' && text.front() != '%'))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size()) return value;
    const bool written = (end < text.data() + text.size() && *end == '_') || text.front() == '$' || text.front() == '%';
    return written ? WrittenNumberValue(text) : std::nullopt;
}

// "SizeOf(Pointer) = 4" and "= 8" hold by target; written with a blank on each side of "=" and
// none before "(".
void ReplacePointerSizeTests(std::vector<TIfToken>& tokens, bool pointer8) {
    static const std::vector<TIfToken> pattern = TokenizeIfExpression("SizeOf(Pointer) =");
    for (std::size_t i = 0; i + pattern.size() < tokens.size(); ++i) {
        if (!SameTokens(tokens, i, pattern) || tokens[i + 1].BlankBefore || !tokens[i + 4].BlankBefore) continue;
        const TIfToken& size = tokens[i + pattern.size()];
        const std::optional<double> bytes = NumberValue(size.Text);
        if (!size.BlankBefore || !bytes || (*bytes != 4 && *bytes != 8)) continue;
        tokens[i].Text = (*bytes == 8) == pointer8 ? "TRUE" : "FALSE";
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     tokens.begin() + static_cast<std::ptrdiff_t>(i + pattern.size() + 1));
    }
}

// The values of CompilerVersion and RTLVersion by target; none before Delphi 6. The RTL of Delphi 2007
// for Win32 kept the version of Delphi 2006.
struct TVersionConstants {
    double CompilerVersion;
    double RTLVersion;
};

const TVersionConstants* VersionConstants(TTargetVersion target) {
    static constexpr TVersionConstants table[] = {
        {14, 14}, {15, 15}, {16, 16}, {17, 17}, {17, 17}, {18, 18}, {18, 18}, {18.5, 18}, {19, 19},
        {20, 20}, {21, 21}, {22, 22}, {23, 23}, {23, 23}, {23, 23}, {24, 24}, {24, 24}, {24, 24},
    };
    constexpr TTargetVersion first = 6;
    if (target < first || target - first >= static_cast<TTargetVersion>(std::size(table))) return nullptr;
    return &table[target - first];
}

// The result of "left op right" for a comparison operator; nothing for another token.
std::optional<bool> Compare(double left, std::string_view op, double right) {
    if (op == "=") return left == right;
    if (op == "<>") return left != right;
    if (op == "<") return left < right;
    if (op == "<=") return left <= right;
    if (op == ">") return left > right;
    if (op == ">=") return left >= right;
    return std::nullopt;
}

// Replaces each comparison of CompilerVersion or RTLVersion with a number, on either side, that
// stands as a part of its own (between the ends, parentheses, AND, OR, XOR and NOT) by its truth value.
void ReplaceVersionComparisons(std::vector<TIfToken>& tokens, const TVersionConstants& constants) {
    const auto isOneOf = [&tokens](std::size_t at, std::initializer_list<std::string_view> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](std::string_view w) { return FastSameText(tokens[at].Text, w); });
    };
    const auto constant = [&constants](std::string_view name) -> std::optional<double> {
        if (name.size() > 7 && FastSameText(name.substr(0, 7), "System.")) name.remove_prefix(7);
        if (FastSameText(name, "CompilerVersion")) return constants.CompilerVersion;
        if (FastSameText(name, "RTLVersion")) return constants.RTLVersion;
        return std::nullopt;
    };
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (i > 0 && !isOneOf(i - 1, {"(", "AND", "OR", "XOR", "NOT"})) continue;
        if (i + 3 < tokens.size() && !isOneOf(i + 3, {")", "AND", "OR", "XOR"})) continue;
        std::optional<double> left = constant(tokens[i].Text), right = NumberValue(tokens[i + 2].Text);
        if (!left || !right) {
            left = NumberValue(tokens[i].Text);
            right = constant(tokens[i + 2].Text);
        }
        if (!left || !right) continue;
        const std::optional<bool> result = Compare(*left, tokens[i + 1].Text, *right);
        if (!result) continue;
        tokens[i].Text = *result ? "TRUE" : "FALSE";
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i + 1),
                     tokens.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
}

// A stack whose first N items stand in place: a short one allocates nothing.
template <typename T, std::size_t N>
class TSmallStack {
public:
    void push_back(const T& item) {
        if (FSize < N) FFirst[FSize] = item;
        else FMore.push_back(item);
        ++FSize;
    }
    void pop_back() {
        if (--FSize >= N) FMore.pop_back();
    }
    T& back() { return FSize <= N ? FFirst[FSize - 1] : FMore.back(); }
    std::size_t size() const { return FSize; }

private:
    std::array<T, N> FFirst{};
    std::vector<T> FMore;
    std::size_t FSize = 0;
};

// Evaluates a tokenized $IF expression as the compilers do: NOT before AND before OR and XOR,
// parentheses to any depth (an explicit stack of open parentheses, no recursion). Declared(X) takes the
// handler's answer for its place; every operand is read, none skipped by a value already known. A part
// it cannot compute (another comparison, a constant) is false; so is an expression that lacks an
// operand or does not parse to its end.
class TIfParser {
public:
    TIfParser(const std::vector<TIfToken>& tokens, const TDirectiveHandler& handler)
        : FTokens(tokens), FHandler(handler) {}

    bool Evaluate() {
        // One level of parentheses (the whole expression at the bottom): its OR and AND values so far,
        // and, for the operand the level is, its start and the NOTs before it.
        struct TLevel {
            bool OrValue = false;
            bool OrStarted = false;
            bool Exclusive = false;
            bool AndValue = true;
            bool Negated = false;
            std::size_t Start = 0;
        };
        TSmallStack<TLevel, 8> levels;
        levels.push_back({});
        for (;;) {
            bool negated = false;
            while (Is("NOT")) {
                negated = !negated;
                ++FPos;
            }
            if (Is("(")) {
                levels.push_back({});
                levels.back().Negated = negated;
                levels.back().Start = FPos++;
                continue;
            }
            bool value = Operand() != negated;
            // The operand's value goes to its level's AND, the AND's to its OR, a closed level's OR is
            // the operand of the level around it.
            for (;;) {
                TLevel& level = levels.back();
                level.AndValue = level.AndValue && value;
                if (Is("AND")) break;
                const bool term = std::exchange(level.AndValue, true);
                level.OrValue = !level.OrStarted ? term
                                : level.Exclusive ? level.OrValue != term
                                                  : level.OrValue || term;
                level.OrStarted = true;
                if (Is("OR") || Is("XOR")) {
                    level.Exclusive = Is("XOR");
                    break;
                }
                if (levels.size() == 1) return level.OrValue && FPos == FTokens.size() && !FMalformed;
                const TLevel closed = level;
                levels.pop_back();
                if (Is(")")) ++FPos;
                value = closed.OrValue;
                // Something else follows, as in a comparison: the whole part is not computed.
                if (!AtOperandEnd()) {
                    FPos = closed.Start;
                    SkipPart();
                    value = false;
                }
                value = value != closed.Negated;
            }
            ++FPos;  // the AND, OR or XOR
        }
    }

private:
    bool Is(std::string_view word) const { return FPos < FTokens.size() && FastSameText(FTokens[FPos].Text, word); }
    bool IsAt(std::size_t pos, std::string_view word) const {
        return pos < FTokens.size() && FastSameText(FTokens[pos].Text, word);
    }
    // A name or a dotted name (U.X).
    static bool IsDeclaredName(std::string_view text) {
        if (text.empty() || text.front() == '.' || text.back() == '.' || (text.front() >= '0' && text.front() <= '9'))
            return false;
        return text.find("..") == std::string_view::npos;
    }
    bool AtOperandEnd() const { return FPos >= FTokens.size() || Is("AND") || Is("OR") || Is("XOR") || Is(")"); }

    // An operand other than a parenthesized one.
    bool Operand() {
        const std::size_t start = FPos;
        bool value = false;
        if (Is("DEFINED") && IsAt(FPos + 1, "(") && IsAt(FPos + 3, ")") &&
            LeadingName(FTokens[FPos + 2].Text).size() == FTokens[FPos + 2].Text.size()) {
            value = FHandler.IsDefined(FTokens[FPos + 2].Text);
            FPos += 4;
        } else if (Is("DECLARED") && IsAt(FPos + 1, "(") && IsAt(FPos + 3, ")") && IsDeclaredName(FTokens[FPos + 2].Text)) {
            value = FHandler.DeclaredValue(FTokens[FPos + 2].Text);
            FPos += 4;
        } else if (Is("TRUE") || Is("FALSE")) {
            value = Is("TRUE");
            ++FPos;
        } else {
            SkipPart();
            // An operator or the end where an operand should stand.
            if (FPos == start) FMalformed = true;
            return false;
        }
        if (AtOperandEnd()) return value;
        // Something else follows, as in a comparison: the whole part is not computed.
        FPos = start;
        SkipPart();
        return false;
    }

    // Steps over a part up to the next AND, OR, XOR or closing parenthesis outside its own parentheses.
    void SkipPart() {
        for (std::size_t depth = 0; FPos < FTokens.size(); ++FPos) {
            if (depth == 0 && AtOperandEnd()) return;
            if (Is("(")) ++depth;
            else if (Is(")")) --depth;
        }
    }

    const std::vector<TIfToken>& FTokens;
    const TDirectiveHandler& FHandler;
    std::size_t FPos = 0;
    bool FMalformed = false;
};

int SwitchIndex(std::string_view name, const std::array<std::string_view, SwitchNameCount>& names) {
    for (int i = 0; i < SwitchNameCount; ++i)
        if (FastSameText(names[static_cast<std::size_t>(i)], name)) return i;
    return -1;
}

bool IsSwitchName(std::string_view name) {
    return SwitchIndex(name, LongSwitchNames) >= 0 || SwitchIndex(name, ShortSwitchNames) >= 0;
}

// The most results (and changes of the set of symbols) kept; then the tables start again.
constexpr std::size_t MaxIfResults = 10000;

std::string IfDefMessage(std::string_view directive) {
    return "Missing or invalid conditional symbol in " + std::string(directive) + " directive";
}

}  // namespace

void AddPredefinedSymbols(TTargetVersion target, TStringList& list) {
    static const std::initializer_list<std::string_view> table[24] = {
        {"CPU86", "CPU87", "VER70"},
        {"CPU386", "VER80", "WINDOWS"},
        {"CPU86", "CPU87", "VER90", "WIN32"},
        {"CPU386", "VER100", "WIN32"},
        {"CPU386", "VER120", "WIN32"},
        {"CPU386", "VER130", "WIN32"},
        {"CPU386", "CONDITIONALEXPRESSIONS", "MSWINDOWS", "VER140", "WIN32"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER150", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER160"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER170", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER170"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER180", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER180"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "VER180", "VER185", "WIN32"},
        {"CIL", "CLR", "CONDITIONALEXPRESSIONS", "MANAGEDCODE", "VER190"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "UNICODE", "VER200", "WIN32"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "UNICODE", "VER210", "WIN32"},
        {"CONDITIONALEXPRESSIONS", "CPU386", "MSWINDOWS", "UNICODE", "VER220", "WIN32"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MSWINDOWS", "UNICODE", "VER230",
         "WIN32"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPUX64", "DCC", "MSWINDOWS", "UNICODE", "VER230", "WIN64"},
        {"ALIGN_STACK", "ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MACOS", "MACOS32",
         "PC_MAPPED_EXCEPTIONS", "POSIX", "POSIX32", "UNICODE", "VER230"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MSWINDOWS", "UNICODE", "VER240",
         "WIN32"},
        {"ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPUX64", "DCC", "MSWINDOWS", "UNICODE", "VER240", "WIN64"},
        {"ALIGN_STACK", "ASSEMBLER", "CONDITIONALEXPRESSIONS", "CPU386", "CPUX86", "DCC", "MACOS", "MACOS32",
         "PC_MAPPED_EXCEPTIONS", "POSIX", "POSIX32", "UNICODE", "VER240"},
    };
    list.Add("_QUENDAL_");
    if (target < 0 || target > 23) return;
    for (auto symbol : table[target]) list.Add(symbol);
}

bool NeedsMsdosSymbol(TTargetVersion target, const TStringList& list) {
    return target == 0 && list.IndexOf("MSDOS") < 0 && list.IndexOf("WINDOWS") < 0 && list.IndexOf("DPMI") < 0;
}

void AddIfExpressionNames(std::string_view expression, std::vector<std::string_view>& names) {
    static constexpr std::string_view operators[] = {"AND", "DIV", "IN", "MOD", "NOT", "OR", "SHL", "SHR", "XOR"};
    static constexpr std::string_view functions[] = {"Declared", "High", "Low", "Ord", "SizeOf"};
    const auto isOne = [](std::string_view word, const auto& words) {
        return std::any_of(std::begin(words), std::end(words),
                           [word](std::string_view w) { return FastSameText(w, word); });
    };
    const std::vector<TIfToken> tokens = TokenizeIfExpression(expression);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::string_view word = tokens[i].Text;
        const char c = word.front();
        // Numbers, strings and operators.
        if (!IsNameChar(c) || (c >= '0' && c <= '9')) continue;
        const bool call = i + 1 < tokens.size() && tokens[i + 1].Text == "(";
        if (call && FastSameText(word, "Defined")) {
            // Its argument is a conditional symbol.
            while (i < tokens.size() && tokens[i].Text != ")") ++i;
            continue;
        }
        if ((call && isOne(word, functions)) || isOne(word, operators)) continue;
        names.push_back(word);
    }
}

bool IsConditionalDirective(std::string_view text) {
    static constexpr std::string_view names[] = {"IF", "IFDEF", "IFNDEF", "IFOPT", "ELSE", "ELSEIF", "ENDIF", "IFEND"};
    const std::string_view name = LeadingName(TrimView(text));
    return std::any_of(std::begin(names), std::end(names),
                       [name](std::string_view n) { return FastSameText(n, name); });
}

bool IsDeclaredArgument(std::string_view text, std::string_view name) {
    if (name.data() < text.data() || name.data() > text.data() + text.size()) return false;
    std::size_t p = static_cast<std::size_t>(name.data() - text.data());
    const auto skipBlanks = [&] {
        while (p > 0 && Blanks.find(text[p - 1]) != std::string_view::npos) --p;
    };
    skipBlanks();
    if (p == 0 || text[p - 1] != '(') return false;
    --p;
    skipBlanks();
    constexpr std::string_view word = "Declared";
    if (p < word.size() || !FastSameText(text.substr(p - word.size(), word.size()), word)) return false;
    p -= word.size();
    return p == 0 || !IsNameChar(text[p - 1]);
}

TDirectiveHandler::TDirectiveHandler(std::string_view defines, const TStringList& projectSwitches,
                                     std::string_view ifExpressions, TTargetVersion target)
    : FTarget(target), FDefines(defines), FProjectSwitches(projectSwitches), FIFExpressions(ifExpressions) {
    FSwitchStates.Sorted = true;
    FSwitchStates.Duplicates = TDuplicates::dupIgnore;
    FTrueExpressions.Sorted = true;
    FTrueExpressions.Duplicates = TDuplicates::dupIgnore;
    // Empty items would match everywhere; they are dropped.
    TStringList expressions;
    SemicolonTextToTrimmedList(NormalizeSemicolonList(FIFExpressions), expressions);
    for (const auto& item : expressions.Items)
        if (!item.Text.empty()) FTrueExpressions.Add(item.Text);
    Reset();
}

void TDirectiveHandler::Reset() {
    // The project's defines with the target's symbols, and the project's switches, are the same at every
    // reset: sorted in once.
    if (!FResetLists) {
        TStringList symbols;
        SemicolonTextToTrimmedList(FDefines, symbols);
        AddPredefinedSymbols(FTarget, symbols);
        if (NeedsMsdosSymbol(FTarget, symbols)) symbols.Add("MSDOS");
        FSymbols = {};
        for (const auto& item : symbols.Items)
            if (!item.Text.empty()) FSymbols.Add(item.Text);
        FSwitchStates.Clear();
        for (const auto& item : FProjectSwitches.Items) FSwitchStates.Add(item.Text);
        FResetLists.emplace(TResetLists{FSymbols, FSwitchStates.Items});
    } else {
        FSymbols = FResetLists->Symbols;
        FSwitchStates.Items = FResetLists->SwitchStates;
    }
    FSymbolsNumber = 0;
    ++FSwitchChanges;
    FBlockStack.Clear();
}

bool TDirectiveHandler::IsSwitchOn(std::string_view state) const {
    int index = 0;
    return FSwitchStates.Find(state, index);
}

bool TDirectiveHandler::IsDefined(std::string_view symbol) const { return FSymbols.Contains(symbol); }

void TDirectiveHandler::CheckBlocksClosed() const {
    if (FBlockStack.Count() > 0) throw EEndifDirectiveMissing("$ENDIF directive missing");
}

bool TDirectiveHandler::Included() const { return FBlockStack.Count() == 0 || FBlockStack.Top().State == 1; }

bool TDirectiveHandler::EnclosingIncluded() const {
    return FBlockStack.Count() <= 1 || FBlockStack.Peek(1).State == 1;
}

int TDirectiveHandler::TopKind() const { return FBlockStack.Count() == 0 ? 0 : FBlockStack.Top().Kind; }

int TDirectiveHandler::HandleDirective(std::string_view text, std::string& fileName,
                                       std::vector<std::string_view>* names) {
    text = TrimView(text);
    // A conditional directive's name ends at the first character that cannot go on a name, and so
    // does its symbol: the compilers read {$ELSE)} as ELSE and {$IFNDEF X)} as IFNDEF X.
    const std::string_view name = LeadingName(text);
    const std::string_view rest = TrimView(text.substr(name.size()));
    // Conditional directive names start with D, U, I or E; any other is a switch or a file.
    switch (name.empty() ? 0 : name[0] | 0x20) {
        case 'd':
        case 'u':
            if (FastSameText(name, "DEFINE") || FastSameText(name, "UNDEF")) {
                if (!Included()) return drNoChange;
                const bool define = (name[0] | 0x20) == 'd';
                if (rest.empty()) throw EDirectiveError(IfDefMessage(define ? "'$DEFINE'" : "'$UNDEF'"));
                const std::string_view symbol = LeadingName(rest);
                if (symbol.empty()) return drNoChange;
                ChangeSymbol(symbol, define);
                return drNoChange;
            }
            break;
        case 'i':
            if (FastSameText(name, "IFDEF")) return HandleIfDef(rest, false);
            if (FastSameText(name, "IFNDEF")) return HandleIfDef(rest, true);
            if (FastSameText(name, "IF")) return HandleIf(rest, names);
            if (FastSameText(name, "IFOPT")) {
                // A switch state: a name and its sign, as in R+.
                std::string_view state = LeadingName(rest);
                if (state.size() < rest.size() && (rest[state.size()] == '+' || rest[state.size()] == '-'))
                    state = rest.substr(0, state.size() + 1);
                const std::uint16_t result = Included() && IsSwitchOn(state) ? 1 : 2;
                FBlockStack.Push({result, 5});
                return result;
            }
            if (FastSameText(name, "IFEND")) return HandleIfEnd();
            break;
        case 'e':
            if (FastSameText(name, "ELSE")) {
                // Words after ELSE are a comment, except that "ELSE IF expr" in an $IF block is taken as
                // $ELSEIF: libraries write IF, ELSE IF, ELSE and mean a chain.
                const int kind = TopKind();
                if (FTarget >= 6 && (kind == 6 || kind == 7) && FastSameText(LeadingName(rest), "IF")) {
                    const auto expression = TrimView(rest.substr(2));
                    return HandleElseIf(expression, !expression.empty(), names);
                }
                return HandleElse();
            }
            if (FastSameText(name, "ELSEIF")) return HandleElseIf(rest, !rest.empty(), names);
            if (FastSameText(name, "ENDIF")) return HandleEndif();
            break;
        default:
            break;
    }
    if (Included()) HandleSwitchOrFile(text, fileName);
    return drNoChange;
}

int TDirectiveHandler::HandleIfDef(std::string_view symbol, bool negated) {
    std::uint16_t state = 2;
    if (Included()) {
        symbol = LeadingName(symbol);
        if (symbol.empty()) throw EDirectiveError(IfDefMessage(negated ? "$IFnDEF" : "$IFDEF"));
        state = IsDefined(symbol) != negated ? 1 : 2;
    }
    FBlockStack.Push({state, 1});
    return state;
}

int TDirectiveHandler::HandleIf(std::string_view expression, std::vector<std::string_view>* names) {
    std::uint16_t state = 2;
    if (Included()) {
        if (FTarget < 6) throw EDirectiveError("Invalid compiler directive 'IF'");
        if (expression.empty()) throw EDirectiveError(IfDefMessage("'$IF'"));
        state = EvaluateIfExpression(expression) ? 1 : 2;
        if (FDeclaredWaits) return drWait;
        if (names) AddIfExpressionNames(expression, *names);
    }
    FBlockStack.Push({state, 6});
    return state;
}

int TDirectiveHandler::HandleElse() {
    if (!EnclosingIncluded()) return drExclude;
    const int kind = TopKind();
    if (kind == 0 || kind == 4) throw EDirectiveError("Invalid compiler directive: '$ELSE'");
    const std::uint16_t newKind = kind == 6 || kind == 7 ? 4 : 3;
    switch (FBlockStack.Top().State) {
        case 1:
            FBlockStack.SetTop({2, newKind});
            return drExclude;
        case 2:
            FBlockStack.SetTop({1, newKind});
            return drInclude;
        default:
            return drNoChange;
    }
}

int TDirectiveHandler::HandleElseIf(std::string_view expression, bool hasExpression,
                                     std::vector<std::string_view>* names) {
    if (!EnclosingIncluded()) return drExclude;
    if (FTarget < 6) throw EDirectiveError("Invalid compiler directive 'ELSEIF'");
    const int kind = TopKind();
    if (kind != 1 && kind != 2 && kind != 5 && kind != 6 && kind != 7)
        throw EDirectiveError("Invalid compiler directive: '$ELSEIF'");
    if (!hasExpression) throw EDirectiveError(IfDefMessage("'$ELSEIF'"));
    switch (FBlockStack.Top().State) {
        case 1:
            FBlockStack.SetTop({3, 7});
            return drExcludeDone;
        case 2: {
            const bool taken = EvaluateIfExpression(TrimView(expression));
            if (FDeclaredWaits) return drWait;
            if (names) AddIfExpressionNames(expression, *names);
            if (!taken) return drExclude;
            FBlockStack.SetTop({1, 7});
            return drInclude;
        }
        default:
            return drNoChange;
    }
}

int TDirectiveHandler::HandleEndif() {
    if (Included()) {
        const int kind = TopKind();
        if (kind == 0) throw EDirectiveError("Invalid compiler directive: '$ENDIF'");
        if ((kind == 4 || kind == 6 || kind == 7) && FTarget <= 20)
            throw EDirectiveError("$IFEND expected but $ENDIF found");
    }
    return Pop();
}

int TDirectiveHandler::HandleIfEnd() {
    if (EnclosingIncluded()) {
        if (FTarget < 6) throw EDirectiveError("Invalid compiler directive 'IFEND'");
        if (FBlockStack.Count() == 0) throw EDirectiveError("Invalid compiler directive: '$IFEND'");
    }
    return Pop();
}

int TDirectiveHandler::Pop() {
    FBlockStack.Drop();
    return Included() ? drInclude : drExclude;
}

void TDirectiveHandler::HandleSwitchOrFile(std::string_view text, std::string& fileName) {
    if (text.empty()) return;
    // The switches: a name and the first word after it as its value; what follows is a comment, but a
    // comma directly before a switch name starts the next switch ({$R-,Q-}, {$HINTS OFF,WARNINGS OFF}).
    bool changed = false;
    for (std::size_t pos = 0, piece = 0;; ++piece) {
        std::string_view name = LeadingName(text.substr(pos));
        std::string_view value;
        std::size_t end = pos + name.size();
        if (name.size() > 1 && std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
            IsSwitchName(name.substr(0, 1)) && !IsSwitchName(name)) {
            // A letter and a size: {$A8}, {$Z1}.
            value = name.substr(1);
            name = name.substr(0, 1);
        } else {
            const std::size_t start = std::min(text.find_first_not_of(Blanks, end), text.size());
            if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
                value = text.substr(start, 1);
                end = start + 1;
            } else {
                value = LeadingName(text.substr(start));
                if (!value.empty()) end = start + value.size();
            }
        }
        int longIndex = -1;
        if (SetSwitch(name, value, &longIndex)) changed = true;
        else if (piece == 0) CheckSwitchValue(longIndex);
        if (end >= text.size() || text[end] != ',') break;
        std::size_t next = end + 1;
        if (next < text.size() && text[next] == '$') ++next;
        const std::string_view nextName = LeadingName(text.substr(next));
        if (nextName.empty() || !(IsSwitchName(nextName) || IsSwitchName(nextName.substr(0, 1)))) break;
        pos = next;
    }
    if (changed || !HasBlank(text)) return;
    // A resource or link file: the word after the directive's name, or the text between quotes.
    const auto blank = text.find_first_of(Blanks);
    const std::string_view name = text.substr(0, blank);
    std::string_view value;
    if (const auto quote = text.find('\''); quote != std::string_view::npos) {
        const auto close = text.find('\'', quote + 1);
        value = text.substr(quote + 1, close == std::string_view::npos ? std::string_view::npos : close - quote - 1);
    } else {
        const auto start = text.find_first_not_of(Blanks, blank);
        value = text.substr(start, text.find_first_of(Blanks, start) - start);
    }
    if (value.empty()) return;
    if (FastSameText(name, "R")) {
        // A name without extension gets ".res".
        fileName = ExtractFileExt(value).empty() ? ChangeFileExt(value, ".res") : std::string(value);
    } else if (FastSameText(name, "RESOURCE") || FastSameText(name, "L") || FastSameText(name, "LINK")) {
        fileName = std::string(value);
    }
}

void TDirectiveHandler::CheckSwitchValue(int longIndex) const {
    // Only a switch that changes how names are read stops a run, written with its long name where the
    // target's compiler knows it: $LONGSTRINGS (string types), $TYPEDADDRESS (the @ operator) and
    // $SCOPEDENUMS. Those take ON or OFF, "+" or "-"; any other value of any other switch changes nothing.
    if (longIndex < 0) return;
    const std::string_view name = LongSwitchNames[static_cast<std::size_t>(longIndex)];
    const bool read = (name == "SCOPEDENUMS" && FTarget >= 15) || (name == "LONGSTRINGS" && FTarget >= 2) ||
                      (name == "TYPEDADDRESS" && FTarget >= 1);
    if (read) throw EDirectiveError("Missing or invalid switch value in '$" + std::string(name) + "' directive");
}

bool TDirectiveHandler::SetSwitch(std::string_view name, std::string_view value, int* longIndexOut) {
    const int longIndex = SwitchIndex(name, LongSwitchNames);
    if (longIndexOut) *longIndexOut = longIndex;
    if (longIndex >= 0) name = ShortSwitchNames[static_cast<std::size_t>(longIndex)];
    const int index = SwitchIndex(name, ShortSwitchNames);
    if (index < 0) return false;
    const std::string shortName(ShortSwitchNames[static_cast<std::size_t>(index)]);
    if (FastSameText(value, "ON") || value == "+") {
        ReplaceSwitchState(shortName + "-", shortName + "+");
        return true;
    }
    if (FastSameText(value, "OFF") || value == "-") {
        ReplaceSwitchState(shortName + "+", shortName + "-");
        return true;
    }
    return false;
}

void TDirectiveHandler::ReplaceSwitchState(const std::string& off, const std::string& on) {
    int index = 0;
    if (FSwitchStates.Find(off, index)) FSwitchStates.Delete(index);
    FSwitchStates.Add(on);
    ++FSwitchChanges;
}

bool TDirectiveHandler::EvaluateIfExpression(std::string_view expression) const {
    FDeclaredWaits = false;
    if (!FWaitingTokens.empty() && expression == FWaitingExpression) {
        // The expression that waited for its answers: one that tests Declared is never kept.
        return ReduceIfExpression(expression);
    }
    std::string key;
    key.reserve(expression.size() + 16);
    key += std::to_string(expression.size());
    key += ':';
    key += expression;
    key.append(reinterpret_cast<const char*>(&FSymbolsNumber), sizeof FSymbolsNumber);
    if (const auto it = FIfResults.find(key); it != FIfResults.end()) return it->second;
    FDeclaredAsked = false;
    const bool result = ReduceIfExpression(expression);
    // Declared(X) answers by place: such an expression is never kept.
    if (FDeclaredAsked) return result;
    if (FIfResults.size() >= MaxIfResults) FIfResults.clear();
    FIfResults.emplace(std::move(key), result);
    return result;
}

std::size_t TDirectiveHandler::KeptBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, result] : FIfResults) bytes += key.size();
    for (const auto& [change, set] : FSetChanges) bytes += sizeof change.From + 1 + change.Symbol.size();
    return bytes;
}

bool HasVersionConstants(TTargetVersion target) { return VersionConstants(target) != nullptr; }

bool TDirectiveHandler::DeclaredValue(std::string_view name) const {
    FDeclaredAsked = true;
    if (FDeclaredNames) return FDeclaredNames->IsDeclared(name);
    if (FWaitForDeclared) FDeclaredWaits = true;
    return false;
}

std::size_t TDirectiveHandler::TSetChangeHash::operator()(const TSetChangeProbe& change) const {
    // FNV-1a of the folded symbol after the number and the change.
    std::uint64_t hash = 14695981039346656037ull ^ (std::uint64_t{change.From} << 1 | change.Define);
    for (const char c : change.Symbol) hash = (hash ^ FoldByte(static_cast<unsigned char>(c))) * 1099511628211ull;
    return static_cast<std::size_t>(hash ^ hash >> 32);
}

std::size_t TDirectiveHandler::TSetChangeHash::operator()(const TSetChange& change) const {
    return (*this)(TSetChangeProbe{change.From, change.Define, change.Symbol});
}

bool TDirectiveHandler::TSetChangeEqual::operator()(const TSetChange& a, const TSetChange& b) const {
    return a.From == b.From && a.Define == b.Define && a.Symbol == b.Symbol;
}

bool TDirectiveHandler::TSetChangeEqual::operator()(const TSetChangeProbe& a, const TSetChange& b) const {
    return a.From == b.From && a.Define == b.Define && FastSameText(a.Symbol, b.Symbol);
}

void TDirectiveHandler::ChangeSymbol(std::string_view symbol, bool define) {
    if (const auto it = FSetChanges.find(TSetChangeProbe{FSymbolsNumber, define, symbol}); it != FSetChanges.end()) {
        TChangedSet& to = it->second;
        if (to.Number == FSymbolsNumber) return;
        if (to.Symbols) {
            FSymbols = *to.Symbols;
        } else {
            define ? FSymbols.Add(symbol) : FSymbols.Remove(symbol);
            to.Symbols = FSymbols;
        }
        FSymbolsNumber = to.Number;
        return;
    }
    if (FSetChanges.size() + 2 > MaxIfResults) NewSetGeneration();
    const std::uint32_t from = FSymbolsNumber;
    // The set changes first: a number is given to it once it holds the change.
    if (define ? FSymbols.Add(symbol) : FSymbols.Remove(symbol)) FSymbolsNumber = FSetNumbers++;
    std::string folded = FoldedText(symbol);
    if (FSymbolsNumber != from)
        FSetChanges.try_emplace(TSetChange{FSymbolsNumber, !define, folded}, TChangedSet{from, {}});
    FSetChanges.try_emplace(TSetChange{from, define, std::move(folded)}, TChangedSet{FSymbolsNumber, {}});
}

void TDirectiveHandler::NewSetGeneration() {
    FSetChanges.clear();
    FIfResults.clear();
    FSetNumbers = 1;
    ++FSetGeneration;
    if (FSymbolsNumber != 0) FSymbolsNumber = FSetNumbers++;
}

void TDirectiveHandler::SaveScanState(TScanState& state) const {
    // The symbols are shared, not copied; the switch states are copied only when they changed since the
    // last save.
    state.Symbols = FSymbols;
    state.SymbolsNumber = FSymbolsNumber;
    state.SetGeneration = FSetGeneration;
    if (state.SwitchesVersion != FSwitchChanges) {
        state.SwitchStates = FSwitchStates.Items;
        state.SwitchesVersion = FSwitchChanges;
    }
    state.Blocks = FBlockStack;
}

void TDirectiveHandler::RestoreScanState(TScanState& state) {
    FSymbols = state.Symbols;
    // A number from before the tables started again names nothing now: the set gets a new one.
    FSymbolsNumber = state.SymbolsNumber == 0 || state.SetGeneration == FSetGeneration ? state.SymbolsNumber
                                                                                      : FSetNumbers++;
    if (state.SwitchesVersion != FSwitchChanges) {
        FSwitchStates.Items = state.SwitchStates;
        state.SwitchesVersion = ++FSwitchChanges;
    }
    FBlockStack = state.Blocks;
}

bool TDirectiveHandler::ReduceIfExpression(std::string_view expression) const {
    std::vector<TIfToken> tokens;
    if (!FWaitingTokens.empty() && expression == FWaitingExpression) {
        // The expression that waited, answered now: its tokens as they were read.
        tokens.swap(FWaitingTokens);
    } else {
        tokens = TokenizeIfExpression(expression);
        ReplacePointerSizeTests(tokens, FTarget == 19 || FTarget == 22);
        // The project names the parts it takes as true; then the target's version constants are compared.
        for (const auto& item : FTrueExpressions.Items) ReplaceTokens(tokens, TokenizeIfExpression(item.Text), "TRUE");
        if (const TVersionConstants* constants = VersionConstants(FTarget)) ReplaceVersionComparisons(tokens, *constants);
    }
    FWaitingTokens.clear();
    const bool result = TIfParser(tokens, *this).Evaluate();
    if (FDeclaredWaits) {
        // Kept for the answer: the tokens move to a copy of the text.
        FWaitingExpression.assign(expression);
        const char* const from = expression.data();
        for (TIfToken& token : tokens)
            if (token.Text.data() >= from && token.Text.data() <= from + expression.size())
                token.Text = std::string_view(FWaitingExpression.data() + (token.Text.data() - from), token.Text.size());
        FWaitingTokens = std::move(tokens);
    }
    return result;
}

}  // namespace vordin
