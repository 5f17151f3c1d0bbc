/*
 * Pins how a compiler version index maps to a name, a registry key and IDE settings, and how path
 * macros and numeric expressions are evaluated. The catalogue test gives the full index table; the
 * numbers used later, such as 17 or 3, are its rows. The IdeRegistry fixture writes a registry
 * export to a temporary folder and names it in an environment variable, so the root folder,
 * variable and macro lookups get their data from that file.
 */
#include "support/BUtils.h"

#include <gtest/gtest.h>

#include "VersionInfo.h"
#include "common/TempFolder.h"
#include "platform/ConstExpr.h"

namespace vordin {
namespace {

TEST(BUtils, TargetCatalogue) {
    // The row position is the version index, so rows must stay in order. Too many rows would not
    // compile, but too few would leave null pointers at the end. Platforms of one IDE share a key:
    // 18, 19 and 20 all give BDS\9.0.
    const struct {
        const char* name;
        const char* key;
    } table[TargetVersionCount] = {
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
    };
    for (int v = 0; v < TargetVersionCount; ++v) {
        EXPECT_EQ(GetCompilerVersionName(v), table[v].name) << v;
        EXPECT_EQ(GetIdeRegistryKey(v), table[v].key) << v;
    }
    // One below the first index, one past the last (24 rows, 0 to 23) and one far off.
    for (int v : {-1, 24, 1000}) {
        EXPECT_EQ(GetCompilerVersionName(v), "<Unknown>");
        EXPECT_EQ(GetIdeRegistryKey(v), "");
    }
}

class IdeRegistry : public ::testing::Test {
protected:
    // Must stay the first member: the ones below use its path in their initialisers, and members
    // are built in order of declaration.
    test::TTempFolder Tmp;
    test::TScopedEnv Home{"HOME", Tmp.Path()};
    test::TScopedEnv Named{"VORDIN_REGISTRY", Tmp / "user.reg"};
    // No value here, because macros also look at the process environment: a BDS variable set
    // outside would resolve $(BDS) where "Not found" is expected.
    test::TScopedEnv Bds{"BDS", std::nullopt};
    // The export has no entry of this name, so only the environment can resolve it.
    test::TScopedEnv Process{"VORDIN_TEST_MACRO", "/from/process"};
    void SetUp() override {
        // Backslashes are escaped for C++ and again for the export: four in a row here are one in
        // the value. The RootDir directly under HKEY_CURRENT_USER is a trap for versions whose key
        // is empty.
        Tmp.Write("user.reg",
                  "Windows Registry Editor Version 5.00\n"
                  "[HKEY_CURRENT_USER]\n\"RootDir\"=\"C:\\\\AtTheRoot\"\n"
                  "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0]\n\"RootDir\"=\"C:\\\\IDE\\\\\"\n"
                  "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0\\Environment Variables]\n"
                  "\"MyLib\"=\"D:\\\\lib\"\n\"Nested\"=\"$(MyLib)\"\n\"Casey\"=\"$(casey)\"\n"
                  "[HKEY_CURRENT_USER\\Software\\Borland\\BDS\\3.0]\n\"RootDir\"=\"C:\\\\BDS3\"\n"
                  "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\9.0]\n\"RootDir\"=\"C:\\\\XE2\\\\\\\\\"\n");
    }
};

TEST_F(IdeRegistry, RootDirAndEnvironmentVariables) {
    EXPECT_EQ(GetIdeRootDir(17), "C:\\IDE");
    // An empty key must give an empty result, not the RootDir stored at the root.
    EXPECT_EQ(GetIdeRootDir(3), "");
    EXPECT_EQ(GetIdeRootDir(-1), "");
    EXPECT_EQ(GetIdeRootDir(9), "C:\\BDS3");
    EXPECT_EQ(GetIdeRootDir(10), "C:\\BDS3");
    for (int v : {18, 19, 20}) EXPECT_EQ(GetIdeRootDir(v), "C:\\XE2\\") << v;  // one "\" removed
    EXPECT_EQ(GetIdeRootDir(21), "");
    EXPECT_EQ(GetIdeEnvironmentVariable("MYLIB", 17), "D:\\lib");
    // Version 18 has a key but no variables of its own; those of version 17 are not borrowed.
    EXPECT_EQ(GetIdeEnvironmentVariable("MyLib", 18), "");
    // A missing file, garbage and a folder in place of the file all give empty strings, not
    // exceptions.
    for (const std::string& file : {Tmp / "missing.reg", Tmp.Write("bad.reg", "\x01\x02garbage\n[x"), Tmp.Path()}) {
        test::TScopedEnv other("VORDIN_REGISTRY", file);
        EXPECT_EQ(GetIdeRootDir(17), "") << file;
        EXPECT_EQ(GetIdeEnvironmentVariable("MyLib", 17), "") << file;
    }
}

TEST_F(IdeRegistry, MacroExpansion) {
    // Expansion makes one pass: $(Nested) becomes $(MyLib) and stays that way. Unknown macros
    // remain in the text and are logged, while an empty $() vanishes without a log line.
    const struct {
        const char* path;
        int version;
        const char* expanded;
        std::vector<std::string> log;
    } cases[] = {
        {"$(BDS)\\lib", 17, "C:\\IDE\\lib", {"$(BDS)=C:\\IDE"}},
        {"$(delphi)\\lib;$(MyLib)", 17, "C:\\IDE\\lib;D:\\lib", {"$(delphi)=C:\\IDE", "$(MyLib)=D:\\lib"}},
        {"$(NOSUCH)\\x", 17, "$(NOSUCH)\\x", {"Not found: $(NOSUCH)"}},
        {"C:\\Program Files (x86)\\$(BDS)", 17, "C:\\Program Files (x86)\\C:\\IDE", {"$(BDS)=C:\\IDE"}},
        {"a$(b", 17, "a$(b", {}},
        {"a$()b", 17, "ab", {}},
        {"$(Nested)", 17, "$(MyLib)", {"$(Nested)=$(MyLib)"}},
        {"$(BDS)", 3, "$(BDS)", {"Not found: $(BDS)"}},
        {"$(VORDIN_TEST_MACRO)/x", 3, "/from/process/x", {"$(VORDIN_TEST_MACRO)=/from/process"}},
        {"no macros", 17, "no macros", {}},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        TStringList log;
        ExpandPathMacros(path, c.version, &log);
        EXPECT_EQ(path, c.expanded) << c.path;
        EXPECT_EQ(log.Texts(), c.log) << c.path;
        // The first call changed the path in place, so it is set back before the run without a
        // log.
        path = c.path;
        ExpandPathMacros(path, c.version, nullptr);
        EXPECT_EQ(path, c.expanded) << c.path;
    }
}

TEST_F(IdeRegistry, ListExpansionKeepsChangesOfCaseAlone) {
    // $(CASEY) has the value $(casey), which differs from the item in case alone, so the item
    // stays as it was.
    TStringList list{"$(BDS)\\lib", "$(CASEY)", "plain"};
    ExpandPathMacrosInList(list, 17);
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"C:\\IDE\\lib", "$(CASEY)", "plain"}));
}

TEST(BUtils, VersionTexts) {
    EXPECT_EQ(GetExeVersion(), build::VersionText);
    EXPECT_FALSE(GetExeVersion().empty());
    EXPECT_FALSE(GetExeCopyright().empty());
}

TEST(BUtils, IntegerExpressions) {
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range counts after
    // rounding, so 2147483647.4 fits while 2147483647.5 becomes 2147483648 and throws.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"0.49", 0}, {"7 div 2 * 2", 6},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"2147483647.4", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(EvaluateIntExpression(c.text), c.value) << c.text;
    for (const char* text : {"2147483648", "-2147483649", "1e20", "2147483647.5"}) {
        EXPECT_THROW(EvaluateIntExpression(text), ERangeError) << text;
    }
    EXPECT_THROW(EvaluateIntExpression("1 +"), EExpressionError);
    EXPECT_DOUBLE_EQ(EvaluateFloatExpression("1 / 4"), 0.25);
    EXPECT_THROW(EvaluateFloatExpression("(1"), EExpressionError);
}

}  // namespace
}  // namespace vordin
