// Reserved words of Delphi 5 (target 5).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD5(std::string_view word, int& code);

}  // namespace vordin
