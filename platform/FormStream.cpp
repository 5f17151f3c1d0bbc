/*
 * Turns the binary stream of a form into indented text, and tells the two forms apart. One
 * converter per call reads the bytes front to back and appends text as it goes. Objects hold
 * properties and then child objects, properties hold values, and lists and collections nest
 * further, so the methods call each other recursively and share the read position, the nesting
 * depth and the text so far. A broken rule throws Damaged, which FormStreamToText turns into one
 * error naming the file.
 */
#include "platform/FormStream.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

namespace vordin {

namespace {

// Value types of the stream form.
enum : std::uint8_t {
    // A name's position is its type byte in the stream, from vaNull 0 and vaList 1 up to vaDouble
    // 21, so the order must not change. vaNull doubles as the end mark of lists.
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue,
    vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString,
    vaInt64, vaUTF8String, vaDouble
};

// Object header flags (low nibble of a $Fx prefix byte).
constexpr std::uint8_t FlagInherited = 1;
constexpr std::uint8_t FlagChildPos = 2;
constexpr std::uint8_t FlagInline = 4;

constexpr std::size_t StringLineLength = 64;  // characters of a string per text line
constexpr std::size_t BinaryLineBytes = 32;   // bytes of binary data per text line

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

bool IsIdentChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Case is folded in s alone, so word must be given in lower case. The word must also end there:
// "objects" does not match "object".
bool StartsWithWord(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return s.size() == word.size() || !IsIdentChar(s[word.size()]);
}

// A real number as the IDE writes it: at most 15 significant digits, trailing zeros dropped,
// fixed notation for decimal exponents -4..14, else "dE[-]n"; always a "." as separator.
std::string FormatReal(long double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    if (v == 0) return "0";
    char buf[64];
    // 14 digits after the point and one before it make the 15 significant digits. to_chars writes
    // "." whatever the locale, and also carries a rounding up into the exponent.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    std::string_view sci(buf, std::size_t(res.ptr - buf));  // [-]d.dddddddddddddde(+|-)nn
    bool negative = sci[0] == '-';
    if (negative) sci.remove_prefix(1);
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars accepts a minus sign but no plus sign, so a "+" is stepped over.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out = negative ? "-" : "";
    // Digits "12345" with exponent 3 give 1234.5, and "12" with exponent 3 is padded to 1200. "12"
    // with exponent -4 gets three zeros after the point, 0.00012, and "1" with exponent 15 becomes
    // 1E15.
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        out += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        std::size_t whole = std::size_t(exponent) + 1;
        if (digits.size() <= whole) {
            out += digits + std::string(whole - digits.size(), '0');
        } else {
            out += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return out;
}

// Reads one form stream and writes its text.
class TFormStreamConverter {
public:
    TFormStreamConverter(std::string_view data, std::size_t maxTextSize)
        : Data(data), MaxTextSize(maxTextSize) {}

    // Good for one call per converter, since the text is moved out and Pos stays behind the root
    // object. Bytes after that object are not looked at.
    std::string Convert() {
        SkipResourceHeader();
        if (Take(4) != "TPF0") throw Damaged();
        Object(0);
        return std::move(Text);
    }

    struct Damaged {};

private:
    std::string_view Data;
    std::size_t Pos = 0;
    std::size_t MaxTextSize;
    int Depth = 0;
    std::string Text;

    // Reading.

    std::uint8_t Peek() const {
        if (Pos >= Data.size()) throw Damaged();
        return std::uint8_t(Data[Pos]);
    }

    std::uint8_t Byte() {
        std::uint8_t b = Peek();
        ++Pos;
        return b;
    }

    // Pos never passes Data.size(), so the subtraction can't wrap, and the count is checked before
    // it is narrowed or added. The view points into the caller's data.
    std::string_view Take(std::uint64_t count) {
        if (count > Data.size() - Pos) throw Damaged();
        std::string_view s = Data.substr(Pos, std::size_t(count));
        Pos += std::size_t(count);
        return s;
    }

    // Little-endian: the loop starts at the last byte, so 34 12 gives $1234. Signed values come
    // from a cast to the same width, which makes -1 of a single $FF.
    std::uint64_t Unsigned(int bytes) {
        std::string_view s = Take(std::uint64_t(bytes));
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(s[std::size_t(i)]);
        return v;
    }

    std::string_view ShortString() { return Take(Byte()); }

    bool AtListEnd() const { return Peek() == vaNull; }

    void ListEnd() {
        if (Byte() != vaNull) throw Damaged();
    }

    // Objects, lists and collections count together, which bounds the recursion the data can
    // cause. An exception skips Leave, but then the whole conversion is given up.
    void Enter() {
        if (++Depth > MaxFormNesting) throw Damaged();
    }

    void Leave() { --Depth; }

    static bool IsIntegerType(std::uint8_t t) { return t == vaInt8 || t == vaInt16 || t == vaInt32; }

    // An 8, 16 or 32 bit integer value (child positions and collection item indexes).
    std::int32_t Integer() {
        switch (Byte()) {
        case vaInt8: return std::int8_t(Unsigned(1));
        case vaInt16: return std::int16_t(Unsigned(2));
        case vaInt32: return std::int32_t(Unsigned(4));
        default: throw Damaged();
        }
    }

    // A form compiled as a resource: $FF, type 10 (RCDATA), zero-ended name, flags, size.
    void SkipResourceHeader() {
        if (Peek() != 0xFF) return;
        ++Pos;
        if (Unsigned(2) != 10) throw Damaged();
        while (Byte() != 0) {
        }
        Take(6);
    }

    // Writing.

    void Put(std::string_view s) {
        // All output passes through here, so Text stays within MaxTextSize and the subtraction
        // can't wrap. Testing first stops an oversized text before it is appended.
        if (s.size() > MaxTextSize - Text.size()) throw Damaged();
        Text += s;
    }

    void Put(char c) { Put(std::string_view(&c, 1)); }

    void LineEnd() { Put("\r\n"); }

    void Indent(int level) { Put(std::string(std::size_t(level) * 2, ' ')); }

    void NewLine(int level) {
        LineEnd();
        Indent(level);
    }

    // Structure.

    void Object(int level) {
        Enter();
        std::uint8_t flags = 0;
        std::int32_t childPos = 0;
        // A byte of $F0 or more is a prefix; a lower one is the length of the class name and is
        // left unread for ShortString. After $F2, for example, an integer with the position comes
        // before the names.
        if ((Peek() & 0xF0) == 0xF0) {
            flags = Byte() & 0x0F;
            if (flags & FlagChildPos) childPos = Integer();
        }
        std::string_view className = ShortString();
        std::string_view objectName = ShortString();
        if (className.empty()) throw Damaged();

        Indent(level);
        Put((flags & FlagInherited) ? "inherited " : (flags & FlagInline) ? "inline " : "object ");
        if (!objectName.empty()) {
            Put(objectName);
            Put(": ");
        }
        Put(className);
        if (flags & FlagChildPos) Put(" [" + std::to_string(childPos) + "]");
        LineEnd();

        while (!AtListEnd()) Property(level + 1);
        // AtListEnd does not consume the zero byte, so without this call the loop over the
        // children would end at once. An object has two such marks, one after its properties and
        // one after its children, even when both are empty.
        ListEnd();
        while (!AtListEnd()) Object(level + 1);
        ListEnd();
        Indent(level);
        Put("end");
        LineEnd();
        Leave();
    }

    void Property(int level) {
        Indent(level);
        Put(ShortString());
        Put(" = ");
        Value(level);
        LineEnd();
    }

    // One value; level is that of the line it starts on, continuation lines go one deeper.
    void Value(int level) {
        switch (Byte()) {
        case vaList:
            Put('(');
            Enter();
            while (!AtListEnd()) {
                NewLine(level + 1);
                Value(level + 1);
            }
            ListEnd();
            Leave();
            Put(')');
            break;
        case vaInt8: Put(std::to_string(std::int8_t(Unsigned(1)))); break;
        case vaInt16: Put(std::to_string(std::int16_t(Unsigned(2)))); break;
        case vaInt32: Put(std::to_string(std::int32_t(Unsigned(4)))); break;
        case vaInt64: Put(std::to_string(std::int64_t(Unsigned(8)))); break;
        case vaExtended: Put(FormatReal(Extended())); break;
        // The stream holds the bits of the float, and widening shows its true value: 0.1 stored as
        // a single prints as 0.100000001490116s.
        case vaSingle: {
            std::uint32_t bits = std::uint32_t(Unsigned(4));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            Put(FormatReal(f) + "s");
            break;
        }
        case vaDouble: Put(FormatReal(Double())); break;
        case vaDate: Put(FormatReal(Double()) + "d"); break;
        case vaCurrency: Put(FormatReal(std::int64_t(Unsigned(8))) + "c"); break;
        case vaString: String8(ShortString(), level); break;
        case vaLString: String8(Take(Unsigned(4)), level); break;
        case vaUTF8String: StringUnits(Utf8ToUtf16(Take(Unsigned(4))), level); break;
        case vaWString: {
            // The count is in UTF-16 units and is doubled in 64 bits, so it can't overflow before
            // Take checks it.
            std::string_view raw = Take(Unsigned(4) * 2);
            std::u16string units(raw.size() / 2, u'\0');
            for (std::size_t i = 0; i < units.size(); ++i)
                units[i] = char16_t(std::uint8_t(raw[2 * i]) | (std::uint8_t(raw[2 * i + 1]) << 8));
            StringUnits(units, level);
            break;
        }
        case vaIdent: {
            std::string_view ident = ShortString();
            if (ident.empty()) throw Damaged();
            Put(ident);
            break;
        }
        case vaFalse: Put("False"); break;
        case vaTrue: Put("True"); break;
        case vaNil: Put("nil"); break;
        // Reached for the value of a property; inside a list this byte is the end mark.
        case vaNull: Put("Null"); break;
        case vaBinary: Binary(Take(Unsigned(4)), level); break;
        case vaSet: {
            Put('[');
            for (bool first = true;; first = false) {
                std::string_view element = ShortString();
                if (element.empty()) break;
                if (!first) Put(", ");
                Put(element);
            }
            Put(']');
            break;
        }
        case vaCollection: Collection(level); break;
        default: throw Damaged();
        }
    }

    // Computes the number from its 80-bit fields instead of copying bytes, so the layout of the
    // compiler's long double does not matter.
    long double Extended() {
        std::uint64_t mantissa = Unsigned(8);
        std::uint32_t signExp = std::uint32_t(Unsigned(2));
        bool negative = (signExp & 0x8000) != 0;
        int exp = int(signExp & 0x7FFF);
        long double v;
        if (exp == 0x7FFF) {
            v = (mantissa << 1) == 0 ? HUGE_VALL : NAN;
        } else {
            // The mantissa has 63 bits after its point: mantissa 2^63 with exponent 16383 gives
            // 2^63 * 2^-63 = 1. A stored exponent of 0 scales like 1, as denormal numbers need.
            v = std::ldexp(static_cast<long double>(mantissa), (exp == 0 ? 1 : exp) - 16383 - 63);
        }
        return negative ? -v : v;
    }

    double Double() {
        std::uint64_t bits = Unsigned(8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    void Binary(std::string_view bytes, int level) {
        static const char Hex[] = "0123456789ABCDEF";
        // 31 bytes stay on the property's line, while 32 already start on a new one. 70 bytes give
        // lines of 32, 32 and 6 bytes.
        bool multiLine = bytes.size() >= BinaryLineBytes;
        Put('{');
        for (std::size_t i = 0; i < bytes.size(); i += BinaryLineBytes) {
            if (multiLine) NewLine(level + 1);
            std::string_view chunk = bytes.substr(i, BinaryLineBytes);
            std::string line;
            for (char c : chunk) {
                line += Hex[std::uint8_t(c) >> 4];
                line += Hex[std::uint8_t(c) & 15];
            }
            Put(line);
        }
        Put('}');
    }

    void Collection(int level) {
        Put('<');
        Enter();
        while (!AtListEnd()) {
            NewLine(level + 1);
            Put("item");
            // The index is optional: an integer type byte announces it, otherwise vaList must
            // follow directly. IsIntegerType accepts exactly the types that Integer reads.
            if (IsIntegerType(Peek())) Put(" [" + std::to_string(Integer()) + "]");
            LineEnd();
            if (Byte() != vaList) throw Damaged();
            while (!AtListEnd()) Property(level + 2);
            ListEnd();
            Indent(level + 1);
            Put("end");
        }
        ListEnd();
        Leave();
        Put('>');
    }

    void String8(std::string_view bytes, int level) {
        std::u16string units(bytes.size(), u'\0');
        // A byte becomes the unit of the same value, with no code page applied, so $E9 is printed
        // as #233.
        for (std::size_t i = 0; i < bytes.size(); ++i) units[i] = std::uint8_t(bytes[i]);
        StringUnits(units, level);
    }

    // UTF-8 to UTF-16 code units; a byte that starts no valid sequence stands for itself.
    static std::u16string Utf8ToUtf16(std::string_view s) {
        std::u16string out;
        std::size_t i = 0;
        while (i < s.size()) {
            std::uint8_t b = std::uint8_t(s[i]);
            int extra = 0;
            std::uint32_t cp = b;
            if (b >= 0xC2 && b <= 0xDF) {
                extra = 1;
                cp = b & 0x1F;
            } else if (b >= 0xE0 && b <= 0xEF) {
                extra = 2;
                cp = b & 0x0F;
            } else if (b >= 0xF0 && b <= 0xF4) {
                extra = 3;
                cp = b & 0x07;
            }
            // ASCII bytes and bytes that can't lead a sequence have extra 0 and take the branch
            // that emits the byte itself. The size test keeps the loop within s. For E2 82 AC, cp
            // goes from 2 to $82 to $20AC.
            bool valid = extra > 0 && s.size() - i > std::size_t(extra);
            for (int k = 1; valid && k <= extra; ++k) {
                std::uint8_t c = std::uint8_t(s[i + std::size_t(k)]);
                if ((c & 0xC0) != 0x80) valid = false;
                cp = (cp << 6) | (c & 0x3F);
            }
            if (valid) {
                // Overlong forms, surrogates and values above U+10FFFF are not valid.
                valid = !(extra == 2 && cp < 0x800) && !(extra == 3 && cp < 0x10000) &&
                        !(cp >= 0xD800 && cp <= 0xDFFF) && cp <= 0x10FFFF;
            }
            // One byte is consumed, not the whole sequence, so a valid character right after a
            // broken lead is still recognised.
            if (!valid) {
                out += char16_t(b);
                ++i;
                continue;
            }
            if (cp >= 0x10000) {
                // A surrogate pair: U+1F600 leaves $F600, which splits into $D83D and $DE00.
                cp -= 0x10000;
                out += char16_t(0xD800 + (cp >> 10));
                out += char16_t(0xDC00 + (cp & 0x3FF));
            } else {
                out += char16_t(cp);
            }
            i += std::size_t(extra) + 1;
        }
        return out;
    }

    // A string literal: printable ASCII quoted (a quote doubled), any other character as
    // #code; a string longer than one line starts on the next line, and every 64 characters
    // the literal goes on after " +" on a new line.
    void StringUnits(std::u16string_view s, int level) {
        if (s.empty()) {
            Put("''");
            return;
        }
        auto printable = [](char16_t c) { return c >= 32 && c <= 126; };
        // Exactly 64 characters still stay on the current line. Characters of the string are
        // counted, not of the output, so #8364 or a doubled quote counts as one.
        if (s.size() > StringLineLength) NewLine(level + 1);
        std::size_t i = 0;
        std::size_t lineStart = 0;
        while (i < s.size()) {
            if (printable(s[i])) {
                std::string run = "'";
                while (i < s.size() && printable(s[i]) && i - lineStart < StringLineLength) {
                    if (s[i] == '\'') run += '\'';
                    run += char(s[i]);
                    ++i;
                }
                Put(run + "'");
            } else {
                Put("#" + std::to_string(unsigned(s[i])));
                ++i;
            }
            // Testing for more characters keeps the literal from ending in " +": 100 characters
            // give 64, " +" and 36. Resetting lineStart also lets the inner loop take at least one
            // character, so the outer loop advances.
            if (i - lineStart >= StringLineLength && i < s.size()) {
                Put(" +");
                NewLine(level + 1);
                lineStart = i;
            }
        }
    }
};

}  // namespace

TFormFormat TestFormFormat(std::string_view data) {
    if (!data.empty() && std::uint8_t(data[0]) == 0xFF) return ffStream;
    if (data.substr(0, 4) == "TPF0") return ffStream;
    std::size_t i = 0;
    while (i < data.size() && IsBlank(data[i])) ++i;
    std::string_view rest = data.substr(i);
    if (rest.empty() || StartsWithWord(rest, "object") || StartsWithWord(rest, "inherited") ||
        StartsWithWord(rest, "inline"))
        return ffText;
    return ffUnknown;
}

EFormStreamError::EFormStreamError(const std::string& fileName)
    : EVordinError("Error loading " + fileName) {}

std::string FormStreamToText(std::string_view data, const std::string& fileName,
                             std::size_t maxTextSize) {
    // The empty handlers let damage, lack of memory and an impossible string length fall through
    // to the same error; success returns from inside the try block.
    try {
        return TFormStreamConverter(data, maxTextSize).Convert();
    } catch (const TFormStreamConverter::Damaged&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    throw EFormStreamError(fileName);
}

}  // namespace vordin
