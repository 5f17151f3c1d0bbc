#include "platform/TextFold.h"

namespace vordin {

namespace {

constexpr std::array<unsigned char, 256> MakeUpperCaseTable() {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
    for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 32);
    for (int c = 0xE0; c <= 0xFF; ++c) t[c] = static_cast<unsigned char>(c - 32);
    constexpr unsigned char lower[] = {0x83, 0x90, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F,
                                       0xA2, 0xB3, 0xB4, 0xB8, 0xBA, 0xBC, 0xBE, 0xBF};
    constexpr unsigned char upper[] = {0x81, 0x80, 0x8A, 0x8C, 0x8D, 0x8E, 0x8F,
                                       0xA1, 0xB2, 0xA5, 0xA8, 0xAA, 0xA3, 0xBD, 0xAF};
    for (std::size_t i = 0; i < sizeof lower; ++i) t[lower[i]] = upper[i];
    return t;
}

}  // namespace

const std::array<unsigned char, 256> UpperCaseTable = MakeUpperCaseTable();

}  // namespace vordin
