#include "POptions.h"

#include <charconv>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/FileIO.h"
#include "support/BUtils.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr std::string_view General = "General";
constexpr std::string_view Project = "Project";
constexpr std::string_view Parser = "Parser";

bool IsDotNetTarget(std::int32_t target) { return target == 8 || target == 10 || target == 12 || target == 14; }

std::string SwitchKey(int number) { return "Switches" + FastIntToStr(number); }

// The values of the keys "Switches1", "Switches2", ... of the file on disk, up to the first empty or
// missing one, from one read of the file (a key-by-key read would parse a file of many keys once per key).
std::vector<std::string> ReadSwitchKeys(const std::string& fileName) {
    std::string bytes;
    try {
        ReadFileBytes(fileName, bytes);
    } catch (const EVordinError&) {
        return {};
    }
    const TIniText ini = ParseIniText(bytes);
    const TIniSection* section = nullptr;
    for (const auto& s : ini.Sections)
        if (FastSameText(s.Name, Parser)) {
            section = &s;
            break;
        }
    if (!section) return {};
    std::unordered_map<int, std::string> byNumber;  // the first key of a number counts
    for (const auto& e : section->Entries) {
        if (e.Raw || !StartsWithText(e.Key, "Switches")) continue;
        const std::string_view digits = std::string_view(e.Key).substr(8);
        int number = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec != std::errc() || end != digits.data() + digits.size() || number < 1 ||
            FastIntToStr(number) != digits)
            continue;
        byNumber.try_emplace(number, e.Value.substr(0, ExtendedIniBufferSize - 1));
    }
    std::vector<std::string> values;
    for (int number = 1;; ++number) {
        const auto it = byNumber.find(number);
        if (it == byNumber.end() || it->second.empty()) return values;
        values.push_back(it->second);
    }
}

}  // namespace

std::string DefaultUnitAliases(std::int32_t target) {
    if (IsDotNetTarget(target))
        return "WinTypes=Borland.Vcl.Windows;WinProcs=Borland.Vcl.Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
    return "WinTypes=Windows;WinProcs=Windows;DbiTypes=BDE;DbiProcs=BDE;DbiErrs=BDE";
}

void DefaultSwitches(TStringList& list) {
    list.Clear();
    for (auto state : {"A+", "B-", "C+", "D+", "E-", "F-", "G+", "H+", "HINTS ON", "I+",
                       "J-", "K+", "L+", "M-", "N+", "O+", "P+", "Q-", "R-", "S+",
                       "T-", "U-", "V+", "W-", "WARNINGS ON", "X+", "YD", "Z-"})
        list.Add(state);
}

void InitParserOptions(TParserOptions& options) {
    options.Switches.Clear();
    options.Switches.Sorted = true;
    options.Switches.Duplicates = TDuplicates::dupIgnore;
}

void DoneParserOptions(TParserOptions& options) { options.Switches.Clear(); }

void DefaultParserOptions(TParserOptions& options, bool clearPath) {
    options.IdExcludeDirs.clear();
    options.Namespaces.clear();
    options.SearchDirs.clear();
    options.ExcludedSearchDirs.clear();
    options.Defines.clear();
    options.IFExpressions.clear();
    options.DefaultNamespace.clear();
    options.ProjSettingsMode = true;
    options.AppendDelphiBrowsingPath = true;
    options.AppendDelphiLibPath = true;
    options.FormsAsDFM = true;
    options.BreakOnMissingInc = true;
    options.AllowMultiByte = false;
    options.ExcludedFiles = DefaultExcludedFiles;
    options.Compiler = DefaultCompiler;
    options.FilesParsedMode = 0;
    options.FilesParsed = 0;
    options.UnitAliases = DefaultUnitAliases(DefaultCompiler);
    DefaultSwitches(options.Switches);
    if (clearPath) options.Path.clear();
}

