/*
 * Maps a compiler version number to a display name and an IDE registry key, and builds the IDE
 * lookups on that key. Macro expansion in paths draws on those lookups first and on the process
 * environment second. The remaining functions are thin wrappers for version texts, opening a
 * document and evaluating expressions. The version table is constant, so nothing here keeps state
 * between calls.
 */
#include "support/BUtils.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "VersionInfo.h"
#include "platform/ConstExpr.h"
#include "platform/RegistryFile.h"
#include "platform/Shell.h"
#include "support/GAsmCode.h"

namespace vordin {

namespace {

struct TTargetInfo {
    const char* Name;
    const char* IdeKey;
};

// Indexed directly by the version number, so the order of the rows is part of the contract. An
// empty key means that no registry lookup is made; platforms of one release share a key. A row too
// few would still compile and leave a null Name, which cannot become a std::string.
constexpr std::array<TTargetInfo, TargetVersionCount> Targets{{
    {"Borland Pascal 7 and earlier", ""},
    {"Delphi 1", ""},
    {"Delphi 2", ""},
    {"Delphi 3", ""},
    {"Delphi 4", ""},
    {"Delphi 5", ""},
    {"Delphi 6", "Software\\Borland\\Delphi\\6.0"},
    {"Delphi 7", "Software\\Borland\\Delphi\\7.0"},
    {"Delphi 8 (.NET)", "Software\\Borland\\BDS\\2.0"},
    {"Delphi 2005 (Win32)", "Software\\Borland\\BDS\\3.0"},
    {"Delphi 2005 (.NET)", "Software\\Borland\\BDS\\3.0"},
    {"Delphi 2006 (Win32)", "Software\\Borland\\BDS\\4.0"},
    {"Delphi 2006 (.NET)", "Software\\Borland\\BDS\\4.0"},
    {"Delphi 2007 (Win32)", "Software\\Borland\\BDS\\5.0"},
    {"Delphi 2007 (.NET)", "Software\\Borland\\BDS\\5.0"},
    {"Delphi 2009 (Win32)", "Software\\CodeGear\\BDS\\6.0"},
    {"Delphi 2010 (Win32)", "Software\\CodeGear\\BDS\\7.0"},
    {"Delphi XE (Win32)", "Software\\Embarcadero\\BDS\\8.0"},
    {"Delphi XE2 (Win32)", "Software\\Embarcadero\\BDS\\9.0"},
    {"Delphi XE2 (Win64)", "Software\\Embarcadero\\BDS\\9.0"},
    {"Delphi XE2 (OSX)", "Software\\Embarcadero\\BDS\\9.0"},
    {"Delphi XE3 (Win32)", "Software\\Embarcadero\\BDS\\10.0"},
    {"Delphi XE3 (Win64)", "Software\\Embarcadero\\BDS\\10.0"},
    {"Delphi XE3 (OSX)", "Software\\Embarcadero\\BDS\\10.0"},
}};

bool ValidTarget(int version) { return version >= 0 && version < TargetVersionCount; }

}  // namespace

std::string GetCompilerVersionName(int version) {
    return ValidTarget(version) ? Targets[static_cast<std::size_t>(version)].Name : "<Unknown>";
}

std::string GetIdeRegistryKey(int version) {
    return ValidTarget(version) ? Targets[static_cast<std::size_t>(version)].IdeKey : "";
}

std::string GetIdeRootDir(int version) {
    const std::string key = GetIdeRegistryKey(version);
    if (key.empty()) return {};
    std::string dir = ReadUserRegistryString(key, "RootDir");
    // Macros are usually followed by a backslash: with a root of "C:\X\", "$(BDS)\lib" would
    // otherwise get two.
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

std::string GetIdeEnvironmentVariable(std::string_view name, int version) {
    const std::string key = GetIdeRegistryKey(version);
    // Without this test the lookup would go to a key that starts with "\Environment Variables".
    if (key.empty()) return {};
    return ReadUserRegistryString(key + "\\Environment Variables", name);
}

// Scans left to right and appends to result; inserted values are not scanned again, so a value
// that contains a macro cannot cause a loop. An unclosed "$(" is copied as it stands, and "$()"
// vanishes.
void ExpandPathMacros(std::string& path, int version, TStringList* log) {
    std::string result;
    std::string_view rest = path;
    for (;;) {
        const std::size_t open = rest.find("$(");
        if (open == std::string_view::npos) break;
        result += rest.substr(0, open);
        const std::size_t close = rest.find(')', open + 2);
        if (close == std::string_view::npos) {
            rest = rest.substr(open);
            break;
        }
        const std::string name(rest.substr(open + 2, close - open - 2));
        rest = rest.substr(close + 1);
        if (name.empty()) continue;
        std::string value = MapWineDrives(FastSameText(name, "DELPHI") || FastSameText(name, "BDS")
                                              ? GetIdeRootDir(version)
                                              : GetIdeEnvironmentVariable(name, version));
        if (value.empty()) {
            if (const char* env = std::getenv(name.c_str())) value = env;
        }
        if (value.empty()) {
            // An unknown macro stays in the path as written.
            value = "$(" + name + ")";
            if (log) log->Add("Not found: " + value);
        } else if (log) {
            log->Add("$(" + name + ")=" + value);
        }
        result += value;
    }
    result += rest;
    // rest is a view into path, so path may change only after the last append.
    path = std::move(result);
}

void ExpandPathMacrosInList(TStringList& list, int version) {
    for (int i = 0; i < list.Count(); ++i) {
        std::string expanded = list[i];
        ExpandPathMacros(expanded, version, nullptr);
        if (!FastSameText(expanded, list[i])) list[i] = std::move(expanded);
    }
}

std::string GetExeVersion() { return build::VersionText; }

std::string GetExeCopyright() { return build::Copyright; }

void OpenDocument(const std::string& path) {
    if (path.empty()) return;
    if (!ShellOpen(path.substr(0, 1023))) Beep();
}

int EvaluateIntExpression(std::string_view text) {
    const double rounded = std::nearbyint(EvaluateExpression(text));
    // Tested after rounding and before the cast, which is undefined out of range. The negated form
    // also rejects NaN. In the default rounding mode 2147483647.4 passes as 2147483647, while
    // 2147483647.5 becomes 2147483648 and raises.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw ERangeError();
    return static_cast<int>(rounded);
}

double EvaluateFloatExpression(std::string_view text) { return EvaluateExpression(text); }

}  // namespace vordin
