// Reserved words of Delphi 2006 (.NET) (target 12).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordD10N(std::string_view word, int& code);

}  // namespace vordin
