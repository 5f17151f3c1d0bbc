// Reserved words of Delphi XE (Win32) (target 17).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordDXEW(std::string_view word, int& code);

}  // namespace vordin
