// The readers of the IDE's project option files and library paths.
#pragma once

#include <string>
#include <string_view>

#include "support/BUtils.h"
#include "support/StringList.h"

namespace vordin {

// The platform a target compiles for, as project files name it: "Win32", "Win64" or "OSX32".
std::string_view TargetPlatform(TTargetVersion target);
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
