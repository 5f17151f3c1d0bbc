// Description texts of elements, byte-order marks and double-byte characters of source files, and the
// readers of the IDE's project option files and library paths.
#pragma once

#include <istream>
#include <string>
#include <string_view>

#include "PCodElem.h"
#include "support/BUtils.h"
#include "support/StringList.h"

namespace vordin {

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

// Length (0, 2, 3 or 4) of the byte-order mark at the start of the stream; the stream is set back to 0.
int ByteOrderMarkLength(std::istream& stream);
// The same test on the first bytes of a text.
int ByteOrderMarkLengthOfText(std::string_view text);
// "ANSI" for no mark, the name of a known mark, else "Unknown (" + mark + ")".
std::string EncodingName(std::string_view mark);
// A text that starts with a UCS-2 mark (FF FE or FE FF) as UTF-8 behind the same mark, so that the
// mark is still found and named; any other text unchanged. Unpaired surrogates become U+FFFD.
std::string Ucs2TextToUtf8(std::string_view text);

bool IsDbcsLeadByte(unsigned char c);
// 0 single byte, 1 lead byte, 2 trail byte of the byte at index (0-based) of a zero-terminated text.
int DbcsByteType(const char* text, int index);

// The extension of a file name with its "." (from the last "." of its last name on); empty when none.
std::string_view ExtractFileExt(std::string_view name);
// name with its extension (the part from the last "." of its last name on) replaced by ext.
std::string ChangeFileExt(std::string_view name, std::string_view ext);

// The IDE project option file of a target: ".opt", ".dof", ".bdsproj", ".dproj"; empty when it has none.
std::string IdeProjectOptionsExtension(TTargetVersion target);
// Reads the option file beside a ".dpr" main file (found whatever its letter case, the main file's path
// as written in a project) into the results. False when the main file is no ".dpr", the target has no
// option file, the file is missing, or its reader failed; namespaces and defaultNamespace keep the
// caller's values unless the reader replaces them. Values are kept as the file holds them.
bool ReadIdeProjectOptions(std::string_view mainFile, TTargetVersion target, TStringList& switches,
                           std::string& searchPath, std::string& unitAliases, std::string& defines,
                           std::string& namespaces, std::string& defaultNamespace);

// The registry key of the IDE's library settings (under HKEY_CURRENT_USER); empty for targets 0 and 1.
std::string IdeLibraryKey(TTargetVersion target);
// path := the IDE's browsing path (library search path) + ";" + path when that value is not empty;
// a missing key or value leaves path as it is.
void AddBrowsingPath(TTargetVersion target, std::string& path);
void AddLibraryPath(TTargetVersion target, std::string& path);

}  // namespace vordin
