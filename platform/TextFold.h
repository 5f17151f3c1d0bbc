// The one fold table for case-insensitive comparison of identifiers and file names.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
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
    // Names that differ mostly differ in their last letter.
    if (pa[n - 1] != pb[n - 1] && UpperCaseTable[pa[n - 1]] != UpperCaseTable[pb[n - 1]]) return false;
    // Names mostly meet in one letter case: the same bytes are told a word at a time, the last words
    // overlapping the ones before.
    if (n >= 8) {
        for (std::size_t end = n;; end = end >= 16 ? end - 8 : 8) {
            std::uint64_t x, y;
            std::memcpy(&x, pa + end - 8, 8);
            std::memcpy(&y, pb + end - 8, 8);
            if (x != y) break;
            if (end == 8) return true;
        }
    } else if (n >= 4) {
        std::uint32_t x0, y0, x1, y1;
        std::memcpy(&x0, pa, 4);
        std::memcpy(&y0, pb, 4);
        std::memcpy(&x1, pa + n - 4, 4);
        std::memcpy(&y1, pb + n - 4, 4);
        if (x0 == y0 && x1 == y1) return true;
    }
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
