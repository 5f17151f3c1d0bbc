#include "PIdeOpt.h"

#include <cstdint>
#include <exception>
#include <limits>
#include <new>

#include "PFile.h"
#include "platform/PathNames.h"
#include "platform/RegistryFile.h"
#include "support/GAsmCode.h"
#include "support/GCustIni.h"
#include "support/GString.h"
#include "support/GXmlFile.h"

namespace vordin {

std::string IdeProjectOptionsExtension(TTargetVersion target) {
    if (target == 1) return ".opt";
    if (target >= 2 && target <= 7) return ".dof";
    if (target >= 8 && target <= 12) return ".bdsproj";
    if (target == 13 || (target >= 15 && target <= 23)) return ".dproj";
    return {};
}

std::string_view TargetPlatform(TTargetVersion target) {
    if (target == 19 || target == 22) return "Win64";
    if (target == 20 || target == 23) return "OSX32";
    return "Win32";
}

namespace {

// Option files are read whole: long search paths are common.
constexpr std::size_t WholeValue = std::numeric_limits<std::size_t>::max();

// "0" and "1" (and, in XML files, "False" and "True") become "-" and "+"; other values pass unchanged.
std::string SwitchValue(std::string value, bool words) {
    if (value == "0" || (words && FastSameText(value, "False"))) return "-";
    if (value == "1" || (words && FastSameText(value, "True"))) return "+";
    return value;
}

void AddSwitch(TStringList& switches, std::string_view name, const std::string& value, bool words) {
    if (!value.empty()) switches.Add(std::string(name) + SwitchValue(value, words));
}

void ReadIniOptions(const std::string& fileName, TTargetVersion target, TStringList& switches,
                    std::string& searchPath, std::string& unitAliases, std::string& defines) {
    const auto read = [&fileName](std::string_view section, std::string_view key) {
        return ReadProfileString(fileName, section, key, "", WholeValue);
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const bool laterOnly = letter == 'C' || letter == 'H' || letter == 'J' || letter == 'M' || letter == 'N' ||
                               letter == 'O';
        if (laterOnly && target <= 1) continue;
        const std::string key(1, letter);
        AddSwitch(switches, key, read("Compiler", key), false);
    }
    defines = read("Directories", "Conditionals");
    searchPath = read("Directories", "SearchPath");
    if (target > 1) {
        AddSwitch(switches, "HINTS", read("Compiler", "ShowHints"), false);
        AddSwitch(switches, "WARNINGS", read("Compiler", "ShowWarnings"), false);
        unitAliases = read("Compiler", "UnitAliases");
    }
}

void ReadBdsprojOptions(const std::string& fileName, TStringList& switches, std::string& searchPath,
                        std::string& unitAliases, std::string& defines, std::string& namespaces,
                        std::string& defaultNamespace) {
    const TXmlFileSimpleReader xml(fileName);
    const auto compilerValue = [&xml](std::string_view key) {
        return xml.ReadValue("Compiler Name=\"" + std::string(key) + "\"", "");
    };
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string key(1, letter);
        AddSwitch(switches, key, compilerValue(key), true);
    }
    AddSwitch(switches, "HINTS", compilerValue("ShowHints"), true);
    AddSwitch(switches, "WARNINGS", compilerValue("ShowWarnings"), true);
    defines = xml.ReadValue("Directories Name=\"Conditionals\"", "");
    searchPath = xml.ReadValue("Directories Name=\"SearchPath\"", "");
    unitAliases = compilerValue("UnitAliases");
    namespaces = compilerValue("NamespacePrefix");
    defaultNamespace = compilerValue("DefaultNamespace");
}

constexpr std::pair<std::string_view, char> DprojSwitchElements[] = {
    {"DCC_AssertionsAtRuntime", 'C'},    {"DCC_DebugInformation", 'D'},   {"DCC_ExtendedSyntax", 'X'},
    {"DCC_FullBooleanEvaluations", 'B'}, {"DCC_GenerateStackFrames", 'W'}, {"DCC_IntegerOverflowCheck", 'Q'},
    {"DCC_IOChecking", 'I'},             {"DCC_LocalDebugSymbols", 'L'},  {"DCC_LongStrings", 'H'},
    {"DCC_OpenStringParams", 'P'},       {"DCC_Optimize", 'O'},           {"DCC_PentiumSafeDivide", 'U'},
    {"DCC_RangeChecking", 'R'},          {"DCC_StrictVarStrings", 'V'},   {"DCC_SymbolReferenceInfo", 'Y'},
    {"DCC_TypedAtParameter", 'T'},       {"DCC_WriteableConstants", 'J'},
};

// The state of the switch letter replaces the list's item of that letter, or is appended.
void SetDprojSwitch(TStringList& switches, char letter, const std::string& value) {
    if (value.empty()) return;
    const std::string state = std::string(1, letter) + SwitchValue(value, true);
    int index = 0;
    while (index < switches.Count() && !FastSameText(DropLastChar(switches[index]), std::string_view(&letter, 1)))
        ++index;
    if (index == switches.Count()) {
        switches.Add(state);
    } else if (switches.Sorted) {
        switches.Delete(index);
        switches.Add(state);
    } else {
        switches[index] = state;
    }
}

// The form of Delphi 2007: the first group whose condition compares with 'config|...' holds the values.
void ReadConfigurationDproj(const TXmlFileSimpleReader& xml, const std::string& config, TStringList& switches,
                            std::string& searchPath, std::string& unitAliases, std::string& defines,
                            std::string& defaultNamespace) {
    static constexpr std::string_view GroupTag = "PropertyGroup Condition=";
    std::string text;
    int groupLine = -1;
    for (int from = 0;; from = groupLine + 1) {
        if (!xml.FindTag(GroupTag, text, groupLine, from)) return;
        const auto compare = text.find("== '");
        const std::string_view after =
            compare == std::string::npos ? std::string_view() : std::string_view(text).substr(compare + 4);
        const std::string name = TextBefore(after, "|");
        if (FastSameText(name, config)) break;
    }
    int nextGroup = -1;
    const int last = xml.FindTag(GroupTag, text, nextGroup, groupLine + 1) ? nextGroup - 1 : xml.Count() - 1;
    const int first = groupLine + 1;
    defines = xml.ReadValue("DCC_Define", "", first, last);
    searchPath = xml.ReadValue("DCC_UnitSearchPath", "", first, last);
    unitAliases = xml.ReadValue("DCC_UnitAlias", "", first, last);
    defaultNamespace = xml.ReadValue("DCC_DefaultNamespace", "", first, last);
    for (const auto& [element, letter] : DprojSwitchElements)
        SetDprojSwitch(switches, letter, xml.ReadValue(element, "", first, last));
}

// The properties of a project file as its build sets them, group after group.
class TDprojProperties {
public:
    std::string Get(std::string_view name) const {
        const auto* value = Find(name);
        return value ? *value : std::string();
    }

