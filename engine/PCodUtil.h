// Byte-order marks and double-byte characters of source and form files; description texts of elements.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "engine/PCodElem.h"

namespace vordin {

// Length (0, 2, 3 or 4) of the byte-order mark at the start of the stream; the stream is set back to 0.
int ByteOrderMarkLength(std::istream& stream);
// The same test on the first bytes of a text.
int ByteOrderMarkLengthOfText(std::string_view text);
// "ANSI" for no mark, the name of a known mark, else "Unknown (" + mark + ")".
std::string EncodingName(std::string_view mark);

bool IsDbcsLeadByte(unsigned char c);
// 0 single byte, 1 lead byte, 2 trail byte of the byte at index (0-based) of a zero-terminated text.
int DbcsByteType(const char* text, int index);

// Description texts of elements: fixed words for codes, display names and declaration texts.
std::string ScopeText(int scope);
std::string ParamKindText(int paramKind);
std::string TypeKindText(int typeKind);
// Kind of the element in words, for most kinds with ", " and its scope; empty for other classes.
std::string ElementKindText(const TAbsElement* element);
std::string MultiElementKindText(const TMultiElement& element);
// Name, with "<" generic arity ">" for a generic element.
std::string ElementDisplayName(const TAbsElement* element);
// Name with " = " type of a type, or " : " type of a constant or variable-like element.
std::string VariableDisplayText(const TAbsElement* element);

}  // namespace vordin
