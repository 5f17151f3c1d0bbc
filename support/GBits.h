// Bit tests on 64-bit masks (report sections: bit s - 1 stands for section s).
#pragma once

#include <cstdint>

namespace vordin {

inline bool Int64MaskIntersects(std::int64_t a, std::int64_t b) { return (a & b) != 0; }

// Bit n - 1 of value; false for n outside 1..64.
inline bool Int64BitSet(int n, std::int64_t value) {
    if (n < 1 || n > 64) return false;
    return ((static_cast<std::uint64_t>(value) >> (n - 1)) & 1u) != 0;
}

}  // namespace vordin