    // "$(name)" in value stands for the property's earlier value, "$(other)" for a property set before;
    // references to properties never set stay as written.
    void Set(std::string_view name, std::string_view value) {
        std::string expanded = Expand(value, name);
        if (auto* old = Find(name)) {
            *old = std::move(expanded);
        } else {
            Items.emplace_back(std::string(name), std::move(expanded));
        }
    }

    // A condition of quoted texts compared by "==" and "!=" (letter case ignored), joined by "and" and
    // "or", in parentheses or not; "$(name)" in a text stands for the property (empty when never set).
    // False for any other form.
    bool Holds(std::string_view condition) const;

private:
    const std::string* Find(std::string_view name) const {
        for (const auto& [key, value] : Items)
            if (FastSameText(key, name)) return &value;
        return nullptr;
    }
    std::string* Find(std::string_view name) {
        return const_cast<std::string*>(static_cast<const TDprojProperties*>(this)->Find(name));
    }

    // self: the property being set (its references give its earlier value, empty when none); without
    // self, references to unknown properties give the empty text.
    std::string Expand(std::string_view text, std::string_view self) const {
        std::string out;
        for (;;) {
            const auto open = text.find("$(");
            const auto close = open == std::string_view::npos ? open : text.find(')', open + 2);
            if (close == std::string_view::npos) break;
            out += text.substr(0, open);
            const std::string_view name = text.substr(open + 2, close - open - 2);
            if (const auto* value = Find(name)) {
                out += *value;
            } else if (!self.empty() && !FastSameText(name, self)) {
                out += text.substr(open, close - open + 1);
            }
            text.remove_prefix(close + 1);
        }
        out += text;
        return out;
    }

    friend class TDprojCondition;
    std::vector<std::pair<std::string, std::string>> Items;
};

class TDprojCondition {
public:
    TDprojCondition(std::string_view text, const TDprojProperties& properties)
        : Text(text), Properties(properties) {}

    bool Holds() {
        const bool value = Or(0);
        SkipBlanks();
        return value && !Failed && Pos == Text.size();
    }

private:
    static constexpr int MaxDepth = 32;

