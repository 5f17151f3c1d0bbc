#include "support/GAsmCode.h"

namespace vordin {

namespace {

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
