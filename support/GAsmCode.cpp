#include "support/GAsmCode.h"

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

constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DigitCount(std::uint32_t v) {
    int n = 1;
    for (std::uint64_t p = 10; n < 10 && v >= p; p *= 10) ++n;
    return n;
}

// Writes the digits of v right-aligned so that the last digit lands at end[-1].
void WriteDigits(std::uint32_t v, char* end) {
    while (v >= 100) {
        const std::uint32_t pair = v % 100;
        v /= 100;
        end -= 2;
        end[0] = DigitPairs[pair * 2];
        end[1] = DigitPairs[pair * 2 + 1];
    }
    if (v >= 10) {
        end -= 2;
        end[0] = DigitPairs[v * 2];
        end[1] = DigitPairs[v * 2 + 1];
    } else {
        *--end = static_cast<char>('0' + v);
    }
}

}  // namespace

const std::array<unsigned char, 256> UpperCaseTable = MakeUpperCaseTable();

void FastIntToStr(std::int32_t value, std::string& s) {
    const bool negative = value < 0;
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int digits = DigitCount(magnitude);
    const std::size_t len = static_cast<std::size_t>(digits) + (negative ? 1 : 0);
    s.resize(len);
    if (negative) s[0] = '-';
    WriteDigits(magnitude, s.data() + len);
}

std::string FastIntToStr(std::int32_t value) {
    std::string s;
    FastIntToStr(value, s);
    return s;
}

int IntToDigits(std::uint32_t value, char* buffer) {
    const int digits = DigitCount(value);
    WriteDigits(value, buffer + digits);
    buffer[digits] = '\0';
    return digits;
}

}  // namespace vordin
