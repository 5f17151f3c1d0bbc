// Small substring, position and word services. Positions count from 1; 0 means none.
#pragma once

#include <string>
#include <string_view>

namespace vordin {

std::string TextBefore(std::string_view text, std::string_view sub);
std::string TextAfter(std::string_view text, std::string_view sub);
std::string DropFirstChar(std::string_view s);
std::string DropLastChar(std::string_view s);
bool HasPathChars(std::string_view name);
int CharPos(char c, std::string_view s);
int LastCharPos(char c, std::string_view s);
std::string TextAfterLastChar(char c, std::string_view s);
std::string TextBeforeNthChar(char c, int n, std::string_view s);
bool HasChar(std::string_view delims, char c);

int WordCount(std::string_view s, std::string_view delims);
bool FindWordPosition(int n, std::string_view s, std::string_view delims, int& pos);
std::string ExtractWord(int n, std::string_view s, std::string_view delims);
// The same word as a view into s.
std::string_view ExtractWordView(int n, std::string_view s, std::string_view delims);

// Leading and trailing bytes 0..32 removed.
std::string Trim(std::string_view s);
std::string_view TrimView(std::string_view s);
// s with blanks appended up to width; a longer s unchanged.
std::string PadRight(std::string_view s, std::size_t width);
// Upper case with ASCII rules ('a'..'z' only).
std::string UpperCaseAscii(std::string_view s);
// Lower case with ASCII rules ('A'..'Z' only).
std::string LowerCaseAscii(std::string_view s);
// Case-insensitive ordering (folded through the identifier fold table): <0, 0, >0.
int AnsiCompareText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view s, std::string_view prefix);
bool EndsWithText(std::string_view s, std::string_view suffix);

// The text for a message, each byte that is not printable ASCII (below 0x20, 0x7F, 0x80 and above)
// written as \xHH: 16777215\x8C. keepTabs leaves tabs as they are.
std::string EscapedText(std::string_view text, bool keepTabs = false);
// EscapedText in single quotes: '16777215\x8C'.
std::string QuotedValue(std::string_view value);

}  // namespace vordin
