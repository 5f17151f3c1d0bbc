// Reserved words of Delphi 2 (target 2).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD2(std::string_view word, int& code);

}  // namespace vordin
