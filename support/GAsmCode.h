// Fast identifier comparison and integer-to-text conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vordin {

// Upper-case form of every byte (code page 1251 letters); bytes without one map to themselves.
extern const std::array<unsigned char, 256> UpperCaseTable;

inline unsigned char FoldByte(unsigned char c) { return UpperCaseTable[c]; }

// The one case-insensitive equality of identifiers, unit names, keywords and file names.
inline bool FastSameText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n == 0 || a.data() == b.data()) return true;
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    for (std::size_t i = n; i-- > 0;) {
        if (pa[i] != pb[i] && UpperCaseTable[pa[i]] != UpperCaseTable[pb[i]]) return false;
    }
    return true;
}

// s := decimal text of value; reuses the storage of s when it fits.
void FastIntToStr(std::int32_t value, std::string& s);
std::string FastIntToStr(std::int32_t value);

// Writes the digits of value (>= 0) and a zero byte into buffer (>= 11 bytes); returns the digit count.
int IntToDigits(std::uint32_t value, char* buffer);

}  // namespace vordin
