// Reserved words of Delphi 2005 (Win32) (target 9).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD9W(std::string_view word, int& code);

}  // namespace vordin