    bool Or(int depth) {
        bool value = And(depth);
        while (!Failed && Word("or")) {
            const bool right = And(depth);
            value = value || right;
        }
        return value;
    }
    bool And(int depth) {
        bool value = Term(depth);
        while (!Failed && Word("and")) {
            const bool right = Term(depth);
            value = value && right;
        }
        return value;
    }
    bool Term(int depth) {
        SkipBlanks();
        if (Pos < Text.size() && Text[Pos] == '(') {
            ++Pos;
            if (depth >= MaxDepth) return Fail();
            const bool value = Or(depth + 1);
            SkipBlanks();
            if (Pos >= Text.size() || Text[Pos] != ')') return Fail();
            ++Pos;
            return value;
        }
        std::string left, right;
        if (!Quoted(left)) return Fail();
        SkipBlanks();
        const std::string_view op = Text.substr(Pos, 2);
        if (op != "==" && op != "!=") return Fail();
        Pos += 2;
        SkipBlanks();
        if (!Quoted(right)) return Fail();
        return FastSameText(left, right) == (op == "==");
    }
    bool Quoted(std::string& out) {
        if (Pos >= Text.size() || Text[Pos] != '\'') return false;
        const auto end = Text.find('\'', Pos + 1);
        if (end == std::string_view::npos) return false;
        out = Properties.Expand(Text.substr(Pos + 1, end - Pos - 1), {});
        Pos = end + 1;
        return true;
    }
    bool Word(std::string_view word) {
        SkipBlanks();
        if (Text.size() - Pos <= word.size() || !FastSameText(Text.substr(Pos, word.size()), word)) return false;
        const char next = Text[Pos + word.size()];
        if (next != ' ' && next != '\t' && next != '(' && next != '\'') return false;
        Pos += word.size();
        return true;
    }
    void SkipBlanks() {
        while (Pos < Text.size() && (Text[Pos] == ' ' || Text[Pos] == '\t')) ++Pos;
    }
    bool Fail() {
        Failed = true;
        return false;
    }

    std::string_view Text;
    const TDprojProperties& Properties;
    std::size_t Pos = 0;
    bool Failed = false;
};

bool TDprojProperties::Holds(std::string_view condition) const { return TDprojCondition(condition, *this).Holds(); }

// The condition of a tag's text; false when it has none; an unclosed one holds nothing.
bool TagCondition(std::string_view tag, std::string_view& condition) {
    static constexpr std::string_view Attribute = "Condition=";
    const auto at = tag.find(Attribute);
    if (at == std::string_view::npos) return false;
    const auto open = at + Attribute.size();
    const auto close = open < tag.size() ? tag.find(tag[open], open + 1) : std::string_view::npos;
    condition = close == std::string_view::npos ? std::string_view("\x01") : tag.substr(open + 1, close - open - 1);
    return true;
}

// A ";" list without its empty items.
std::string WithoutEmptyItems(std::string_view list) {
    std::string out;
    for (std::size_t from = 0; from <= list.size();) {
        auto to = list.find(';', from);
        if (to == std::string_view::npos) to = list.size();
        if (to > from) {
            if (!out.empty()) out += ';';
            out += list.substr(from, to - from);
        }
        from = to + 1;
    }
    return out;
}

// The form of Delphi 2009 and later: the configuration's group ("'$(Config)'=='Debug' or '$(Cfg_2)'!=''")
// switches its key on, and the groups of "Base", of the platform and of that key ("'$(Cfg_2)'!=''") hold the
// values. Every group is read in order as the build evaluates it, so later values replace earlier ones and a
// value naming its own property ("DEBUG;$(DCC_Define)") builds on the earlier value.
void ReadKeyedDproj(const TXmlFileSimpleReader& xml, const std::string& config, TTargetVersion target,
                    TStringList& switches, std::string& searchPath, std::string& unitAliases, std::string& defines,
                    std::string& defaultNamespace) {
    TDprojProperties properties;
    properties.Set("Config", config);
    properties.Set("Platform", TargetPlatform(target));
    bool inGroup = false;
    bool groupHolds = false;
    for (int i = 0; i < xml.Count(); ++i) {
        const std::string_view line = xml[i];
        for (auto open = line.find('<'); open != std::string_view::npos; open = line.find('<', open + 1)) {
            const auto close = line.find('>', open);
            if (close == std::string_view::npos) break;
            const std::string_view tag = line.substr(open + 1, close - open - 1);
            if (tag.empty() || tag[0] == '!' || tag[0] == '?') continue;
            if (tag[0] == '/') {
                if (FastSameText(TrimView(tag.substr(1)), "PropertyGroup")) inGroup = false;
                continue;
            }
            const std::string_view name = tag.substr(0, tag.find_first_of(" \t/"));
            const bool empty = tag.back() == '/';
            const bool isGroup = FastSameText(name, "PropertyGroup");
            if (!isGroup && !(inGroup && groupHolds)) continue;
            std::string_view condition;
            const bool holds = !TagCondition(tag, condition) || properties.Holds(condition);
            if (isGroup) {
                inGroup = !empty;
                groupHolds = holds;
                continue;
            }
            if (!holds) continue;
            if (empty) {
                properties.Set(name, "");
                continue;
            }
            const auto end = line.find('<', close + 1);
            if (end != std::string_view::npos) properties.Set(name, line.substr(close + 1, end - close - 1));
        }
    }
    defines = WithoutEmptyItems(properties.Get("DCC_Define"));
    searchPath = WithoutEmptyItems(properties.Get("DCC_UnitSearchPath"));
    unitAliases = WithoutEmptyItems(properties.Get("DCC_UnitAlias"));
    defaultNamespace = properties.Get("DCC_DefaultNamespace");
    for (const auto& [element, letter] : DprojSwitchElements) SetDprojSwitch(switches, letter, properties.Get(element));
}

void ReadDprojOptions(const std::string& fileName, TTargetVersion target, TStringList& switches,
                      std::string& searchPath, std::string& unitAliases, std::string& defines,
                      std::string& defaultNamespace) {
    const TXmlFileSimpleReader xml(fileName);
    std::string config = xml.ReadValue("Configuration Condition=", "");
    if (!config.empty()) {
        ReadConfigurationDproj(xml, config, switches, searchPath, unitAliases, defines, defaultNamespace);
        return;
    }
    config = xml.ReadValue("Config Condition=", "");
    if (!config.empty())
        ReadKeyedDproj(xml, config, target, switches, searchPath, unitAliases, defines, defaultNamespace);
}

}  // namespace

