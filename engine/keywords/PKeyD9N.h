// Reserved words of Delphi 2005 (.NET) (target 10).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD9N(std::string_view word, int& code);

}  // namespace vordin
