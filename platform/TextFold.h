// The one fold table for case-insensitive comparison of identifiers and file names.
#pragma once

#include <array>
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

// The text with every byte folded: the key under which names that FastSameText finds equal meet.
inline std::string FoldedText(std::string_view text) {
    std::string folded(text);
    for (char& c : folded) c = static_cast<char>(FoldByte(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace vordin