bool ReadIdeProjectOptions(std::string_view mainFile, TTargetVersion target, TStringList& switches,
                           std::string& searchPath, std::string& unitAliases, std::string& defines,
                           std::string& namespaces, std::string& defaultNamespace) {
    const std::string ext = IdeProjectOptionsExtension(target);
    if (ext.empty() || !EndsWithText(mainFile, ".dpr")) return false;
    TPathKind kind = TPathKind::pkNone;
    const std::string fileName = FindPathNoCase(ChangeFileExt(mainFile, ext), &kind);
    if (fileName.empty() || kind != TPathKind::pkFile) return false;
    try {
        if (target <= 7) {
            ReadIniOptions(fileName, target, switches, searchPath, unitAliases, defines);
        } else if (target <= 12) {
            ReadBdsprojOptions(fileName, switches, searchPath, unitAliases, defines, namespaces, defaultNamespace);
        } else {
            ReadDprojOptions(fileName, target, switches, searchPath, unitAliases, defines, defaultNamespace);
        }
        return true;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

std::string IdeLibraryKey(TTargetVersion target) {
    static constexpr std::string_view keys[] = {
        "Software\\Borland\\Delphi\\2.0\\Library",       "Software\\Borland\\Delphi\\3.0\\Library",
        "Software\\Borland\\Delphi\\4.0\\Library",       "Software\\Borland\\Delphi\\5.0\\Library",
        "Software\\Borland\\Delphi\\6.0\\Library",       "Software\\Borland\\Delphi\\7.0\\Library",
        "Software\\Borland\\BDS\\2.0\\Library",          "Software\\Borland\\BDS\\3.0\\Library",
        "Software\\Borland\\BDS\\3.0\\Library .NET",     "Software\\Borland\\BDS\\4.0\\Library",
        "Software\\Borland\\BDS\\4.0\\Library .NET",     "Software\\Borland\\BDS\\5.0\\Library",
        "Software\\Borland\\BDS\\5.0\\Library .NET",     "Software\\CodeGear\\BDS\\6.0\\Library",
        "Software\\CodeGear\\BDS\\7.0\\Library",         "Software\\Embarcadero\\BDS\\8.0\\Library",
        "Software\\Embarcadero\\BDS\\9.0\\Library\\Win32", "Software\\Embarcadero\\BDS\\9.0\\Library\\Win64",
        "Software\\Embarcadero\\BDS\\9.0\\Library\\OSX32", "Software\\Embarcadero\\BDS\\10.0\\Library\\Win32",
        "Software\\Embarcadero\\BDS\\10.0\\Library\\Win64", "Software\\Embarcadero\\BDS\\10.0\\Library\\OSX32",
    };
    if (target < 2 || target > 23) return {};
    return std::string(keys[target - 2]);
}

namespace {

void PrependLibraryValue(TTargetVersion target, std::string_view name, std::string& path) {
    const std::string key = IdeLibraryKey(target);
    if (key.empty()) return;
    const std::string value = ReadUserRegistryString(key, name);
    if (!value.empty()) path = MapWineDrives(value) + ";" + path;
}

}  // namespace

void AddBrowsingPath(TTargetVersion target, std::string& path) { PrependLibraryValue(target, "Browsing Path", path); }

void AddLibraryPath(TTargetVersion target, std::string& path) {
    PrependLibraryValue(target, target <= 3 ? "SearchPath" : "Search Path", path);
}

}  // namespace vordin
