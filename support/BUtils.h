// The catalogue of target compilers with their IDE registry keys, path macros, the program's version
// texts, opening documents, and constant-expression evaluation.
#pragma once

#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

// The target compiler, 0..23.
using TTargetVersion = int;
inline constexpr int TargetVersionCount = 24;

// "Delphi XE3 (Win32)" ...; "<Unknown>" outside 0..23.
std::string GetCompilerVersionName(int version);
// The IDE key under HKEY_CURRENT_USER ("Software\Borland\Delphi\6.0"); empty for targets without an IDE key.
std::string GetIdeRegistryKey(int version);
// "RootDir" of the IDE key without one trailing "\"; empty when anything is missing.
std::string GetIdeRootDir(int version);
// The value name of the IDE key's "Environment Variables" subkey; empty when missing.
std::string GetIdeEnvironmentVariable(std::string_view name, int version);

// Replaces every "$(NAME)" of path by the IDE root folder (DELPHI, BDS), the IDE environment variable or
// the process environment variable; unknown macros stay. With a log, one line per macro met.
void ExpandPathMacros(std::string& path, int version, TStringList* log);
// ExpandPathMacros on every entry; an entry changes only when its expansion differs beyond letter case.
void ExpandPathMacrosInList(TStringList& list, int version);

std::string GetExeVersion();
std::string GetExeCopyright();
// Hands path to the desktop to open; beeps when that cannot start. Nothing for an empty path.
void OpenDocument(const std::string& path);

// The constant expression's value rounded to the nearest integer (halves to even); EExpressionError for
// malformed text, ERangeError beyond 32 bits.
int EvaluateIntExpression(std::string_view text);
double EvaluateFloatExpression(std::string_view text);

}  // namespace vordin
