// Reserved words of Borland Pascal 7 and earlier (target 0).
#pragma once

#include <string_view>

namespace vordin {

// True with the word's keyword code in code when the word is reserved; else false, code untouched.
bool IsReservedWordBP7(std::string_view word, int& code);

}  // namespace vordin
