// Reserved words of Delphi 2010 (Win32) (target 16).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD14W(std::string_view word, int& code);

}  // namespace vordin