void ReadParserOptions(TParserOptions& options, const TExtendedIniFile& ini, bool readPath) {
    options.IdExcludeDirs = ini.ReadString(General, "IdExcludeDirs", "");
    options.Namespaces = ini.ReadString(General, "Namespaces", "");
    options.ProjSettingsMode = ini.ReadBool(General, "ProjSettingsMode", true);
    if (readPath) options.Path = ini.ReadString(Project, "Path", "");
    options.SearchDirs = ini.ReadString(Project, "SearchDirs", "");
    options.ExcludedSearchDirs = ini.ReadString(Project, "ExcludedSearchDirs", "");
    options.ExcludedFiles = ini.ReadString(Project, "ExcludedFiles", DefaultExcludedFiles);
    options.AppendDelphiBrowsingPath = ini.ReadBool(Project, "AppendDelphiBrowsingPath", true);
    options.AppendDelphiLibPath = ini.ReadBool(Project, "AppendDelphiLibPath", true);
    // A missing key reads as the default; any other text that is not a known target keeps it too.
    const std::string compiler = ini.ReadString(Parser, "Compiler", FastIntToStr(DefaultCompiler));
    const std::optional<std::int32_t> target = IniInteger(compiler);
    const bool known = target && *target >= 0 && *target < TargetVersionCount;
    options.Compiler = known ? *target : DefaultCompiler;
    options.FilesParsedMode = ini.ReadInteger(Parser, "FilesParsedMode", 0);
    options.FormsAsDFM = ini.ReadBool(Parser, "FormsAsDFM", true);
    options.UnitAliases = ini.ReadString(Parser, "UnitAliases", DefaultUnitAliases(options.Compiler));
    // The switch keys hold exactly the list; without any the list stays as it was.
    const std::vector<std::string> states = ReadSwitchKeys(ini.FileName());
    if (!states.empty()) options.Switches.Clear();
    for (const auto& state : states) options.Switches.Add(state);
    options.Defines = ini.ReadString(Parser, "Defines", "");
    options.IFExpressions = ini.ReadString(Parser, "IFExpressions", "");
    options.AllowMultiByte = ini.ReadBool(Parser, "AllowMultiByte", false);
    options.BreakOnMissingInc = ini.ReadBool(Parser, "BreakOnMissingInc", true);
    options.DefaultNamespace = ini.ReadString(Parser, "DefaultNamespace", "");
    options.FilesParsed = ini.ReadInteger(Parser, "FilesParsed", 0);
    if (!known)
        throw EConvertError(QuotedValue(compiler) + " is not a known target compiler, 0 to " +
                            FastIntToStr(TargetVersionCount - 1) + IniKeyPlace(Parser, "Compiler", ini.FileName()));
}

void WriteParserOptions(const TParserOptions& options, TExtendedIniFile& ini, bool writePath) {
    ini.WriteString(General, "IdExcludeDirs", options.IdExcludeDirs);
    ini.WriteString(General, "Namespaces", options.Namespaces);
    ini.WriteBool(General, "ProjSettingsMode", options.ProjSettingsMode);
    if (writePath) ini.WriteString(Project, "Path", options.Path);
    ini.WriteString(Project, "SearchDirs", TrimView(options.SearchDirs));
    ini.WriteString(Project, "ExcludedSearchDirs", TrimView(options.ExcludedSearchDirs));
    ini.WriteString(Project, "ExcludedFiles", TrimView(options.ExcludedFiles));
    ini.WriteBool(Project, "AppendDelphiBrowsingPath", options.AppendDelphiBrowsingPath);
    ini.WriteBool(Project, "AppendDelphiLibPath", options.AppendDelphiLibPath);
    ini.WriteInteger(Parser, "Compiler", options.Compiler);
    ini.WriteInteger(Parser, "FilesParsedMode", options.FilesParsedMode);
    ini.WriteBool(Parser, "FormsAsDFM", options.FormsAsDFM);
    ini.WriteString(Parser, "UnitAliases", TrimView(options.UnitAliases));
    for (int i = 0; i < options.Switches.Count(); ++i)
        ini.WriteString(Parser, SwitchKey(i + 1), TrimView(options.Switches[i]));
    ini.WriteString(Parser, "Defines", TrimView(options.Defines));
    ini.WriteString(Parser, "IFExpressions", TrimView(options.IFExpressions));
    ini.WriteBool(Parser, "AllowMultiByte", options.AllowMultiByte);
    ini.WriteBool(Parser, "BreakOnMissingInc", options.BreakOnMissingInc);
    ini.WriteString(Parser, "DefaultNamespace", options.DefaultNamespace);
    ini.WriteInteger(Parser, "FilesParsed", options.FilesParsed);
}

void AssignParserOptions(const TParserOptions& source, TParserOptions& dest) {
    if (&source == &dest) return;
    TStringList switches = std::move(dest.Switches);
    switches.Items = source.Switches.Items;
    dest = source;
    dest.Switches = std::move(switches);
}

bool ParserOptionsDiffer(const TParserOptions& a, const TParserOptions& b) {
    if (a.Switches.Count() != b.Switches.Count()) return true;
    for (int i = 0; i < a.Switches.Count(); ++i)
        if (a.Switches[i] != b.Switches[i]) return true;
    return a.Compiler != b.Compiler || a.FilesParsedMode != b.FilesParsedMode || a.FormsAsDFM != b.FormsAsDFM ||
           a.Path != b.Path || a.ProjSettingsMode != b.ProjSettingsMode || a.SearchDirs != b.SearchDirs ||
           a.ExcludedSearchDirs != b.ExcludedSearchDirs || a.ExcludedFiles != b.ExcludedFiles ||
           a.AppendDelphiBrowsingPath != b.AppendDelphiBrowsingPath ||
           a.AppendDelphiLibPath != b.AppendDelphiLibPath || a.UnitAliases != b.UnitAliases ||
           a.Defines != b.Defines || a.IdExcludeDirs != b.IdExcludeDirs || a.Namespaces != b.Namespaces ||
           a.IFExpressions != b.IFExpressions || a.AllowMultiByte != b.AllowMultiByte ||
           a.BreakOnMissingInc != b.BreakOnMissingInc || a.DefaultNamespace != b.DefaultNamespace ||
           a.FilesParsed != b.FilesParsed;
}

}  // namespace vordin
