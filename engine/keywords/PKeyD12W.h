// Reserved words of Delphi 2009 (Win32) (target 15).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD12W(std::string_view word, int& code);

}  // namespace vordin
