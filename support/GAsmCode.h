// Fast identifier comparison (FastSameText, from the platform fold table) and integer-to-text conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/TextFold.h"

namespace vordin {

// s := decimal text of value; reuses the storage of s when it fits.
void FastIntToStr(std::int32_t value, std::string& s);
std::string FastIntToStr(std::int32_t value);

// Writes the digits of value (>= 0) and a zero byte into buffer (>= 11 bytes); returns the digit count.
int IntToDigits(std::uint32_t value, char* buffer);

}  // namespace vordin
