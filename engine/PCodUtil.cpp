#include "engine/PCodUtil.h"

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

int ByteOrderMarkLength(std::istream& stream) {
    char buffer[4];
    stream.clear();
    stream.seekg(0);
    stream.read(buffer, sizeof buffer);
    const auto n = static_cast<std::size_t>(stream.gcount());
    stream.clear();
    stream.seekg(0);
    return ByteOrderMarkLengthOfText(std::string_view(buffer, n));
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
