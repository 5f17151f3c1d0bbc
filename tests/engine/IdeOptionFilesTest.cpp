/*
 * Checks how a project's IDE option file and the IDE's registry values become compiler switches,
 * search paths, defines, aliases and namespaces. Option files are written or copied into a
 * temporary folder and read through ReadOptions, which starts from known caller values, so that a
 * value left alone can be told from one that was emptied. The target number picks the extension of
 * the option file and with it the format. The library path tests first point environment variables
 * at a registry file, then put the registry's paths in front of a given path and expand the macros
 * in the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/Corpora.h"
#include "common/TempFolder.h"
#include "PFile.h"
#include "PIdeOpt.h"
#include "platform/PathNames.h"
#include "support/BUtils.h"
#include "support/GSList.h"

using namespace vordin;
using vordin::test::SharedCorporaFolder;
using vordin::test::TScopedEnv;
using vordin::test::TTempFolder;

namespace {

// The results of one read. The two namespace fields start with the caller's values instead of
// empty ones: a test that expects "Caller.Scope" proves the reader left the field alone, and one
// that expects "" proves it was cleared.
struct TOptionResults {
    bool Read = false;
    TStringList Switches;
    std::string SearchPath, UnitAliases, Defines;
    std::string Namespaces = "Caller.Scope";
    std::string DefaultNamespace = "Caller";
};

// Runs one read on fresh results. The switches given are copied into the results first, because
// the reader merges the file's switches into the list it gets; the caller's own list stays as it
// was and can serve several reads.
TOptionResults ReadOptions(const std::string& mainFile, TTargetVersion target, const TStringList& switches = {}) {
    TOptionResults r;
    r.Switches = switches;
    r.Read = ReadIdeProjectOptions(mainFile, target, r.Switches, r.SearchPath, r.UnitAliases, r.Defines,
                                   r.Namespaces, r.DefaultNamespace);
    return r;
}

// The folder's path as a Windows project would name it: drive, backslashes.
std::string WindowsPath(const std::string& path) {
    // "/tmp/x" becomes "C:\tmp\x"; the path is absolute, so the drive can simply go in front.
    std::string out = "C:" + path;
    for (auto& c : out)
        if (c == '/') c = '\\';
    return out;
}

// Builds a value of 3739 characters: 120 folders of 30 to 32 characters each, semicolon included,
// then "..\Shared" without a closing semicolon.
std::string LongSearchPath() {
    std::string path;
    for (int i = 0; i < 120; ++i) path += "C:\\Components\\Package" + std::to_string(i) + "\\Source;";
    return path + "..\\Shared";
}

// Shared by the .dof and .opt tests, so both targets read the same text and differ only in what
// they take from it. "D=" is left blank on purpose of the test: it must give no switch at all,
// neither D+ nor D-.
const std::string DofText =
    "[FileVersion]\r\nVersion=7.0\r\n[Compiler]\r\nA=8\r\nB=0\r\nC=1\r\nD=\r\nH=1\r\nM=0\r\nY=2\r\n"
    "ShowHints=1\r\nShowWarnings=0\r\nUnitAliases=WinTypes=Windows;WinProcs=Windows\r\n"
    "[Directories]\r\nOutputDir=..\\bin\r\nSearchPath=" +
    LongSearchPath() + "\r\nConditionals=DEBUG;TRACE\r\n";

}  // namespace

// The array index is the target number. Targets 0 and 14 have no option file and expect an empty
// extension; 14 lies between two .dproj targets, so a plain range check would get it wrong.
TEST(IdeOptionFiles, ExtensionsByTarget) {
    const char* expected[24] = {"",         "",         ".dof",     ".dof",     ".dof",   ".dof",
                                ".dof",     ".dof",     ".bdsproj", ".bdsproj", ".bdsproj", ".bdsproj",
                                ".bdsproj", ".dproj",   "",         ".dproj",   ".dproj", ".dproj",
                                ".dproj",   ".dproj",   ".dproj",   ".dproj",   ".dproj", ".dproj"};
    // Fills the one entry that the list above leaves empty although its target has an extension.
    expected[1] = ".opt";
    for (int target = 0; target < 24; ++target) EXPECT_EQ(IdeProjectOptionsExtension(target), expected[target]);
    // 24 is one past the last target and -1 lies below the first; both must give an empty text and
    // not read outside a table.
    EXPECT_EQ(IdeProjectOptionsExtension(24), "");
    EXPECT_EQ(IdeProjectOptionsExtension(-1), "");
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\Proj.dpr", ".dof"), "C:\\a.b\\Proj.dof");
    // Without an extension in the file name the new one is appended. The dot in the folder name
    // "a.b" must not count as the start of an extension, or the result would be "C:\a.dof".
    EXPECT_EQ(ChangeFileExt("C:\\a.b\\Proj", ".dof"), "C:\\a.b\\Proj.dof");
    EXPECT_EQ(ChangeFileExt("../x.y/Proj", ".res"), "../x.y/Proj.res");
}

TEST(IdeOptionFiles, DofWithWindowsPathsAndLongValues) {
    TTempFolder dir;
    dir.Write("Proj.dpr", "program Proj;");
    dir.Write("proj.DOF", DofText);
    // The main file as a Windows project names it; the option file is found whatever its letter case.
    const auto r = ReadOptions(WindowsPath(dir / "PROJ.DPR"), 7);
    ASSERT_TRUE(r.Read);
    // 0 and 1 become - and +, while A=8 and Y=2 keep their digit. The blank D is left out, and the
    // hints and warnings follow as whole words.
    EXPECT_EQ(StringsToSemicolonText(r.Switches), "A8;B-;C+;H+;M-;Y2;HINTS+;WARNINGS-");
    EXPECT_EQ(r.SearchPath, LongSearchPath());  // read whole, as written
    // Guards the comparison above: it shows that the test value really is longer than 2047
    // characters, so a reader with a line buffer of that size would fail here.
    EXPECT_GT(r.SearchPath.size(), 2047u);
    EXPECT_EQ(r.Defines, "DEBUG;TRACE");
    EXPECT_EQ(r.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
    // The text has no namespace keys, and this format leaves the caller's values alone; a .bdsproj
    // without them clears both.
    EXPECT_EQ(r.Namespaces, "Caller.Scope");
    EXPECT_EQ(r.DefaultNamespace, "Caller");

    // Delphi 1 reads an ".opt" without C, H, J, M, N, O, the hints, the warnings and the aliases.
    dir.Write("Proj.opt", DofText);
    // The folder now holds proj.DOF and Proj.opt side by side, and the target alone decides which
    // is read.
    const auto d1 = ReadOptions(dir / "Proj.dpr", 1);
    ASSERT_TRUE(d1.Read);
    EXPECT_EQ(StringsToSemicolonText(d1.Switches), "A8;B-;Y2");
    EXPECT_EQ(d1.UnitAliases, "");
    EXPECT_EQ(d1.Defines, "DEBUG;TRACE");
}

TEST(IdeOptionFiles, Bdsproj) {
    TTempFolder dir;
    // The main file stays empty: only its name and its presence matter here, as the options come
    // from the file beside it.
    const std::string main = dir.Write("App.dpr");
    dir.Write("App.bdsproj",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<BorlandProject>\r\n<Delphi.Personality>\r\n"
              "<Compiler>\r\n"
              "  <Compiler Name=\"A\">8</Compiler>\r\n"
              "  <Compiler Name=\"B\">0</Compiler>\r\n"
              "  <Compiler Name=\"H\">true</Compiler>\r\n"
              "  <Compiler Name=\"Y\">True</Compiler>\r\n"
              "  <Compiler Name=\"Z\">1</Compiler>\r\n"
              "  <Compiler Name=\"ShowHints\">True</Compiler>\r\n"
              "  <Compiler Name=\"ShowWarnings\">False</Compiler>\r\n"
              "  <Compiler Name=\"UnitAliases\">WinTypes=Borland.Vcl.Windows;WinProcs=Borland.Vcl.Windows</Compiler>\r\n"
              "  <Compiler Name=\"NamespacePrefix\">Borland.Vcl;Corp.Lib</Compiler>\r\n"
              "  <Compiler Name=\"DefaultNamespace\">Corp.App</Compiler>\r\n"
              "</Compiler>\r\n<Directories>\r\n"
              "  <Directories Name=\"SearchPath\">C:\\Lib\\Net;..\\Shared</Directories>\r\n"
              "  <Directories Name=\"Conditionals\">DEBUG;NET</Directories>\r\n"
              "</Directories>\r\n</Delphi.Personality>\r\n</BorlandProject>\r\n");
    const auto r = ReadOptions(main, 8);
    ASSERT_TRUE(r.Read);
    // "true", "True" and "1" all mean +, and "0" and "False" mean -, so letter case and number
    // form make no difference; A keeps its 8.
    EXPECT_EQ(StringsToSemicolonText(r.Switches), "A8;B-;H+;Y+;Z+;HINTS+;WARNINGS-");
    EXPECT_EQ(r.SearchPath, "C:\\Lib\\Net;..\\Shared");
    EXPECT_EQ(r.Defines, "DEBUG;NET");
    EXPECT_EQ(r.UnitAliases, "WinTypes=Borland.Vcl.Windows;WinProcs=Borland.Vcl.Windows");
    EXPECT_EQ(r.Namespaces, "Borland.Vcl;Corp.Lib");
    EXPECT_EQ(r.DefaultNamespace, "Corp.App");

    // Without those tags the run's unit scopes and default namespace are emptied.
    dir.Write("App.bdsproj", "<BorlandProject>\r\n<Compiler Name=\"R\">1</Compiler>\r\n</BorlandProject>\r\n");
    // Target 12 uses the same extension as target 8. The second Write replaced the whole file, so
    // R is the one switch left.
    const auto bare = ReadOptions(main, 12);
    ASSERT_TRUE(bare.Read);
    EXPECT_EQ(StringsToSemicolonText(bare.Switches), "R+");
    EXPECT_EQ(bare.Namespaces, "");
    EXPECT_EQ(bare.DefaultNamespace, "");
}

// The first group sets Release and AnyCPU as the defaults, and these choose one of the three
// conditional groups. The Debug group before it and the Release|Win32 group after it hold other
// defines, so reading either would show in the results.
TEST(IdeOptionFiles, DprojReadsTheActiveConfiguration) {
    TTempFolder dir;
    const std::string main = dir.Write("Tool.dpr");
    dir.Write("Tool.dproj",
              "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
              "  <PropertyGroup>\n"
              "    <Configuration Condition=\" '$(Configuration)' == '' \">Release</Configuration>\n"
              "    <Platform Condition=\" '$(Platform)' == '' \">AnyCPU</Platform>\n"
              "  </PropertyGroup>\n"
              "  <PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' \">\n"
              "    <DCC_Define>DEBUG</DCC_Define>\n"
              "    <DCC_RangeChecking>True</DCC_RangeChecking>\n"
              "  </PropertyGroup>\n"
              "  <PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'release|AnyCPU' \">\n"
              "    <DCC_Define>RELEASE;LOGGING</DCC_Define>\n"
              "    <DCC_UnitSearchPath>" + LongSearchPath() + "</DCC_UnitSearchPath>\n"
              "    <DCC_UnitAlias>WinTypes=Windows;WinProcs=Windows</DCC_UnitAlias>\n"
              "    <DCC_DefaultNamespace>Corp</DCC_DefaultNamespace>\n"
              "    <DCC_SymbolReferenceInfo>2</DCC_SymbolReferenceInfo>\n"
              "    <DCC_LongStrings>False</DCC_LongStrings>\n"
              "    <DCC_Optimize>false</DCC_Optimize>\n"
              "    <DCC_IOChecking>1</DCC_IOChecking>\n"
              "    <DCC_TypedAtParameter>true</DCC_TypedAtParameter>\n"
              "  </PropertyGroup>\n"
              "  <PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Release|Win32' \">\n"
              "    <DCC_Define>SECOND</DCC_Define>\n"
              "  </PropertyGroup>\n"
              "</Project>\n");
    // These are the switches of a run before the project is read. HINTS ON shares its first letter
    // with H+, so replacing by first letter alone would destroy it.
    TStringList defaults = {"A+", "H+", "HINTS ON", "I+", "O+", "R-", "YD"};
    defaults.Sorted = true;
    defaults.Duplicates = TDuplicates::dupIgnore;
    defaults.Sort();
    // The chosen group says 'release' in lower case while the default is "Release", so the match
    // must ignore letter case.
    const auto r = ReadOptions(main, 15, defaults);
    ASSERT_TRUE(r.Read);
    EXPECT_EQ(r.Defines, "RELEASE;LOGGING");
    EXPECT_EQ(r.SearchPath, LongSearchPath());
    EXPECT_EQ(r.UnitAliases, "WinTypes=Windows;WinProcs=Windows");
    EXPECT_EQ(r.DefaultNamespace, "Corp");
    EXPECT_EQ(r.Namespaces, "Caller.Scope");
    // Same letters replaced, new letters added; the list stays sorted.
    EXPECT_EQ(StringsToSemicolonText(r.Switches), "A+;H-;HINTS ON;I+;O-;R-;T+;Y2");
}

TEST(IdeOptionFiles, DprojWithoutMatchingGroupOrConfiguration) {
    TTempFolder dir;
    const std::string main = dir.Write("Tool.dpr");
    // The form of later IDEs ('$(Config)'=='Debug') has no group in the form "== 'name|".
    dir.Write("Tool.dproj",
              "<Project>\n<PropertyGroup>\n<Configuration Condition=\" '$(Config)'=='' \">Debug</Configuration>\n"
              "</PropertyGroup>\n<PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_1)'!=''\">\n"
              "<DCC_Define>DEBUG</DCC_Define>\n</PropertyGroup>\n</Project>\n");
    // Read tells that the file could be read, not that a group applied: no define is taken and the
    // caller's YD stays.
    const auto r = ReadOptions(main, 21, {"YD"});
    EXPECT_TRUE(r.Read);
    EXPECT_EQ(r.Defines, "");
    EXPECT_EQ(StringsToSemicolonText(r.Switches), "YD");

    dir.Write("Tool.dproj", "<Project>\n<PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == "
                            "'Debug|AnyCPU' \">\n<DCC_Define>DEBUG</DCC_Define>\n</PropertyGroup>\n</Project>\n");
    // This group has the right form, but no element names a configuration, so nothing selects it;
    // the reader must not fall back on the first group it meets.
    const auto noConfig = ReadOptions(main, 21);
    EXPECT_TRUE(noConfig.Read);
    EXPECT_EQ(noConfig.Defines, "");
}

namespace {

// The form of Delphi 2009 and later: configurations switch keys on, keyed groups hold the values.
std::string KeyedDproj(const std::string& config) {
    // Puts config into the Config element of a fixed project. "Release" switches on Cfg_1, "Debug"
    // Cfg_2, and "Debug Trace" both Cfg_3 and Cfg_2. The later groups test these keys and extend
    // the value so far by naming it, so the place of $(DCC_Define) decides whether a define goes
    // before or after the earlier ones. The file starts with a byte order mark and a tab, which
    // must not hide the root element, and the ITEM define sits outside a property group, where it
    // must not be read.
    return "\xEF\xBB\xBF\t<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
           "<PropertyGroup>\r\n"
           "  <Base>True</Base>\r\n"
           "  <Config Condition=\"'$(Config)'==''\">" + config + "</Config>\r\n"
           "  <Platform Condition=\"'$(Platform)'==''\">OSX32</Platform>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Base' or '$(Base)'!=''\"><Base>true</Base></PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"('$(Platform)'=='Win64' and '$(Base)'=='true') or '$(Base_Win64)'!=''\">\r\n"
           "  <Base_Win64>true</Base_Win64>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Release' or '$(Cfg_1)'!=''\">\r\n"
           "  <Cfg_1>true</Cfg_1>\r\n  <CfgParent>Base</CfgParent>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Config)'=='Debug' or '$(Cfg_2)'!=''\">\r\n"
           "  <Cfg_2>true</Cfg_2>\r\n"
           "</PropertyGroup>\r\n"
           // A configuration inheriting from Debug switches Debug's key on too.
           "<PropertyGroup Condition=\"'$(Config)' == 'Debug Trace' Or '$(Cfg_3)' != ''\">\r\n"
           "  <Cfg_3>true</Cfg_3>\r\n  <CfgParent>Cfg_2</CfgParent>\r\n  <Cfg_2>true</Cfg_2>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Base)'!=''\">\r\n"
           "  <DCC_UnitSearchPath>..\\Source;$(MyLibs);$(DCC_UnitSearchPath)</DCC_UnitSearchPath>\r\n"
           "  <DCC_Define>BASE;$(DCC_Define)</DCC_Define>\r\n"
           "  <DCC_UnitAlias>WinTypes=Windows;$(DCC_UnitAlias)</DCC_UnitAlias>\r\n"
           "  <DCC_Namespace>System;Vcl;$(DCC_Namespace)</DCC_Namespace>\r\n"
           "  <DCC_DefaultNamespace>Corp</DCC_DefaultNamespace>\r\n"
           "  <DCC_Optimize>true</DCC_Optimize>\r\n"
           "  <DCC_RangeChecking>true</DCC_RangeChecking>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Base_Win64)'!=''\">\r\n"
           "  <DCC_UnitSearchPath>$(DCC_UnitSearchPath);..\\Lib64</DCC_UnitSearchPath>\r\n"
           "  <DCC_Define>WIN64ONLY;$(DCC_Define)</DCC_Define>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Cfg_1)'!=''\">\r\n"
           "  <DCC_Define>RELEASE;$(DCC_Define)</DCC_Define>\r\n"
           "  <DCC_DebugInformation>false</DCC_DebugInformation>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Cfg_2)'!=''\">\r\n"
           "  <DCC_Define>DEBUG;$(DCC_Define)</DCC_Define>\r\n"
           "  <DCC_Optimize>false</DCC_Optimize>\r\n"
           "  <DCC_UnitSearchPath>..\\Debug\\$(Platform);$(DCC_UnitSearchPath)</DCC_UnitSearchPath>\r\n"
           "</PropertyGroup>\r\n"
           "<PropertyGroup Condition=\"'$(Cfg_3)'!=''\">\r\n"
           "  <DCC_Define>$(DCC_Define);TRACE</DCC_Define>\r\n"
           "  <DCC_SymbolReferenceInfo>2</DCC_SymbolReferenceInfo>\r\n"
           "  <DCC_RangeChecking Condition=\"'$(Platform)'=='Win64'\">false</DCC_RangeChecking>\r\n"
           "  <DCC_DefaultNamespace/>\r\n"
           "</PropertyGroup>\r\n"
           "<ItemGroup>\r\n"
           "  <BuildConfiguration Include=\"Release\"><Key>Cfg_1</Key>"
           "<DCC_Define>ITEM</DCC_Define></BuildConfiguration>\r\n"
           "</ItemGroup>\r\n"
           "</Project>\r\n";
}

}  // namespace

// The groups apply in file order: base values, then those for Win64, then the configuration's own.
// Each row gives a configuration and a target with the values expected after all its groups.
TEST(IdeOptionFiles, DprojKeyedFormReadsBaseThenConfiguration) {
    TTempFolder dir;
    const std::string main = dir.Write("App.dpr");
    TStringList defaults = {"A+", "D+", "O+", "R-", "YD"};
    defaults.Sorted = true;
    defaults.Sort();
    // First row, step by step: the base gives BASE, Cfg_2 puts DEBUG in front and Cfg_3 appends
    // TRACE, hence "DEBUG;BASE;TRACE". For target 22 the Win64 group comes in after the base, so
    // WIN64ONLY lands between DEBUG and BASE. The row with "debug" shows that configuration names
    // match in any letter case.
    const struct {
        const char* config;
        int target;
        const char* defines;
        const char* searchPath;
        const char* switches;
        const char* defaultNamespace;
    } cases[] = {
        {"Debug Trace", 21, "DEBUG;BASE;TRACE", "..\\Debug\\Win32;..\\Source;$(MyLibs)", "A+;D+;O-;R+;Y2", ""},
        {"Debug Trace", 22, "DEBUG;WIN64ONLY;BASE;TRACE", "..\\Debug\\Win64;..\\Source;$(MyLibs);..\\Lib64",
         "A+;D+;O-;R-;Y2", ""},
        {"debug", 17, "DEBUG;BASE", "..\\Debug\\Win32;..\\Source;$(MyLibs)", "A+;D+;O-;R+;YD", "Corp"},
        {"Release", 18, "RELEASE;BASE", "..\\Source;$(MyLibs)", "A+;D-;O+;R+;YD", "Corp"},
        // A configuration without a group of its own reads only the base values.
        {"Profile", 23, "BASE", "..\\Source;$(MyLibs)", "A+;D+;O+;R+;YD", "Corp"},
    };
    for (const auto& c : cases) {
        // The file is written anew for each row, so no values of the row before remain.
        dir.Write("App.dproj", KeyedDproj(c.config));
        const auto r = ReadOptions(main, c.target, defaults);
        ASSERT_TRUE(r.Read) << c.config;
        EXPECT_EQ(r.Defines, c.defines) << c.config << " " << c.target;
        // The file names OSX32 as its platform, yet $(Platform) becomes Win32 or Win64 after the
        // target. $(MyLibs) is no property of the file and stays as written, while the reference
        // to the still empty search path vanishes together with its semicolon.
        EXPECT_EQ(r.SearchPath, c.searchPath) << c.config << " " << c.target;
        EXPECT_EQ(r.UnitAliases, "WinTypes=Windows") << c.config;
        // Later groups win: the base turns O on and Cfg_2 turns it off again. R- appears for
        // target 22 alone, because that element has a Win64 condition of its own. A+ is in no
        // group and comes through from the defaults.
        EXPECT_EQ(StringsToSemicolonText(r.Switches), c.switches) << c.config << " " << c.target;
        // The empty element in Cfg_3 clears the "Corp" of the base group, so an empty value counts
        // as a value here.
        EXPECT_EQ(r.DefaultNamespace, c.defaultNamespace) << c.config;
        // The base group does set DCC_Namespace, but for a .dproj the caller's unit scopes stay.
        EXPECT_EQ(r.Namespaces, "Caller.Scope") << c.config;
    }
}

TEST(IdeOptionFiles, DprojsOfDUnitXForXE2AndXE3) {
    const std::string corpora = SharedCorporaFolder();
    // Skipping leaves the test at once, so the copies below run only when the folder exists.
    if (corpora.empty()) GTEST_SKIP() << "no shared corpora folder";
    TTempFolder dir;
    // The file as it lies beside its project, copied beside a main file of the same name.
    const std::string main = dir.Write("DUnitXTest_XE2.dpr");
    std::filesystem::copy_file(corpora + "/DUnitX/Tests/DUnitXTest_XE2.dproj", dir / "DUnitXTest_XE2.dproj");
    // All three targets count as Win32 and must give the same values.
    for (const int target : {17, 18, 21}) {
        const auto r = ReadOptions(main, target, {"YD"});
        ASSERT_TRUE(r.Read);
        EXPECT_EQ(r.SearchPath, "..\\Source;$(DelphiMocks)") << target;
        EXPECT_EQ(r.Defines, "DUNITXDEBUG;DEBUG") << target;  // the Debug configuration, then its Win32 group
        EXPECT_EQ(r.UnitAliases, "");
        EXPECT_EQ(StringsToSemicolonText(r.Switches), "YD");  // Release's switches are not read
    }
    // Without the Win32 group DUNITXDEBUG is gone, and DEBUG of the configuration remains.
    const auto win64 = ReadOptions(main, 22);
    EXPECT_EQ(win64.Defines, "DEBUG");
    EXPECT_EQ(win64.SearchPath, "..\\Source;$(DelphiMocks)");

    // The XE3 file keeps a folder in its Win32 base group and names its own properties in values.
    const std::string xe3 = dir.Write("DUnitXTest_XE3.dpr");
    std::filesystem::copy_file(corpora + "/DUnitX/Tests/DUnitXTest_XE3.dproj", dir / "DUnitXTest_XE3.dproj");
    const auto r = ReadOptions(xe3, 21);
    // The text stops before the platform's number, so the same pieces serve both targets, with
    // "32" or "64" between them. $(APPDATA) and $(DelphiMocks) are not resolved by this read and
    // stay in the result.
    const std::string mocks = "$(APPDATA)\\.dpm\\packages\\XE3\\Win";
    const std::string lib = "\\VSoft.DelphiMocks\\0.2.2\\lib;..\\Source;$(DelphiMocks)";
    EXPECT_EQ(r.SearchPath, "C:\\delphi\\DelphiMocks;" + mocks + "32" + lib);
    EXPECT_EQ(r.Defines, "DUNITXDEBUG;DEBUG");
    // For Win64 the folder "C:\delphi\DelphiMocks" is absent from the front, since it belongs to
    // the Win32 group.
    EXPECT_EQ(ReadOptions(xe3, 22).SearchPath, mocks + "64" + lib);
}

TEST(IdeOptionFiles, DprojKeyedFormWithBrokenConditions) {
    TTempFolder dir;
    const std::string main = dir.Write("Bad.dpr");
    // A parser that calls itself for each parenthesis without a limit would run out of stack on
    // this.
    const std::string deep(100000, '(');
    // The first entry is the one valid condition, and the check on the defines below relies on its
    // place. The others lack a quote, use a single =, call a function, end after "or", repeat
    // "and" or have unbalanced parentheses.
    const std::string conditions[] = {"'$(Base)'!=''", deep + "'$(Base)'!=''", "'$(Base)'!='", "'$(Base)' = ''",
                                      "Exists('$(Base)')", "'$(Base)'!='' or", "'$(Base)'!='' and and '1'=='1'",
                                      "'$(Base)'!=''))", "('$(Base)'!=''"};
    // The loop variable must be a reference: the check below compares its address with that of the
    // first entry, which a copy would never equal.
    for (const auto& condition : conditions) {
        dir.Write("Bad.dproj", "<Project>\n<PropertyGroup>\n<Base>True</Base>\n"
                               "<Config Condition=\"'$(Config)'==''\">Debug</Config>\n</PropertyGroup>\n"
                               "<PropertyGroup Condition=\"" + condition + "\">\n"
                               "<DCC_Define>BASE;$(DCC_Define)</DCC_Define>\n"
                               "<DCC_UnitSearchPath Condition=\"'$(Base\">..\\Src</DCC_UnitSearchPath>\n"
                               "<DCC_UnitAlias>A=B\n</DCC_UnitAlias>\n"
                               "</PropertyGroup>\n<PropertyGroup Condition=\"'$(Base)'!=''>\n"
                               "<DCC_Define Condition=\"\">X</DCC_Define>\n");
        // The file also breaks off inside its last group, whose condition has no closing quote;
        // the X in there must not replace BASE even when the first condition is valid.
        const auto r = ReadOptions(main, 21);
        EXPECT_TRUE(r.Read) << condition;
        // Only the well-formed condition holds; the element with a broken one and the value without
        // its closing tag on the line are not read.
        EXPECT_EQ(r.Defines, &condition == conditions ? "BASE" : "") << condition;
        EXPECT_EQ(r.SearchPath, "") << condition;
        EXPECT_EQ(r.UnitAliases, "") << condition;
    }
}

TEST(IdeOptionFiles, MalformedFilesNeverFail) {
    TTempFolder dir;
    const std::string main = dir.Write("Bad.dpr");
    // The length is passed because the text starts with a null byte, at which a string built from
    // the bare pointer would end at once and be empty.
    const std::string junk("\0\xff\xfe<PropertyGroup Condition=\x01\n\n[Compiler\r\nA=\0\x80=\r\n<<<>>>", 40);
    // The group matches the active configuration, but the text ends inside the value, before its
    // closing tag.
    const std::string truncated =
        "<Project>\n<PropertyGroup>\n<Configuration Condition=\" '$(Configuration)' == '' \">Debug</Configuration>\n"
        "</PropertyGroup>\n<PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' \">\n"
        "<DCC_Define>DEBUG;TR";
    // Each extension goes with a target that reads it; with another target the file would be
    // ignored and Read would be false.
    for (const auto& [ext, target] : {std::pair<const char*, int>{"dof", 5}, {"opt", 1}, {"bdsproj", 9}, {"dproj", 18}}) {
        dir.Write(std::string("Bad.") + ext, junk);
        EXPECT_TRUE(ReadOptions(main, target).Read) << ext;
        dir.Write(std::string("Bad.") + ext, truncated);
        const auto r = ReadOptions(main, target);
        EXPECT_TRUE(r.Read) << ext;
        // A value cut short must be dropped whole: "DEBUG;TR" would define a symbol that the
        // project does not have.
        EXPECT_EQ(r.Defines, "") << ext;
        dir.Write(std::string("Bad.") + ext, "");
        // An empty file still counts as read; it just holds no values.
        EXPECT_TRUE(ReadOptions(main, target).Read) << ext;
    }
    // A folder of the option file's name cannot be read.
    const std::string other = dir.Write("Dir.dpr");
    dir.Folder("Dir.dproj");
    // Target 15 looks for Dir.dproj, and the name does exist, so a check for the name alone would
    // not be enough.
    EXPECT_FALSE(ReadOptions(other, 15).Read);
}

TEST(IdeOptionFiles, NothingIsReadWithoutAFileOfTheTarget) {
    TTempFolder dir;
    const std::string main = dir.Write("P.dpr");
    // A target without an extension would turn "P.dpr" into plain "P". This file has valid
    // content, so Read would become true if the reader tried that name.
    dir.Write("P", "[Compiler]\r\nA=1\r\n");
    dir.Write("P.dproj", "<Configuration Condition=\"x\">Debug</Configuration>\n");
    dir.Write("P.dof", DofText);
    dir.Write("Pkg.dpk");
    dir.Write("Pkg.dof", DofText);
    EXPECT_FALSE(ReadOptions(main, 14).Read);  // Delphi 2007 (.NET) has none
    EXPECT_FALSE(ReadOptions(main, 0).Read);
    EXPECT_FALSE(ReadOptions(main, 24).Read);
    // The .dof and .dproj beside the program do not stand in for the format that target 9 expects.
    EXPECT_FALSE(ReadOptions(main, 9).Read);  // no .bdsproj
    EXPECT_FALSE(ReadOptions(dir / "Pkg.dpk", 7).Read);  // only beside a program file
    // Here neither the main file nor an option file exists, and the answer is still a plain false.
    EXPECT_FALSE(ReadOptions(dir / "Missing.dpr", 7).Read);
    // A failed read must also leave the caller's values as they were.
    auto r = ReadOptions(main, 14);
    EXPECT_TRUE(r.Switches.Empty());
    EXPECT_EQ(r.Namespaces, "Caller.Scope");
}

TEST(IdeLibraryPaths, RegistryValuesWithMacros) {
    TTempFolder dir;
    // Backslashes are doubled twice, once for C++ and once for the registry format, so four of
    // them here mean one in the value. The 3.0 key holds both spellings of the value name, and the
    // text "wrong" would show up if the newer one were read for target 3.
    const std::string reg = dir.Write(
        "user.reg",
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0]\r\n"
        "\"RootDir\"=\"C:\\\\Program Files\\\\Borland\\\\Delphi7\\\\\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Library]\r\n"
        "\"Search Path\"=\"$(DELPHI)\\\\Lib;$(DELPHI)\\\\Bin\"\r\n"
        "\"Browsing Path\"=\"$(DELPHI)\\\\Source\\\\Rtl;$(MYLIB)\\\\src\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Environment Variables]\r\n"
        "\"MYLIB\"=\"D:\\\\My Lib\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\3.0\\Library]\r\n"
        "\"SearchPath\"=\"C:\\\\D3\\\\Lib\"\r\n"
        "\"Search Path\"=\"wrong\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Borland\\BDS\\3.0\\Library .NET]\r\n"
        "\"Search Path\"=\"C:\\\\Net\"\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\10.0\\Library\\Win64]\r\n"
        "\"Search Path\"=\"C:\\\\XE3\\\\Win64\"\r\n");
    // The file must be written before this line names it, and every lookup below reads from it.
    TScopedEnv env("VORDIN_REGISTRY", reg);

    std::string path = "..\\Mine";
    // Each call puts its folders in front of the path. With the browsing path added first and the
    // library path second, the library folders are searched first, then the sources, and the
    // caller's "..\Mine" last.
    AddBrowsingPath(7, path);
    AddLibraryPath(7, path);
    EXPECT_EQ(path, "$(DELPHI)\\Lib;$(DELPHI)\\Bin;$(DELPHI)\\Source\\Rtl;$(MYLIB)\\src;..\\Mine");
    TStringList log;
    // DELPHI comes from RootDir and MYLIB from the Environment Variables key. RootDir ends in a
    // backslash and the macro is followed by another, yet the result has just one between the
    // folders.
    ExpandPathMacros(path, 7, &log);
    EXPECT_EQ(path,
              "C:\\Program Files\\Borland\\Delphi7\\Lib;C:\\Program Files\\Borland\\Delphi7\\Bin;"
              "C:\\Program Files\\Borland\\Delphi7\\Source\\Rtl;D:\\My Lib\\src;..\\Mine");

    // A project's option file and the IDE's paths together, as a run combines them.
    const std::string main = dir.Write("Proj.dpr");
    dir.Write("Proj.dof", "[Directories]\r\nSearchPath=$(DELPHI)\\Source\\Vcl;..\\Common\r\n"
                          "Conditionals=RELEASE\r\n[Compiler]\r\nUnitAliases=WinTypes=Windows\r\n");
    auto r = ReadOptions(main, 7);
    ASSERT_TRUE(r.Read);
    // The project's folders come before the extra one, and the library path then goes in front of
    // both. The macros are expanded last, so those from the project file and those from the
    // registry are resolved in one pass.
    std::string searchDirs = r.SearchPath + ";D:\\Mine";
    AddLibraryPath(7, searchDirs);
    ExpandPathMacros(searchDirs, 7, nullptr);
    EXPECT_EQ(searchDirs,
              "C:\\Program Files\\Borland\\Delphi7\\Lib;C:\\Program Files\\Borland\\Delphi7\\Bin;"
              "C:\\Program Files\\Borland\\Delphi7\\Source\\Vcl;..\\Common;D:\\Mine");
    EXPECT_EQ(r.Defines, "RELEASE");
    EXPECT_EQ(r.UnitAliases, "WinTypes=Windows");

    // The library texts end in a semicolon because the folders are put in front of an empty path.
    // Target 9 stays empty although target 10 finds its folders, and 21 although 22 does: a key
    // for one platform does not serve the other.
    const struct {
        int target;
        const char* browsing;
        const char* library;
    } cases[] = {
        {3, "", "C:\\D3\\Lib;"},   // "SearchPath" below Delphi 4
        {10, "", "C:\\Net;"},      // the .NET key
        {9, "", ""},
        {22, "", "C:\\XE3\\Win64;"},
        {21, "", ""},
        {1, "", ""},
        {0, "", ""},
        {30, "", ""},
    };
    for (const auto& c : cases) {
        std::string browsing, library;
        AddBrowsingPath(c.target, browsing);
        AddLibraryPath(c.target, library);
        EXPECT_EQ(browsing, c.browsing) << c.target;
        EXPECT_EQ(library, c.library) << c.target;
    }
    // The key holds the IDE's own version, not the target number. From the later targets on, the
    // platform is its last part: 23 shares version 10.0 with 22 but ends in OSX32.
    EXPECT_EQ(IdeLibraryKey(2), "Software\\Borland\\Delphi\\2.0\\Library");
    EXPECT_EQ(IdeLibraryKey(14), "Software\\Borland\\BDS\\5.0\\Library .NET");
    EXPECT_EQ(IdeLibraryKey(20), "Software\\Embarcadero\\BDS\\9.0\\Library\\OSX32");
    EXPECT_EQ(IdeLibraryKey(23), "Software\\Embarcadero\\BDS\\10.0\\Library\\OSX32");
    // Target 1 has no key, which agrees with its empty row in the table above.
    EXPECT_EQ(IdeLibraryKey(1), "");

    // Without a registry file nothing changes.
    TScopedEnv none("VORDIN_REGISTRY", dir / "missing.reg");
    path = "x";
    AddLibraryPath(7, path);
    EXPECT_EQ(path, "x");
}

TEST(IdeLibraryPaths, DelphiUnderWineGivesItsLibraryFolders) {
    TTempFolder home;
    const std::string pfx = home / "wine";
    const std::string studio = "drive_c/Program Files/Embarcadero/RAD Studio/10.0";
    // The folders are made in lower case while the registry below writes "lib\Win32\Release" and
    // "SOURCE\RTL", so on a file system that tells letter case apart only a search that ignores it
    // can find them.
    home.Folder("wine/" + studio + "/lib/win32/release");
    home.Folder("wine/" + studio + "/source/rtl");
    home.Folder("wine/drive_c/Components/Src");
    home.Folder("wine/dosdevices");
    // The link's target is relative to the folder that holds the link, so "../drive_c" leads from
    // dosdevices back to the prefix.
    std::filesystem::create_directory_symlink("../drive_c", pfx + "/dosdevices/c:");
    home.Write("wine/user.reg",
               "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win32\n\n"
               "[Software\\\\Embarcadero\\\\BDS\\\\10.0] 1600000000\n"
               "\"RootDir\"=\"C:\\\\Program Files\\\\Embarcadero\\\\RAD Studio\\\\10.0\\\\\"\n\n"
               "[Software\\\\Embarcadero\\\\BDS\\\\10.0\\\\Library\\\\Win32] 1600000000\n"
               "\"Search Path\"=\"$(BDS)\\\\lib\\\\Win32\\\\Release;c:\\\\components\\\\src;D:\\\\Other\"\n"
               "\"Browsing Path\"=\"$(BDS)\\\\SOURCE\\\\RTL\"\n");
    // The variable has to be unset, not just empty, so that the registry is looked for through
    // WINEPREFIX.
    TScopedEnv named("VORDIN_REGISTRY", std::nullopt);
    TScopedEnv prefix("WINEPREFIX", pfx);
    ClearFolderCache();
    std::string path = "..\\Mine";
    AddBrowsingPath(21, path);
    AddLibraryPath(21, path);
    ExpandPathMacros(path, 21, nullptr);
    const std::string c = pfx + "/dosdevices/c:";
    // Only the drive is replaced by its link in the prefix; the rest keeps the backslashes and
    // letter case of the registry.
    const std::string studioPath = c + "\\Program Files\\Embarcadero\\RAD Studio\\10.0";
    // The order is again library, browsing, own folder. "c:" in lower case is mapped like "C:",
    // while "D:\Other" stays as it is, since the prefix has no link for that drive.
    EXPECT_EQ(path, studioPath + "\\lib\\Win32\\Release;" + c + "\\components\\src;D:\\Other;" + studioPath +
                        "\\SOURCE\\RTL;..\\Mine");
    // Every folder on drive C: is found, whatever the letter case the registry gives; D: has no folder.
    TStringList folders;
    SemicolonTextToStrings(path, folders);
    // Index 2 is "D:\Other", the one folder expected to be missing. The loop stops before index 4,
    // the relative "..\Mine", which has no fixed place on disk.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(FolderExistsNoCase(folders[i]), i != 2) << folders[i];
}
