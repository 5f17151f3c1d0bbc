// Reserved words of Delphi XE3 (Win64) (target 22).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordDXE3W64(std::string_view word, int& code);

}  // namespace vordin
