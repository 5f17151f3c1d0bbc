// Byte-order marks and encodings of source files, and double-byte characters of their lines.
#pragma once

#include <string>
#include <string_view>

namespace vordin {

// Length (0, 2, 3 or 4) of the byte-order mark at the start of a text.
int ByteOrderMarkLengthOfText(std::string_view text);
// "ANSI" for no mark, the name of a known mark, else "Unknown (" + mark + ")".
std::string EncodingName(std::string_view mark);
// A text that starts with a UCS-2 mark (FF FE or FE FF) as UTF-8 behind the same mark, so that the
// mark is still found and named; any other text unchanged. Unpaired surrogates become U+FFFD.
std::string Ucs2TextToUtf8(std::string_view text);

bool IsDbcsLeadByte(unsigned char c);
// 0 single byte, 1 lead byte, 2 trail byte of the byte at index (0-based) of a zero-terminated text.
int DbcsByteType(const char* text, int index);

}  // namespace vordin
