#include "PEncode.h"

#include <cstdint>

namespace vordin {

namespace {

bool StartsWithBytes(std::string_view text, std::string_view bytes) {
    return text.size() >= bytes.size() && text.substr(0, bytes.size()) == bytes;
}

using namespace std::string_view_literals;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF"sv;
constexpr std::string_view Ucs4LeMark = "\xFF\xFE\x00\x00"sv;
constexpr std::string_view Ucs4BeMark = "\x00\x00\xFE\xFF"sv;
constexpr std::string_view Ucs2LeMark = "\xFF\xFE"sv;
constexpr std::string_view Ucs2BeMark = "\xFE\xFF"sv;

}  // namespace

int ByteOrderMarkLengthOfText(std::string_view text) {
    // Longer marks first: FF FE 00 00 is UCS-4, not UCS-2.
    if (StartsWithBytes(text, Utf8Mark)) return 3;
    if (StartsWithBytes(text, Ucs4LeMark) || StartsWithBytes(text, Ucs4BeMark)) return 4;
    if (StartsWithBytes(text, Ucs2LeMark) || StartsWithBytes(text, Ucs2BeMark)) return 2;
    return 0;
}

std::string EncodingName(std::string_view mark) {
    if (mark.empty()) return "ANSI";
    if (mark == Utf8Mark) return "UTF8";
    if (mark == Ucs4LeMark) return "Little Endian UCS-4";
    if (mark == Ucs4BeMark) return "Big Endian UCS-4";
    if (mark == Ucs2LeMark) return "Little Endian UCS-2";
    if (mark == Ucs2BeMark) return "Big Endian UCS-2";
    return "Unknown (" + std::string(mark) + ")";
}

std::string Ucs2TextToUtf8(std::string_view text) {
    if (ByteOrderMarkLengthOfText(text) != 2) return std::string(text);
    const bool big = StartsWithBytes(text, Ucs2BeMark);
    auto unit = [&](std::size_t i) -> std::uint32_t {
        const auto a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(text[i + 1]);
        return big ? (a << 8u) | b : (b << 8u) | a;
    };
    std::string out(text.substr(0, 2));
    out.reserve(text.size());
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        std::uint32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size() && unit(i + 2) >= 0xDC00 && unit(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10u) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6u));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12u));
            out += static_cast<char>(0x80 | ((c >> 6u) & 0x3Fu));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18u));
            out += static_cast<char>(0x80 | ((c >> 12u) & 0x3Fu));
            out += static_cast<char>(0x80 | ((c >> 6u) & 0x3Fu));
            out += static_cast<char>(0x80 | (c & 0x3Fu));
        }
    }
    return out;
}

bool IsDbcsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }

int DbcsByteType(const char* text, int index) {
    if (text == nullptr || index < 0 || text[index] == 0) return 0;
    const auto byteAt = [text](int i) { return static_cast<unsigned char>(text[i]); };
    if (index == 0) return IsDbcsLeadByte(byteAt(0)) ? 1 : 0;
    int i = index - 1;
    while (i >= 0 && IsDbcsLeadByte(byteAt(i))) --i;
    // An odd run of lead bytes right before index makes it the trail of the last one.
    if ((index - i) % 2 == 0) return 2;
    return IsDbcsLeadByte(byteAt(index)) ? 1 : 0;
}

}  // namespace vordin
