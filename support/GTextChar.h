// Characters of 8-bit text that may hold UTF-8 or single-byte (Latin-1) text, and their references.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vordin {

// The character at pos, pos moved past it. A valid UTF-8 sequence (2 to 4 bytes in shortest form, no
// surrogate, at most U+10FFFF) is one character; any other byte is the Latin-1 character of its value.
// pos must be below the text's size.
char32_t NextTextChar(std::string_view text, std::size_t& pos);

// The number of characters of text as NextTextChar reads them: the columns it takes in the viewer.
std::size_t TextCharCount(std::string_view text);

// Appends "&#" + the decimal code + ";".
void AppendCharRef(std::string& out, char32_t c);

}  // namespace vordin
