// The parser settings of a project and their keys in a project or settings file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/GCustIni.h"
#include "support/StringList.h"

namespace vordin {

inline constexpr std::int32_t DefaultCompiler = 21;
inline constexpr std::string_view DefaultExcludedFiles = "Windows.pas;System.pas";

struct TParserOptions {
    std::int32_t Compiler = DefaultCompiler;
    std::int32_t FilesParsedMode = 0;
    bool FormsAsDFM = true;
    std::string Path;
    bool ProjSettingsMode = true;
    std::string SearchDirs;
    std::string ExcludedSearchDirs;
    std::string ExcludedFiles{DefaultExcludedFiles};
    bool AppendDelphiBrowsingPath = true;
    bool AppendDelphiLibPath = true;
    std::string UnitAliases;
    std::string Defines;
    TStringList Switches;  // sorted, duplicates ignored (InitParserOptions)
    std::string IdExcludeDirs;
    std::string Namespaces;
    std::string IFExpressions;
    bool AllowMultiByte = false;
    bool BreakOnMissingInc = true;
    std::string DefaultNamespace;
    std::int32_t FilesParsed = 0;
};

// The default unit aliases of a target.
std::string DefaultUnitAliases(std::int32_t target);
// Empties list and adds the 28 default switch states.
void DefaultSwitches(TStringList& list);

// Makes the switch list sorted with duplicates ignored; DoneParserOptions empties it.
void InitParserOptions(TParserOptions& options);
void DoneParserOptions(TParserOptions& options);
// Every field to its default; Path only when clearPath.
void DefaultParserOptions(TParserOptions& options, bool clearPath);
// Sections "General", "Project" and "Parser"; "Path" only when readPath / writePath. A "Compiler" that is
// not a known target (not a decimal 32-bit integer, or outside 0..23) keeps the default: once every key is
// read, EConvertError names the value, the key and the file. A missing key is the default.
void ReadParserOptions(TParserOptions& options, const TExtendedIniFile& ini, bool readPath);
void WriteParserOptions(const TParserOptions& options, TExtendedIniFile& ini, bool writePath);
// Copies every field; dest keeps its own switch list object.
void AssignParserOptions(const TParserOptions& source, TParserOptions& dest);
// True when any field differs; texts and switch items compare with case.
bool ParserOptionsDiffer(const TParserOptions& a, const TParserOptions& b);

}  // namespace vordin
