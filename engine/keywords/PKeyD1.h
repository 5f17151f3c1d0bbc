// Reserved words of Delphi 1 (target 1).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD1(std::string_view word, int& code);

}  // namespace vordin
