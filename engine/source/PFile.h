// Finding include directives in a source line and unit, include and resource files on disk.
#pragma once

#include <string>
#include <string_view>

#include "support/BUtils.h"
#include "support/StringList.h"

namespace vordin {

// The extension of a file name with its "." (from the last "." of its last name on); empty when none.
std::string_view ExtractFileExt(std::string_view name);
// name with its extension (the part from the last "." of its last name on) replaced by ext.
std::string ChangeFileExt(std::string_view name, std::string_view ext);

// The file named by an include directive's text from its name on (IsIncludeDirective's namePos): a name
// in quotes whole, else up to the first blank. A leading "*" of the name becomes unitName. Raises
// EIncludeBroken for an empty name.
std::string IncludeFileName(std::string_view unitName, std::string_view text);

// Finds a unit, include or resource file (names may be Windows-style; found whatever the letter case).
// explicitPath: name is the file itself, else relative to folder, whose folder then joins searchFolders.
// Otherwise a name with a folder part is resolved against folder and a bare name is tried in each
// search folder in order. A file in an excluded folder (object 1: subfolders too) or with an excluded
// name counts as not found. path receives the file as it exists on disk.
bool FindUnitFile(std::string_view name, std::string_view folder, TStringList& searchFolders, TTargetVersion target,
                  bool addPas, bool explicitPath, std::string& path, const TStringList* excludedFolders,
                  const TStringList* excludedNames);

// Makes path absolute against base and true when it names an existing file; path then becomes it.
bool ResolvePath(std::string& path, std::string_view base);
// FindUnitFile remembers where each search folder lies for each folder it was taken against; this
// forgets that (at the start of a run, with the folder listings).
void ForgetSearchFolders();

}  // namespace vordin
