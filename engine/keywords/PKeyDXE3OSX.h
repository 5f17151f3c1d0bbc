// Reserved words of Delphi XE3 (OSX) (target 23).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordDXE3OSX(std::string_view word, int& code);

}  // namespace vordin
