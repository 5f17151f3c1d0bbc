#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunOptions.h"
#include "common/TempFolder.h"
#include "PCodDir.h"
#include "PCodElem.h"
#include "PManager.h"
#include "PNamspac.h"
#include "PObjPool.h"
#include "POptions.h"
#include "PPreDef.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "support/GErrors.h"
#include "support/GSList.h"
#include "support/GThread.h"

using namespace vordin;
using test::RunOptions;
using test::TScopedEnv;
using test::TTempFolder;

namespace {

// Reports of the handler go to a recording receiver; the stop flag starts and ends clear.
struct TShellScope {
    TShellScope() {
        StopRequested = false;
        SetShellMessages(&Shell);
    }
    ~TShellScope() {
        SetShellMessages(nullptr);
        StopRequested = false;
    }
    std::vector<std::string> Statuses() {
        Shell.Deliver();
        std::vector<std::string> out;
        for (const auto& m : Shell.Received)
            if (m.IsStatus) out.push_back(m.Text1 + m.Text2);
        return out;
    }
    TRecordingShellMessages Shell;
};

std::unique_ptr<TCodeHandler> MakeHandler(const std::string& projectFile, const TParserOptions& o) {
    return std::make_unique<TCodeHandler>(projectFile, o, false, "ZEBOFF", nullptr, nullptr, nullptr, nullptr);
}

std::vector<std::string> Items(const std::string& semicolonText) {
    TStringList list;
    SemicolonTextToStrings(semicolonText, list);
    return list.Texts();
}

std::vector<std::string> Marked(const TStringList& list) {
    std::vector<std::string> out;
    for (const auto& item : list.Items) out.push_back(item.Text + (item.Object == 1 ? "<+>" : ""));
    return out;
}

// A Delphi 7 IDE whose library paths are given with a macro and relative to the main folder.
const char* const Delphi7Registry =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0]\r\n"
    "\"RootDir\"=\"C:\\\\Delphi7\\\\\"\r\n\r\n"
    "[HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Library]\r\n"
    "\"Search Path\"=\"$(DELPHI)\\\\Lib;..\\\\COMMON\"\r\n"
    "\"Browsing Path\"=\"..\\\\Browse\\\\\"\r\n";

}  // namespace

TEST(CodeHandlerSetup, SearchFoldersMergedAbsoluteSortedWithoutDuplicates) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir.Write("user.reg", Delphi7Registry));
    dir.Write("proj/Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    dir.Write("proj/Main.dof",
              "[Directories]\r\nSearchPath=..\\Common;Units;$(DELPHI)\\Lib\r\nConditionals=FROMDOF;Shared\r\n"
              "[Compiler]\r\nUnitAliases=WinTypes=Windows\r\nA=0\r\nR=1\r\n");
    auto o = RunOptions("proj\\Main.dpr", 7);  // relative to the project file
    o.SearchDirs = "Z:\\Blib; C:\\Alib ;c:\\ALIB\\;;.;  Sub ;..\\proj\\Units";
    o.AppendDelphiBrowsingPath = true;
    o.AppendDelphiLibPath = true;
    o.Defines = "Mine;SHARED";
    o.UnitAliases = "WinProcs=Windows";
    o.ExcludedSearchDirs = "Old<+>;$(DELPHI)\\Demos; ;C:\\Tmp";
    o.IdExcludeDirs = "..\\Vendor<+>";
    o.Namespaces = "Vcl;System";
    o.DefaultNamespace = "Corp";
    auto h = MakeHandler(dir / "Proj.vdp", o);

    const std::string t = dir.Path();
    EXPECT_EQ(h->MainFile, t + "/proj/Main.dpr");
    // Main folder dropped (searched first anyway), relative folders against it, drives gone, sorted.
    EXPECT_EQ(Items(h->SearchDirs),
              (std::vector<std::string>{"/Alib", "/Blib", "/Delphi7/Lib", t + "/Browse", t + "/Common",
                                        t + "/proj/Sub", t + "/proj/Units"}));
    EXPECT_EQ(h->Defines, "FROMDOF;Mine;Shared");
    EXPECT_EQ(h->UnitAliases, "WinProcs=Windows;WinTypes=Windows");
    EXPECT_EQ(h->AliasNames->Texts(), (std::vector<std::string>{"winprocs", "wintypes"}));
    EXPECT_EQ(h->AliasTargets->Texts(), (std::vector<std::string>{"windows", "windows"}));
    // Below Delphi 2005 the option file's switches replace the user's.
    EXPECT_EQ(h->Switches->Texts(), (std::vector<std::string>{"A-", "R+"}));
    EXPECT_EQ(Marked(*h->ExcludedSearchFolders),
              (std::vector<std::string>{t + "/proj/Old<+>", "/Delphi7/Demos", "/Tmp"}));
    EXPECT_EQ(Marked(*h->IdExcludeFolders), (std::vector<std::string>{t + "/Vendor<+>"}));
    EXPECT_EQ(h->NamespaceHandler->UnitScopes.Texts(), (std::vector<std::string>{"Vcl", "System"}));
    EXPECT_EQ(h->NamespaceHandler->DefaultNamespace, "Corp");
    EXPECT_FALSE(h->MacroLog.Empty());
    ASSERT_NE(h->DirectiveHandler, nullptr);
    EXPECT_TRUE(h->DirectiveHandler->IsDefined("FROMDOF"));
    EXPECT_TRUE(h->DirectiveHandler->IsDefined("MINE"));
    EXPECT_EQ(h->Modules->Count(), 0);
    EXPECT_FALSE(h->Context.Empty());
    EXPECT_TRUE(shell.Statuses().empty());  // setup reports nothing
}

TEST(CodeHandlerSetup, OptionFileOnlyForProgramsWithProjectSettings) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    const std::string dof = "[Directories]\r\nSearchPath=FromDof\r\nConditionals=FROMDOF\r\n[Compiler]\r\nB=1\r\n";
    dir.Write("Main.dpr");
    dir.Write("Main.dof", dof);
    dir.Write("Pkg.dpk");
    dir.Write("Pkg.dof", dof);
    dir.Write("Unit1.pas");
    dir.Write("Unit1.dof", dof);
    dir.Write("New.dpr");
    dir.Write("New.dproj",
              "<Project>\n<PropertyGroup>\n<Configuration Condition=\" '$(Configuration)' == '' \">Debug"
              "</Configuration>\n</PropertyGroup>\n"
              "<PropertyGroup Condition=\" '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' \">\n"
              "<DCC_Define>FROMDOF</DCC_Define>\n<DCC_RangeChecking>True</DCC_RangeChecking>\n"
              "</PropertyGroup>\n</Project>\n");
    const struct {
        const char* main;
        int target;
        bool mode;
        bool read;
        const char* switches;
    } cases[] = {
        {"Main.dpr", 7, true, true, "B+"},
        {"Main.dpr", 7, false, false, "A+;B-;R-"},
        {"Pkg.dpk", 7, true, false, "A+;B-;R-"},
        {"Unit1.pas", 7, true, false, "A+;B-;R-"},
        {"Main.dpr", 0, true, false, "A+;B-;R-"},
        // From Delphi 2007 on the option file replaces only the switches it names.
        {"New.dpr", 13, true, true, "A+;B-;R+"},
        {"New.dpr", 13, false, false, "A+;B-;R-"},
    };
    for (const auto& c : cases) {
        auto o = RunOptions(dir / c.main, c.target);
        o.ProjSettingsMode = c.mode;
        o.Switches.Clear();
        for (const char* s : {"R-", "A+", "B-", "A+"}) o.Switches.Add(s);
        auto h = MakeHandler("", o);
        EXPECT_EQ(h->DirectiveHandler->IsDefined("FROMDOF"), c.read) << c.main << " " << c.target;
        EXPECT_EQ(StringsToSemicolonText(*h->Switches), c.switches) << c.main << " " << c.target;
        EXPECT_EQ(h->SearchDirs.find("FromDof") != std::string::npos, c.read && c.target == 7) << c.main;
    }
}

TEST(CodeHandlerSetup, LibraryPathsOnlyWhenAsked) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir.Write("user.reg", Delphi7Registry));
    dir.Write("proj/Main.dpr");
    const struct {
        bool browsing, library;
        std::vector<std::string> dirs;
    } cases[] = {
        {false, false, {}},
        {true, false, {dir / "Browse"}},
        {false, true, {"/Delphi7/Lib", dir / "COMMON"}},
        {true, true, {"/Delphi7/Lib", dir / "Browse", dir / "COMMON"}},
    };
    for (const auto& c : cases) {
        auto o = RunOptions(dir / "proj/Main.dpr", 7);
        o.AppendDelphiBrowsingPath = c.browsing;
        o.AppendDelphiLibPath = c.library;
        auto h = MakeHandler("", o);
        EXPECT_EQ(Items(h->SearchDirs), c.dirs) << c.browsing << c.library;
    }
    // A main file under the IDE's root folder.
    auto h = MakeHandler(dir / "P.vdp", RunOptions("$(DELPHI)\\Projects\\Main.dpr", 7));
    EXPECT_EQ(h->MainFile, "/Delphi7/Projects/Main.dpr");
}

TEST(CodeHandlerSetup, LaterSetupReleasesTheEarlierOne) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("A.dpr", "program A;\r\nbegin\r\nend.\r\n");
    auto o = RunOptions(dir / "A.dpr", 7);
    auto h = MakeHandler("", o);
    UsesInUnitNames.Add("X");
    UsesInFileNames.Add("x.pas");
    h->ParseModules = [&](TSourceModule&) {
        h->Context.Table(csTypes)->Add(TakeType("TFirst", TSourceLocation{0, 0, 1}, 0, 0));
    };
    h->Run();
    ASSERT_EQ(h->ErrorText, "");
    ASSERT_EQ(h->Modules->Count(), 1);
    EXPECT_GT(ElementPools().Types.Used(), 0);

    o.Defines = "SECOND";
    h->Setup("", o, true, "OFF");
    EXPECT_EQ(h->Modules->Count(), 0);
    EXPECT_EQ(ElementPools().Types.Used(), 0);  // the first run's pooled elements were released
    EXPECT_EQ(h->Context.Table(csTypes)->Count(), 0);
    EXPECT_TRUE(UsesInUnitNames.Empty());
    EXPECT_TRUE(UsesInFileNames.Empty());
    EXPECT_EQ(h->Defines, "SECOND");
    EXPECT_TRUE(h->SuppressedLines);
    EXPECT_EQ(h->SuppressedLineMarker, "OFF");
}

TEST(CodeHandlerRun, MissingMainFileAndUnknownTarget) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("proj/Here.dpr", "program Here;\r\nbegin\r\nend.\r\n");
    dir.Folder("proj/Folder.dpr");
    const struct {
        const char* path;
        int target;
        std::string error;
    } cases[] = {
        {"Gone.dpr", 7, "Cannot find " + dir.Path() + "/proj/Gone.dpr"},
        {"", 7, "The project names no main file"},
        {"Folder.dpr", 7, "Cannot find " + dir.Path() + "/proj/Folder.dpr"},
        {"Here.dpr", 24, "Unknown target compiler 24 (0 to 23 are known)"},
        {"Here.dpr", -1, "Unknown target compiler -1 (0 to 23 are known)"},
    };
    for (const auto& c : cases) {
        auto h = MakeHandler(dir / "proj/P.vdp", RunOptions(c.path, c.target));
        LoaderTarget = -99;
        bool parsed = false;
        h->ParseModules = [&](TSourceModule&) { parsed = true; };
        h->Run();
        EXPECT_EQ(h->ErrorText, c.error);
        EXPECT_FALSE(parsed);
        EXPECT_EQ(h->Modules->Count(), 0);
        EXPECT_EQ(LoaderTarget, -99);  // no predefined identifiers loaded
        shell.Shell.Deliver();
        EXPECT_TRUE(shell.Shell.Received.empty()) << c.path << " " << c.target;  // nothing posted
    }
}

TEST(CodeHandlerRun, MainModuleLoadedAndTimed) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("Prog.DPR", "program Prog;\r\n{ comment }\r\nbegin\r\nend.\r\n");
    auto h = MakeHandler("", RunOptions(dir / "prog.dpr", 7));
    h->Run();
    EXPECT_EQ(h->ErrorText, "");
    ASSERT_EQ(h->Modules->Count(), 1);
    const TSourceModule* main = h->Modules->GetModule(0);
    EXPECT_EQ(main->Name, "prog");
    EXPECT_TRUE(main->IsMainProgram);
    EXPECT_TRUE(main->HasSource);
    EXPECT_EQ(main->Files[0], dir.Path() + "/Prog.DPR");
    EXPECT_EQ(main->SourceLines.Count(), 4);
    EXPECT_EQ(LoaderTarget, 7);  // predefined identifiers of the target, into the run's tables
    EXPECT_EQ(LoaderContext.Slots, h->Context.Slots);
    EXPECT_EQ(h->Context.Table(csModules)->Count(), 1);  // the program's own module element
    EXPECT_TRUE(std::regex_match(h->ElapsedText, std::regex("[0-9]+\\.[0-9]{2}"))) << h->ElapsedText;
    EXPECT_EQ(shell.Statuses(), (std::vector<std::string>{"Loading Prog.DPR", "Parsing main module: prog"}));
    ASSERT_FALSE(shell.Shell.Received.empty());
    const TShellMessage& last = shell.Shell.Received.back();
    EXPECT_FALSE(last.IsStatus);
    EXPECT_EQ(last.Current, 0);
    EXPECT_EQ(last.Add, 0);
    EXPECT_EQ(h->IsInMainFolder(nullptr), false);
}

namespace {

// "User:Entry=mark File" for every uses entry of the run; File is the used module's file name, "-"
// when it has no source.
std::vector<std::string> EntryLines(const TCodeHandler& h) {
    std::vector<std::string> out;
    for (int i = 0; i < h.Modules->Count(); ++i) {
        const TSourceModule& m = *h.Modules->GetModule(i);
        for (const auto* uses : {&m.InterfaceUses, &m.ImplementationUses}) {
            const auto& marks = uses == &m.InterfaceUses ? m.InterfaceUsesMarks : m.ImplementationUsesMarks;
            for (int e = 0; e < uses->Count(); ++e) {
                const int index = static_cast<int>(uses->Object(e));
                const TSourceModule* unit = index >= 0 ? h.Modules->GetModule(index) : nullptr;
                const std::string file =
                    unit && unit->HasSource ? std::string(PathName(unit->Files[0])) : std::string("-");
                out.push_back(m.Name + ":" + (*uses)[e] + "=" +
                              std::to_string(reinterpret_cast<TUsesMark>(marks[e])) + " " + file);
            }
        }
    }
    return out;
}

// A unit's source with one uses clause and a declaration that names what it needs.
std::string UnitText(std::string_view name, std::string_view uses, std::string_view declarations) {
    return "unit " + std::string(name) + ";\r\ninterface\r\n" + (uses.empty() ? "" : "uses " + std::string(uses) + ";\r\n") +
           std::string(declarations) + "\r\nimplementation\r\nend.\r\n";
}

}  // namespace

// A plain uses entry is the default namespace's unit, a unit scope's or the unit of the name as
// written, tried in that order; the namespace of the using unit's own heading is no candidate, and
// an entry never resolves to the unit that names it. The marks agree with Free Pascal's hints for the
// fixtures it compiles (those without scopes or a default namespace).
TEST(CodeHandlerRun, PlainUsesEntriesAndNamespaces) {
    struct TCase {
        const char* Name;
        std::vector<std::pair<const char*, std::string>> Files;
        const char* Scopes;
        const char* DefaultNamespace;
        std::vector<std::string> Entries;
    };
    const std::string classes = UnitText("Classes", "", "type TList = class end;");
    const std::string rtti = UnitText("Rtti", "", "type TValue = Integer;");
    const std::string libTypes = UnitText("Lib.Types", "", "type TLibSize = Integer;");
    const std::string types = UnitText("Types", "", "type TSize = Integer;");
    const TCase cases[] = {
        {"a unit of the heading's namespace is no candidate",
         {{"P.dpr", "program P;\r\nuses Lib.Writer;\r\nbegin\r\nend.\r\n"},
          {"Lib.Writer.pas", UnitText("Lib.Writer", "Classes, Lib.Classes", "var N: TNode; L: TList;")},
          {"Lib.Classes.pas", UnitText("Lib.Classes", "", "type TNode = class end;")},
          {"Classes.pas", classes}},
         "", "",
         {"P:Lib.Writer=0 Lib.Writer.pas", "Lib.Writer:Classes=1 Classes.pas", "Lib.Writer:Lib.Classes=1 Lib.Classes.pas"}},
        {"a plain name found nowhere stays without source",
         {{"P.dpr", "program P;\r\nuses Lib.Writer;\r\nbegin\r\nend.\r\n"},
          {"Lib.Writer.pas", UnitText("Lib.Writer", "Classes, Lib.Classes", "var N: TNode;")},
          {"Lib.Classes.pas", UnitText("Lib.Classes", "", "type TNode = class end;")}},
         "", "",
         {"P:Lib.Writer=0 Lib.Writer.pas", "Lib.Writer:Classes=0 -", "Lib.Writer:Lib.Classes=1 Lib.Classes.pas"}},
        {"the last name part of the user's own name",
         {{"P.dpr", "program P;\r\nuses Lib.Rtti;\r\nbegin\r\nend.\r\n"},
          {"Lib.Rtti.pas", UnitText("Lib.Rtti", "Rtti", "var V: TValue;")},
          {"Rtti.pas", rtti}},
         "", "", {"P:Lib.Rtti=0 Lib.Rtti.pas", "Lib.Rtti:Rtti=1 Rtti.pas"}},
        {"a unit scope that finds the user itself",
         {{"P.dpr", "program P;\r\nuses Rtti;\r\nvar W: TWrapped;\r\nbegin\r\nend.\r\n"},
          {"Lib.Rtti.pas", UnitText("Lib.Rtti", "Rtti", "type TWrapped = TValue;")},
          {"Rtti.pas", rtti}},
         "Lib", "", {"P:Rtti=1 Lib.Rtti.pas", "Rtti:Rtti=1 Rtti.pas"}},
        {"a unit scope that finds only the user itself",
         {{"P.dpr", "program P;\r\nuses Rtti;\r\nbegin\r\nend.\r\n"},
          {"Lib.Rtti.pas", UnitText("Lib.Rtti", "Rtti", "type TWrapped = TValue;")}},
         "Lib", "", {"P:Rtti=0 Lib.Rtti.pas", "Rtti:Rtti=0 -"}},
        {"the plain unit and the namespace's unit side by side",
         {{"P.dpr", "program P;\r\nuses Lib.Attributes;\r\nbegin\r\nend.\r\n"},
          {"Lib.Attributes.pas", UnitText("Lib.Attributes", "Types, Lib.Types", "var S: TSize; L: TLibSize;")},
          {"Lib.Types.pas", libTypes},
          {"Types.pas", types}},
         "", "",
         {"P:Lib.Attributes=0 Lib.Attributes.pas", "Lib.Attributes:Types=1 Types.pas",
          "Lib.Attributes:Lib.Types=1 Lib.Types.pas"}},
        {"a namespace stays with no other unit",
         {{"App.Main.pas", UnitText("App.Main", "Core, Util", "")},
          {"Core.pas", UnitText("Core", "Types", "var S: TSize;")},
          {"Types.pas", types},
          {"App.Types.pas", UnitText("App.Types", "Core", "")},
          {"App.Util.pas", UnitText("App.Util", "", "")}},
         "", "",
         {"App.Main:Core=0 Core.pas", "App.Main:Util=0 -", "Core:Types=1 Types.pas"}},
        {"the default namespace comes first",
         {{"Other.pas", UnitText("Other", "Types", "var L: TLibSize;")}, {"Types.pas", types}, {"Lib.Types.pas", libTypes}},
         "", "Lib", {"Other:Types=1 Lib.Types.pas"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellScope shell;
        TTempFolder dir;
        TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
        for (const auto& [file, text] : c.Files) dir.Write(file, text);
        TParserOptions o = RunOptions(dir / c.Files[0].first, 21);
        o.Namespaces = c.Scopes;
        o.DefaultNamespace = c.DefaultNamespace;
        auto h = MakeHandler("", o);
        h->Run();
        EXPECT_EQ(h->ErrorText, "");
        EXPECT_EQ(EntryLines(*h), c.Entries);
    }
}

TEST(CodeHandlerRun, StepsSpeedAndPlaceholders) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("proj/Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    auto h = MakeHandler("", RunOptions(dir / "proj/Main.dpr", 7));
    double now = 1000.0;
    h->Clock = [&] { return now; };
    std::vector<std::string> steps;
    h->ParseModules = [&](TSourceModule& main) {
        steps.push_back("parse " + main.Name);
        TCodeHandler::LoadMainModule(main);
        const TModuleRunData run = h->RunData();
        new TSourceModule(1, "Missing", "", main.MainFolder, false, false, run);
        auto* near = new TSourceModule(1, "Near", "", main.MainFolder, false, false, run);
        near->Files.Add(dir / "proj/Sub/Near.pas");
        near->HasSource = true;
        auto* far = new TSourceModule(1, "Far", "", main.MainFolder, false, false, run);
        far->Files.Add(dir / "proj2/Far.pas");
        far->HasSource = true;
        new TSourceModule(1, "Deep", "", main.MainFolder, false, false, run);
        main.Progress(10, 300);
        main.Progress(20, 700);
        now += 2.0 / SecondsPerDay;
    };
    h->PropagateDescendantReferences = [&] { steps.push_back("descendants"); };
    h->PropagateOverrideReferences = [&] { steps.push_back("overrides"); };
    h->Run();
    EXPECT_EQ(h->ErrorText, "");
    EXPECT_EQ(steps, (std::vector<std::string>{"parse Main", "descendants", "overrides"}));
    EXPECT_EQ(h->ElapsedText, "2.00");
    EXPECT_EQ(h->SpeedText, "500");  // 1000 lines counted on the worker in two seconds

    // Units without source become unit placeholders without location, in module order.
    const TPascalElements* modules = h->Context.Table(csModules);
    ASSERT_EQ(modules->Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TAbsElement* e = modules->Item(i);
        EXPECT_EQ(e->Name, i == 0 ? "Missing" : "Deep");
        EXPECT_EQ(e->GetModuleKind(), mkUnit);
        EXPECT_TRUE(IsNullLocation(e->StartLocation));
    }

    // Folder tests of module elements.
    const TModule inMain("Main", mkProgram, TSourceLocation{0, 0, 0});
    const TModule near("Near", mkUnit, TSourceLocation{0, 2, 0});
    const TModule far("Far", mkUnit, TSourceLocation{0, 3, 0});
    EXPECT_TRUE(h->IsInMainFolder(&inMain));
    EXPECT_FALSE(h->IsInMainFolder(&near));
    EXPECT_TRUE(h->IsBelowMainFolder(&near));
    EXPECT_FALSE(h->IsBelowMainFolder(&far));  // a sibling folder whose name begins alike is not below
    EXPECT_FALSE(h->IsInMainFolder(modules->Item(0)));

    // A run without measurable time has no speed.
    h->Setup("", RunOptions(dir / "proj/Main.dpr", 7), false, "ZEBOFF");
    h->ParseModules = [](TSourceModule&) {};
    h->Run();
    EXPECT_EQ(h->ElapsedText, "0.00");
    EXPECT_EQ(h->SpeedText, "");
}

TEST(CodeHandlerRun, StopRequestEndsTheRun) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    auto h = MakeHandler("", RunOptions(dir / "Main.dpr", 7));

    // During the parse: the next report raises, what was built stays readable.
    h->ParseModules = [&](TSourceModule& main) {
        main.Status("Parsing main module: ", main.Name);
        StopRequested = true;
        main.Progress(5, 5);
        ADD_FAILURE() << "not stopped";
    };
    h->Run();
    EXPECT_EQ(h->ErrorText, "Cancelled by user");
    EXPECT_FALSE(StopRequested);
    EXPECT_EQ(h->Modules->Count(), 1);
    EXPECT_EQ(shell.Statuses(), (std::vector<std::string>{"Parsing main module: Main"}));

    // Requested before the worker starts: the first report of the default step stops it; the next
    // run starts normally.
    h->FreeParsers();
    h->Setup("", RunOptions(dir / "Main.dpr", 7), false, "ZEBOFF");
    h->ParseModules = TCodeHandler::LoadMainModule;
    StopRequested = true;
    const TWaitResult result = RunInWaitThread([&] { h->Run(); }, [] { return false; });
    EXPECT_FALSE(result.Failed);
    EXPECT_EQ(h->ErrorText, "Cancelled by user");
    EXPECT_FALSE(StopRequested);
    RunInWaitThread([&] { h->Run(); }, {});
    EXPECT_EQ(h->ErrorText, "");

    // A stop that arrives after an error replaces the error at the final progress report.
    h->ParseModules = [](TSourceModule&) {
        StopRequested = true;
        throw EOwnHandledError("Circular reference between A and B");
    };
    h->Run();
    EXPECT_EQ(h->ErrorText, "Cancelled by user");
    EXPECT_FALSE(StopRequested);
    EXPECT_EQ(h->ElapsedText, "");  // nothing left from the clean run before
}

TEST(CodeHandlerRun, AnyErrorEndsTheRunWithItsMessage) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("Main.dpr", "program Main;\r\nbegin\r\nend.\r\n");
    const struct {
        std::function<void()> raise;
        const char* error;
    } cases[] = {
        {[] { throw EOwnHandledError("Circular reference between A and B"); }, "Circular reference between A and B"},
        {[] { throw std::runtime_error("disk gone"); }, "disk gone"},
        {[] { throw EIncludeBroken(); }, "Unknown exception"},  // an empty message must not read as success
        {[] { throw 42; }, "Unknown exception"},
        {[] { throw std::bad_alloc(); }, "Out of memory"},
    };
    for (const auto& c : cases) {
        auto h = MakeHandler("", RunOptions(dir / "Main.dpr", 7));
        h->ParseModules = [&](TSourceModule&) { c.raise(); };
        h->PropagateDescendantReferences = [] { ADD_FAILURE() << "pass after an error"; };
        EXPECT_NO_THROW(h->Run());
        EXPECT_EQ(h->ErrorText, c.error);
        EXPECT_EQ(h->ElapsedText, "");
        shell.Shell.Deliver();
        ASSERT_FALSE(shell.Shell.Received.empty());
        EXPECT_FALSE(shell.Shell.Received.back().IsStatus);  // progress reset by a final (0, 0)
        shell.Shell.Received.clear();
    }
    // A syntax error of the loader itself passes through unchanged.
    dir.Write("Bad.dpr", "program Bad;\r\n{$IFDEF X}\r\nbegin\r\nend.\r\n");
    auto h = MakeHandler("", RunOptions(dir / "Bad.dpr", 7));
    h->Run();
    EXPECT_EQ(h->ErrorText,
              "$ENDIF directive missing at Bad row 2: the conditional block that starts there is not closed");
}

TEST(CodeHandlerRun, RepeatedCyclesReleaseEverything) {
    TShellScope shell;
    TTempFolder dir;
    TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
    dir.Write("Main.dpr", "program Main;\r\nuses A;\r\nbegin\r\nend.\r\n");
    dir.Write("A.pas", "unit A;\r\ninterface\r\n{$I a.inc}\r\nimplementation\r\nend.\r\n");
    dir.Write("a.inc", "const X = 1;\r\n");
    const auto o = RunOptions(dir / "Main.dpr", 21);
    auto h = MakeHandler("", o);
    h->Setup("", o, false, "ZEBOFF");  // a second setup before any run
    for (int cycle = 0; cycle < 2; ++cycle) {
        if (cycle > 0) h->Setup("", o, false, "ZEBOFF");
        h->ParseModules = [&](TSourceModule& main) {
            TCodeHandler::LoadMainModule(main);
            TCodeHandler::LoadMainModule(*new TSourceModule(1, "A", "", main.MainFolder, false, false, h->RunData()));
            new TSourceModule(1, "B", "", main.MainFolder, false, false, h->RunData());
        };
        h->Run();
        EXPECT_EQ(h->ErrorText, "") << cycle;
        EXPECT_EQ(h->Modules->Count(), 3);
        EXPECT_EQ(h->Context.Table(csModules)->Count(), 1);
        h->FreeParsers();
        h->Cleanup();
        EXPECT_EQ(h->Modules, nullptr);
        EXPECT_TRUE(h->Context.Empty());
        EXPECT_EQ(ElementPools().Types.Used(), 0);
        h->Cleanup();  // safe to call again
    }
    h->Run();
    EXPECT_EQ(h->ErrorText, "The run was not prepared");
}

// Declared(X) in $IF and $ELSEIF is true where the compilers find X at the directive: the module's
// own declarations before it, the units of the clauses read before it, System's names, a unit-qualified
// name. It is false for a name declared later, in a later clause's unit, in a unit without source, or
// nowhere. The project's list of expressions taken as true comes first. X credits its unit as any
// name of the expression does. A run whose answers the parse
// corrects is run again, also when the branch first taken does not parse. The marks agree with Free
// Pascal's.
TEST(CodeHandlerRun, DeclaredAnsweredWhereItStands) {
    struct TCase {
        const char* Name;
        std::string Guarded;  // UTypes's interface after its uses clause
        const char* TypesUses;
        const char* UserUses;
        const char* UserReads;
        std::vector<std::string> Entries;  // UUser's and UTypes's entries
        const char* TrueExpressions = "";
        const char* TypesImplementationUses = "";
        const char* TypesHeading = "";  // before UTypes's interface
    };
    const std::string guardSize = "type\r\n{$IF NOT DECLARED(TSize)}\r\n  TSize = Cardinal;\r\n{$IFEND}\r\n"
                                  "  TOther = Integer;";
    std::string chain = "{$IF DECLARED(TSize)} const C1 = 1; {$IFEND}\r\n";
    for (int i = 2; i <= 20; ++i)
        chain += "{$IF DECLARED(C" + std::to_string(i - 1) + ")} const C" + std::to_string(i) + " = 1; {$IFEND}\r\n";
    const TCase cases[] = {
        {"a used unit's type", guardSize, "UBase", "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=1 UBase.pas", "UUser:UTypes=0 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
        {"the same, UTypes first", guardSize, "UBase", "UTypes, UBase", "var V: TSize;",
         {"UUser:UTypes=0 UTypes.pas", "UUser:UBase=1 UBase.pas", "UTypes:UBase=1 UBase.pas"}},
        {"a rival unit before and after", guardSize, "URival, UBase", "UBase, UTypes, URival", "var V: TSize;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=0 UTypes.pas", "UUser:URival=1 URival.pas",
          "UTypes:URival=0 URival.pas", "UTypes:UBase=1 UBase.pas"}},
        {"System's name", "{$IF DECLARED(UnicodeString)}\r\nconst KU = 1;\r\n{$IFEND}", "UBase", "UBase, UTypes",
         "const C = KU;", {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=0 UBase.pas"}},
        {"a unit-qualified name",
         "type\r\n{$IF NOT DECLARED(UBase.TSize)}\r\n  TSize = Cardinal;\r\n{$IFEND}\r\n  TOther = Integer;", "UBase",
         "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=1 UBase.pas", "UUser:UTypes=0 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
        {"the module's own name before", "const K0 = 1;\r\n{$IF DECLARED(K0)}\r\nconst KY = 2;\r\n{$IFEND}", "UBase",
         "UBase, UTypes", "const C = KY;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=0 UBase.pas"}},
        {"a name declared later in the module",
         "type\r\n{$IF NOT DECLARED(TLater)}\r\n  TSize = Cardinal;\r\n{$IFEND}\r\n  TLater = Integer;", "UBase",
         "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=0 UBase.pas"}},
        {"an implementation unit's name at the interface", guardSize, "", "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=0 UBase.pas"}, "", "UBase"},
        {"a unit without source", guardSize, "UMissing", "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UMissing=0 -"}},
        {"inside the uses clause, before its units", "", "UBase {$IF NOT DECLARED(TSize)}, UAlt{$IFEND}",
         "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=1 UBase.pas", "UUser:UTypes=0 UTypes.pas", "UTypes:UBase=0 UBase.pas",
          "UTypes:UAlt=0 UAlt.pas"}},
        {"$ELSEIF", "type\r\n{$IF Defined(NEVER)}\r\n{$ELSEIF NOT DECLARED(TSize)}\r\n  TSize = Cardinal;\r\n{$IFEND}\r\n"
                    "  TOther = Integer;", "UBase", "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=1 UBase.pas", "UUser:UTypes=0 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
        {"the project's list first", guardSize, "UBase", "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=1 UBase.pas"},
         "NOT DECLARED(TSize)"},
        {"the module's own name before, no uses clause", "const K0 = 1;\r\n{$IF DECLARED(K0)}\r\nconst KY = 2;\r\n{$IFEND}",
         "", "UBase, UTypes", "const C = KY;", {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas"}},
        {"a chain of answers, each deciding the declaration the next tests", chain, "UBase", "UBase, UTypes",
         "const C = C20;", {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
        {"a missing include file in the branch the answer leaves out",
         "type\r\n{$IF NOT DECLARED(TSize)}\r\n{$I missing.inc}\r\n{$IFEND}\r\n  TOther = Integer;", "UBase",
         "UBase, UTypes", "var V: TSize;",
         {"UUser:UBase=1 UBase.pas", "UUser:UTypes=0 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
        {"the unit's defines kept while its units are read",
         "{$IF DECLARED(TSize)}{$IFDEF MINE}\r\nconst KY = 2;\r\n{$ENDIF}{$IFEND}", "UBase", "UTypes, UBase",
         "const C = KY;", {"UUser:UTypes=1 UTypes.pas", "UUser:UBase=0 UBase.pas", "UTypes:UBase=1 UBase.pas"}, "",
         "", "{$DEFINE MINE}"},
        {"a large include file read after the first answer",
         "{$IF DECLARED(TSize)}\r\nconst\r\n{$I big.inc}\r\n{$IFEND}\r\n{$IF DECLARED(KBig2999)}\r\nconst KY = 2;\r\n{$IFEND}",
         "UBase", "UBase, UTypes", "const C = KY;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
        {"the branch first taken does not parse",
         "{$IF DECLARED(TSize)}\r\ntype TMine = TSize;\r\n{$ELSE}\r\nthis is no pascal\r\n{$IFEND}", "UBase",
         "UBase, UTypes", "var V: TMine;",
         {"UUser:UBase=0 UBase.pas", "UUser:UTypes=1 UTypes.pas", "UTypes:UBase=1 UBase.pas"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TShellScope shell;
        TTempFolder dir;
        TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
        dir.Write("UUser.pas", UnitText("UUser", c.UserUses, c.UserReads));
        dir.Write("UBase.pas", UnitText("UBase", "", "{$UNDEF MINE}type TSize = NativeUInt;"));
        dir.Write("URival.pas", UnitText("URival", "", "type TSize = Word;"));
        dir.Write("UAlt.pas", UnitText("UAlt", "", "type TSize = Byte;"));
        std::string big;
        for (int i = 0; i < 3000; ++i) big += "  KBig" + std::to_string(i) + " = " + std::to_string(i) + ";\r\n";
        dir.Write("big.inc", big);
        std::string types = UnitText("UTypes", c.TypesUses, c.Guarded);
        types.insert(types.find("interface"), c.TypesHeading);
        if (*c.TypesImplementationUses != '\0')
            types.replace(types.find("implementation\r\n") + 16, 0,
                          "uses " + std::string(c.TypesImplementationUses) + ";\r\n");
        dir.Write("UTypes.pas", types);
        TParserOptions o = RunOptions(dir / "UUser.pas", 21);
        o.IFExpressions = c.TrueExpressions;
        auto h = MakeHandler("", o);
        h->Run();
        EXPECT_EQ(h->ErrorText, "");
        std::vector<std::string> entries;
        for (const std::string& line : EntryLines(*h))
            if (line.starts_with("UUser:") || line.starts_with("UTypes:")) entries.push_back(line);
        EXPECT_EQ(entries, c.Entries);
    }
}

namespace {

// The marks of a module's entries in clause order, "Unit=mark", an interface entry kept there past a
// unit not read whole followed by "(Name past Unit)"; the implementation clause's after "|".
std::string ClauseMarks(const TCodeHandler& h, std::string_view module) {
    const int index = h.Modules->IndexOf(module);
    const TSourceModule& m = *h.Modules->GetModule(index);
    std::string out;
    for (const bool implementation : {false, true}) {
        const TStringList& uses = implementation ? m.ImplementationUses : m.InterfaceUses;
        const TDynPointerArray& marks = implementation ? m.ImplementationUsesMarks : m.InterfaceUsesMarks;
        if (implementation && uses.Count() > 0) out += " |";
        for (int e = 0; e < uses.Count(); ++e) {
            out += (out.empty() ? "" : " ") + uses[e] + "=" + std::to_string(reinterpret_cast<TUsesMark>(marks[e]));
            if (const TKeptEntry* kept = implementation ? nullptr : h.Modules->KeptEntry(index, e);
                kept != nullptr && kept->Reason == TKeepReason::PastUnknown)
                out += "(" + kept->Name + " past " + h.Modules->GetModuleName(kept->Module) + ")";
        }
    }
    return out;
}

}  // namespace

// With the project option "Include files must exist" off, an include file not found leaves its module
// not read whole, wherever the directive stands (in an include file, on the line of "implementation",
// which counts as the interface's): no entry of that module is advised to move or go, and a unit whose
// interface is not read whole is needed where it is named and lets no entry move past it. A test of
// Declared keeps its answer where its name's unit moves. UUse (or the program) reads UT's Take and UA's
// N, which URival declares too; it is listed alone, before UA and after it. With the option on the run
// ends at the directive.
TEST(CodeHandlerRun, IncludeFilesNotFound) {
    struct TCase {
        const char* Name;
        std::string Main;  // P.dpr; {<} and {>} stand for "URival, " and ", URival" in their runs
        std::string Uz;
        std::vector<std::pair<const char*, const char*>> Files;
        const char* Alone;  // the user's marks (UUse's, or P's where it names UT)
        const char* RivalFirst;
        const char* RivalLast;
        const char* UzMarks = "UT=1 | UA=2";
        bool BreakOnMissingInc = false;
    };
    const std::string uses = "program P;\r\nuses UUse;\r\nbegin\r\nend.\r\n";
    const std::string reads = "program P;\r\nuses UT, {<}UA{>}, UZ;\r\nbegin\r\n  Take(N);\r\nend.\r\n";
    const std::string uzNested = "unit UZ;\r\ninterface\r\nuses UT;\r\n{$I UZA.inc}\r\nimplementation\r\nuses UA;\r\nend.\r\n";
    const std::string uzWhole = "unit UZ;\r\ninterface\r\nuses UT;\r\nimplementation\r\nuses UA;\r\nend.\r\n";
    const std::pair<const char*, const char*> uza{"UZA.inc", "const KZ = 1;\r\n{$I UZN.inc}\r\n"};
    const TCase cases[] = {
        {"an include file of an include file of UZ's interface", uses, uzNested, {uza},
         "UT=1(Take past UZ) UA=1(N past UZ) UZ=1 | UI=0", "UT=1(Take past UZ) URival=0 UA=1(N past UZ) UZ=1 | UI=0",
         "UT=1(Take past UZ) UA=0 URival=1(N past UZ) UZ=1 | UI=0"},
        {"on the line of \"implementation\"", uses,
         "unit UZ;\r\ninterface\r\nuses UT;\r\nimplementation {$I UZN.inc}\r\nuses UA;\r\nend.\r\n", {},
         "UT=1(Take past UZ) UA=1(N past UZ) UZ=1 | UI=0", "UT=1(Take past UZ) URival=0 UA=1(N past UZ) UZ=1 | UI=0",
         "UT=1(Take past UZ) UA=0 URival=1(N past UZ) UZ=1 | UI=0"},
        {"an include file of an include file of UZ's implementation", uses,
         "unit UZ;\r\ninterface\r\nuses UT;\r\nimplementation\r\nuses UA;\r\n{$I UZB.inc}\r\nend.\r\n",
         {{"UZB.inc", "{$I UZN.inc}\r\n"}}, "UT=2 UA=2 UZ=0 | UI=0", "UT=2 URival=0 UA=2 UZ=0 | UI=0",
         "UT=2 UA=0 URival=2 UZ=0 | UI=0"},
        {"UZ's interface, a Declared test of N", uses, uzNested, {uza}, "UT=1(Take past UZ) UA=2 UZ=1 | UI=0",
         "UT=1(Take past UZ) URival=0 UA=2 UZ=1 | UI=0", "UT=1(Take past UZ) UA=0 URival=2 UZ=1 | UI=0"},
        {"UZ's interface, in a program's clause", reads, uzNested, {uza}, "UT=1 UA=1 UZ=1", "UT=1 URival=0 UA=1 UZ=1",
         "UT=1 UA=0 URival=1 UZ=1"},
        {"the program's own", "program P;\r\nuses UT, {<}UA{>}, UZ;\r\n{$I PN.inc}\r\nbegin\r\n  Take(N);\r\nend.\r\n",
         uzWhole, {}, "UT=1 UA=1 UZ=1", "UT=1 URival=1 UA=1 UZ=1", "UT=1 UA=1 URival=1 UZ=1", "UT=0 | UA=0"},
        // The file not found may declare the types whose methods the module implements: their headings
        // and bodies are read without the types.
        {"UZ's interface, methods of its types", uses,
         "unit UZ;\r\ninterface\r\nuses UT;\r\ntype\r\n  TZF = class;\r\n{$I UZN.inc}\r\nimplementation\r\n"
         "uses UA;\r\nprocedure TZC.M;\r\nbegin\r\n  Take(N);\r\nend;\r\nclass function TZC.F(X: Integer): Integer;\r\n"
         "begin\r\n  Result := X;\r\nend;\r\nfunction THUZ.HX: Int64;\r\nbegin\r\n  Result := N;\r\nend;\r\n"
         "constructor TZC.TIn.Create;\r\nbegin\r\n  inherited;\r\nend;\r\nprocedure TZG<T>.Put(const V: T);\r\n"
         "begin\r\nend;\r\nclass operator TZR.Add(const A, B: TZR): TZR;\r\nbegin\r\nend;\r\nend.\r\n",
         {}, "UT=1(Take past UZ) UA=1(N past UZ) UZ=1 | UI=0", "UT=1(Take past UZ) URival=0 UA=1(N past UZ) UZ=1 | UI=0",
         "UT=1(Take past UZ) UA=0 URival=1(N past UZ) UZ=1 | UI=0"},
        {"UZ's interface, a member of a class", uses,
         "unit UZ;\r\ninterface\r\nuses UT;\r\ntype\r\n  TZK = class\r\n  {$I UZN.inc}\r\n  end;\r\n"
         "implementation\r\nuses UA;\r\nprocedure TZK.M;\r\nbegin\r\nend;\r\nend.\r\n",
         {}, "UT=1(Take past UZ) UA=1(N past UZ) UZ=1 | UI=0", "UT=1(Take past UZ) URival=0 UA=1(N past UZ) UZ=1 | UI=0",
         "UT=1(Take past UZ) UA=0 URival=1(N past UZ) UZ=1 | UI=0"},
        {"UZ's interface, sections whose declarations it holds", uses,
         "unit UZ;\r\ninterface\r\nuses UT;\r\nconst\r\n  {$I UZN.inc}\r\ntype\r\n  {$I UZT.inc}\r\nimplementation\r\n"
         "uses UA;\r\nprocedure Q;\r\nlabel\r\n  {$I UZL.inc}\r\nconst\r\n  {$I UZK.inc}\r\nvar\r\n  {$I UZV.inc}\r\n"
         "begin\r\n  Take(N);\r\nend;\r\nend.\r\n",
         {}, "UT=1(Take past UZ) UA=1(N past UZ) UZ=1 | UI=0", "UT=1(Take past UZ) URival=0 UA=1(N past UZ) UZ=1 | UI=0",
         "UT=1(Take past UZ) UA=0 URival=1(N past UZ) UZ=1 | UI=0"},
        {"UZ's implementation, methods of its types", uses,
         "unit UZ;\r\ninterface\r\nuses UT;\r\nimplementation\r\nuses UA;\r\n{$I UZN.inc}\r\nprocedure TZI.M;\r\n"
         "begin\r\n  Take(N);\r\nend;\r\nend.\r\n",
         {}, "UT=2 UA=2 UZ=0 | UI=0", "UT=2 URival=0 UA=2 UZ=0 | UI=0", "UT=2 UA=0 URival=2 UZ=0 | UI=0"},
        {"the program's own, a method of its type",
         "program P;\r\nuses UT, {<}UA{>}, UZ;\r\n{$I PN.inc}\r\nprocedure TPC.M;\r\nbegin\r\n  Take(N);\r\nend;\r\n"
         "begin\r\nend.\r\n",
         uzWhole, {}, "UT=1 UA=1 UZ=1", "UT=1 URival=1 UA=1 UZ=1", "UT=1 UA=1 URival=1 UZ=1", "UT=0 | UA=0"},
        {"the option on", uses, uzNested, {uza}, "", "", "", "", true},
    };
    for (const TCase& c : cases) {
        for (const int run : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.Name) + (run == 0 ? "" : run == 1 ? ", URival first" : ", URival last"));
            std::string main = c.Main;
            std::string user = "unit UUse;\r\ninterface\r\nuses UT, {<}UA{>}, UZ;\r\nimplementation\r\nuses UI;\r\n"
                               "procedure Run;\r\nbegin\r\n  " +
                               std::string(std::string_view(c.Name).find("Declared") != std::string_view::npos
                                               ? "{$IF Declared(N)}\r\n  Take(1);\r\n  {$IFEND}"
                                               : "Take(N);") +
                               "\r\nend;\r\nend.\r\n";
            for (std::string* text : {&main, &user})
                for (const auto& [mark, with] : {std::pair{"{<}", "URival, "}, std::pair{"{>}", ", URival"}})
                    for (std::size_t p; (p = text->find(mark)) != std::string::npos;)
                        text->replace(p, 3, (run == 1 && mark[1] == '<') || (run == 2 && mark[1] == '>') ? with : "");
            TShellScope shell;
            TTempFolder dir;
            TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
            dir.Write("P.dpr", main);
            dir.Write("UUse.pas", user);
            dir.Write("UZ.pas", c.Uz);
            dir.Write("UT.pas", "unit UT;\r\ninterface\r\nprocedure Take(X: Integer);\r\nimplementation\r\n"
                                "procedure Take(X: Integer);\r\nbegin\r\nend;\r\nend.\r\n");
            dir.Write("UA.pas", UnitText("UA", "", "const N = 11;"));
            dir.Write("URival.pas", UnitText("URival", "", "const N = 12;"));
            dir.Write("UI.pas", UnitText("UI", "", "const KI = 1;"));
            for (const auto& [file, text] : c.Files) dir.Write(file, text);
            TParserOptions o = RunOptions(dir / "P.dpr", 21);
            o.BreakOnMissingInc = c.BreakOnMissingInc;
            auto h = MakeHandler("", o);
            h->Run();
            if (c.BreakOnMissingInc) {
                EXPECT_EQ(h->ErrorText, "Cannot find UZN.inc referenced at " + (dir / "UZA.inc") + " row 2");
                continue;
            }
            ASSERT_EQ(h->ErrorText, "");
            const bool program = c.Main == reads || c.Main.find("PN.inc") != std::string::npos;
            EXPECT_EQ(ClauseMarks(*h, program ? "P" : "UUse"), run == 0 ? c.Alone : run == 1 ? c.RivalFirst : c.RivalLast);
            EXPECT_EQ(ClauseMarks(*h, "UZ"), c.UzMarks);
        }
    }
}

namespace {

// A cell of the tables of Declared below: UT's text, where {<} stands for "URival, " and {>} for
// ", URival" in the runs with the rival listed first and last (nothing in the run without it); the
// marks of UT's entries without the rival and with it (the same in both orders), as "Unit=mark" in the
// order UXR, UXA, UA, UR, UImpl, URival. TQ = TXR (unit UXR) is the branch of a test that holds.
struct TDeclaredCell {
    std::string Name;
    std::string Text;
    const char* Alone;
    const char* WithRival;
    int Target = 21;
    const char* RivalLast = nullptr;  // with the rival listed last, when not WithRival
};

std::string DeclaredMarks(const TCodeHandler& h) {
    std::map<std::string, std::string, std::less<>> marks;
    for (const std::string& line : EntryLines(h))
        if (line.starts_with("UT:")) {
            const std::size_t eq = line.find('=');
            marks[line.substr(3, eq - 3)] = line.substr(eq + 1, line.find(' ') - eq - 1);
        }
    // "!" after the mark of an interface entry kept there by a test of Declared of its name.
    const int ut = h.Modules->IndexOf("UT");
    const TStringList& uses = h.Modules->GetInterfaceUses(ut);
    for (int e = 0; e < uses.Count(); ++e)
        if (const TKeptEntry* kept = h.Modules->KeptEntry(ut, e); kept != nullptr && kept->Reason == TKeepReason::Declared)
            marks[uses[e]] += "!";
    std::string out;
    for (const char* unit : {"UXR", "UXA", "UA", "UR", "UImpl", "URival"})
        if (const auto it = marks.find(unit); it != marks.end())
            out += (out.empty() ? "" : " ") + std::string(unit) + "=" + it->second;
    return out;
}

// Runs each cell alone and with URival, whose interface declares rival, listed first and last.
void ExpectDeclaredCells(const std::vector<TDeclaredCell>& cells, const std::string& rival) {
    for (const TDeclaredCell& c : cells) {
        for (const int run : {0, 1, 2}) {
            SCOPED_TRACE(c.Name + (run == 0 ? "" : run == 1 ? ", URival first" : ", URival last"));
            std::string text = c.Text;
            for (const auto& [mark, with] : {std::pair{"{<}", "URival, "}, std::pair{"{>}", ", URival"}})
                for (std::size_t p; (p = text.find(mark)) != std::string::npos;)
                    text.replace(p, 3, (run == 1 && mark[1] == '<') || (run == 2 && mark[1] == '>') ? with : "");
            TShellScope shell;
            TTempFolder dir;
            TScopedEnv env("VORDIN_REGISTRY", dir / "none.reg");
            dir.Write("UT.pas", text);
            dir.Write("UXR.pas", UnitText("UXR", "", "type TXR = Integer;"));
            dir.Write("UXA.pas", UnitText("UXA", "", "type TXA = Integer;"));
            dir.Write("UA.pas",
                      "unit UA;\r\ninterface\r\nconst XN = 1; XA = 2;\r\nfunction Length(const S: string): "
                      "Integer;\r\nimplementation\r\nfunction Length(const S: string): Integer;\r\n"
                      "begin\r\n  Result := 0;\r\nend;\r\nend.\r\n");
            dir.Write("UR.pas", UnitText("UR", "", "const XN = 2;"));
            dir.Write("UImpl.pas",
                      "unit UImpl;\r\ninterface\r\nconst XI = 1;\r\nimplementation\r\nconst X = 1;\r\nend.\r\n");
            dir.Write("URival.pas", UnitText("URival", "", rival));
            auto h = MakeHandler("", RunOptions(dir / "UT.pas", c.Target));
            h->Run();
            EXPECT_EQ(h->ErrorText, "");
            EXPECT_EQ(DeclaredMarks(*h), run == 0 ? c.Alone : run == 2 && c.RivalLast ? c.RivalLast : c.WithRival);
        }
    }
}

// UT, a unit whose interface uses units (with the rival's marks) and has declarations, and whose
// implementation has implementation.
std::string DeclaredText(std::string_view uses, std::string_view interfacePart, std::string_view implementation) {
    return "unit UT;\r\ninterface\r\nuses " + std::string(uses) + ";\r\n" + std::string(interfacePart) +
           "\r\nimplementation\r\n" + std::string(implementation) + "\r\nend.\r\n";
}

const char* const DeclaredBranch = "{$IF Declared(%)} TQ = TXR; {$ELSE} TQ = TXA; {$IFEND}";

// The test of name, the branches declaring TQ.
std::string Branch(std::string_view name, const char* pattern = DeclaredBranch) {
    std::string s = pattern;
    s.replace(s.find('%'), 1, name);
    return s;
}

}  // namespace

// System's constants are declared as its types are, bare and qualified by System, also those the
// tables lack (CompilerVersion from Delphi 6, SysInit's HInstance from Delphi 3). A unit's namesake
// changes no answer, so the test credits it nothing.
TEST(CodeHandlerRun, DeclaredSystemConstants) {
    std::vector<TDeclaredCell> cells;
    for (const char* name :
         {"MaxInt", "MaxLongint", "True", "False", "vtInteger", "varEmpty", "HInstance", "CompilerVersion",
          "RTLVersion", "System.MaxInt", "System.True", "System.CompilerVersion", "System.HInstance"})
        cells.push_back({name, DeclaredText("{<}UXR, UXA{>}", "type\r\n" + Branch(name), ""), "UXR=1 UXA=0",
                         "UXR=1 UXA=0 URival=0"});
    for (const char* name : {"CompilerVersion", "RTLVersion", "HInstance"})
        cells.push_back({std::string(name) + " for Delphi 6",
                         DeclaredText("{<}UXR, UXA{>}", "type\r\n" + Branch(name), ""), "UXR=1 UXA=0",
                         "UXR=1 UXA=0 URival=0", 6});
    ExpectDeclaredCells(cells,
                        "const MaxInt = 1; MaxLongint = 1; True = 1; False = 0; vtInteger = 1; varEmpty = 1;\r\n"
                        "  HInstance = 1; CompilerVersion = 1; RTLVersion = 1;");
}

// At module level after a routine its parameters, locals, nested routines and labels (a method's too)
// are gone, as the compilers read them: the rival's namesake answers there, and is needed. Inside
// the routine they hide it.
TEST(CodeHandlerRun, DeclaredInTheScopeOfItsPlace) {
    const std::string uses = "{<}UXR, UXA{>}";
    const std::string after = "type\r\n" + Branch("%") + "\r\nvar V: TQ;";
    const auto at = [&](const char* name, std::string routine, const char* tested) {
        std::string branch = after;
        branch.replace(branch.find('%'), 1, tested);
        return TDeclaredCell{name, DeclaredText(uses, "", routine + "\r\n" + branch), "UXR=0 UXA=2",
                             "UXR=2 UXA=0 URival=2"};
    };
    const char* const statement = "{$IF Declared(%)} Q := SizeOf(TXR); {$ELSE} Q := SizeOf(TXA); {$IFEND}";
    const std::string loc =
        "procedure Loc(X: Integer);\r\nvar Y: Integer;\r\n  procedure Nest;\r\n  begin\r\n  end;\r\n"
        "label L9;\r\nbegin\r\n  Y := X;\r\n  Nest;\r\n  goto L9;\r\n  L9:\r\nend;";
    const std::vector<TDeclaredCell> cells = {
        at("a routine's parameter after its end", loc, "X"),
        at("its local after its end", loc, "Y"),
        at("its nested routine after its end", loc, "Nest"),
        at("its label after its end", loc, "L9"),
        at("its parameter, the routine's last statement without a semicolon",
           "procedure Loc(X: Integer);\r\nvar Y: Integer;\r\nbegin\r\n  Y := X\r\nend;", "X"),
        {"a method's local after its end",
         DeclaredText(uses, "type\r\n  TC = class\r\n    procedure M;\r\n  end;",
                      "procedure TC.M;\r\nvar Y: Integer;\r\nbegin\r\n  Y := 1;\r\nend;\r\n" +
                          Branch("Y", "{$IF Declared(%)} type TQ = TXR; {$ELSE} type TQ = TXA; {$IFEND}") +
                          "\r\nvar V: TQ;"),
         "UXR=0 UXA=2", "UXR=2 UXA=0 URival=2"},
        {"another routine's parameter in a routine's body",
         DeclaredText(uses, "",
                      loc + "\r\nprocedure P;\r\nvar Q: Integer;\r\nbegin\r\n  " + Branch("X", statement) + "\r\nend;"),
         "UXR=0 UXA=2", "UXR=2 UXA=0 URival=2"},
        {"a routine's parameter in initialization",
         DeclaredText(uses, "", loc + "\r\nvar Q: Integer;\r\ninitialization\r\n  " + Branch("X", statement)),
         "UXR=0 UXA=2", "UXR=2 UXA=0 URival=2"},
        {"the parameter in the routine's body",
         DeclaredText(
             uses, "",
             "procedure Loc(X: Integer);\r\nvar Q: Integer;\r\nbegin\r\n  " + Branch("X", statement) + "\r\nend;"),
         "UXR=2 UXA=0", "UXR=2 UXA=0 URival=0"},
        {"the label in its routine's declarations",
         DeclaredText(uses, "",
                      "procedure Loc;\r\nlabel L9;\r\n" + after.substr(0, after.find('%')) + "L9" +
                          after.substr(after.find('%') + 1) + "\r\nbegin\r\n  L9:\r\nend;"),
         "UXR=2 UXA=0", "UXR=2 UXA=0 URival=0"},
    };
    ExpectDeclaredCells(cells, "const X = 1; Y = 2; Nest = 3; L9 = 4;");
}

// Inside a class, object or record declaration its members declared before the directive are declared
// (its fields, methods and properties, its ancestors' members, those of a class around it), and hide
// the rival's namesake; one declared after it is not.
TEST(CodeHandlerRun, DeclaredMembersInTheirDeclaration) {
    const char* const field = "{$IF Declared(%)} FQ: TXR; {$ELSE} FQ: TXA; {$IFEND}";
    const auto cell = [&](const char* name, const std::string& before, const char* tested, const std::string& end,
                          bool declared, const std::string& implementation = "") {
        return TDeclaredCell{
            name, DeclaredText("{<}UXR, UXA{>}", "type\r\n" + before + Branch(tested, field) + end, implementation),
            declared ? "UXR=1 UXA=0" : "UXR=0 UXA=1", "UXR=1 UXA=0 URival=0"};
    };
    std::vector<TDeclaredCell> cells = {
        cell("a field", "  TK = class\r\n    X: Integer;\r\n", "X", "\r\n  end;", true),
        cell("a method", "  TK = class\r\n    procedure X;\r\n", "X", "\r\n  end;", true,
             "procedure TK.X;\r\nbegin\r\nend;"),
        cell("a property", "  TK = class\r\n    FP: Integer;\r\n    property X: Integer read FP;\r\n", "X",
             "\r\n  end;", true),
        cell("an ancestor's field", "  TB = class\r\n    X: Integer;\r\n  end;\r\n  TK = class(TB)\r\n", "X",
             "\r\n  end;", true),
        cell("System's ancestor's method", "  TK = class\r\n", "ClassName", "\r\n  end;", true),
        cell("a record's field", "  TK = record\r\n    X: Integer;\r\n", "X", "\r\n  end;", true),
        cell("an object's field", "  TK = object\r\n    X: Integer;\r\n", "X", "\r\n  end;", true),
        cell("the field of the class around", "  TK = class\r\n    X: Integer;\r\n  type\r\n    TN = class\r\n", "X",
             "\r\n    end;\r\n  end;", true),
    };
    // The rival's namesake answers, and is needed.
    cells.push_back(cell("a field declared after it", "  TK = class\r\n", "X", "\r\n    X: Integer;\r\n  end;", false));
    cells.back().WithRival = "UXR=1 UXA=0 URival=1";
    ExpectDeclaredCells(cells, "const X = 1; ClassName = 2;");
}

// In a statement, where the parse stands: the targets of a with list before the comma (after a cast,
// ^, a call, a field; in a list of three), a handler's variable in its statement without begin (also
// of an outer handler); not before the target nor after the statement, nor another handler's.
TEST(CodeHandlerRun, DeclaredWithTargetsAndHandlerVariables) {
    const std::string declarations =
        "type\r\n  TRS = record SX: Integer; end;\r\n  PRS = ^TRS;\r\n  TRI = record G: Integer; end;\r\n"
        "  TH = record RS: TRS; end;\r\nvar RS: TRS; PS: PRS; RI: TRI; H: TH;\r\n"
        "function Fn: TRS;\r\nbegin\r\n  Result := RS;\r\nend;\r\n";
    const auto cell = [&](const std::string& name, const std::string& statement, bool declared) {
        return TDeclaredCell{name,
                             DeclaredText("{<}UXR, UXA{>}", "",
                                          declarations + "procedure P;\r\nvar I: Integer;\r\nbegin\r\n  " + statement +
                                              "\r\nend;"),
                             declared ? "UXR=2 UXA=0" : "UXR=0 UXA=2",
                             declared ? "UXR=2 UXA=0 URival=0" : "UXR=2 UXA=0 URival=2"};
    };
    const auto with = [&](const std::string& targets, const char* tested = "SX") {
        return "with " + targets + ", {$IF Declared(" + tested + ")} RI do I := SizeOf(TXR) {$ELSE} RI do I := "
               "SizeOf(TXA) {$IFEND};";
    };
    const char* const test = "{$IF Declared(%)} I := SizeOf(TXR) {$ELSE} I := SizeOf(TXA) {$IFEND}";
    const auto handler = [&](const std::string& before, const char* tested, const std::string& after = "") {
        return "try\r\n    I := 0;\r\n  except\r\n    " + before + Branch(tested, test) + after + ";\r\n  end;";
    };
    const std::vector<TDeclaredCell> cells = {
        cell("a with target's field", with("RS"), true),
        cell("after a cast", with("TRS(RS)"), true),
        cell("after ^", with("PS^"), true),
        cell("after a call", with("Fn"), true),
        cell("after a call with parentheses", with("Fn()"), true),
        cell("after a field", with("H.RS"), true),
        cell("the first of three targets", with("RS, RI"), true),
        cell("the second of three targets", with("RI, RS"), true),
        cell("the first of three targets, the second's field", with("H, RS", "RS"), true),
        cell("inside another with", "with RI do " + with("RS"), true),
        cell("before the first target",
             "with {$IF Declared(SX)} RS do I := SizeOf(TXR) {$ELSE} RS do I := SizeOf(TXA) {$IFEND};", false),
        cell("after the with statement", "with RS do I := SX;\r\n  " + Branch("SX", test) + ";", false),
        cell("inside the with statement, after :=",
             "with RS do I := {$IF Declared(SX)} SizeOf(TXR) {$ELSE} SizeOf(TXA) {$IFEND};", true),
        // A with statement that ends at a word rather than ";": the directive after the word is outside.
        cell("at an if statement's else", "if I = 0 then with RS do I := 1 else " + Branch("SX", test) + ";", false),
        cell("at else after a call", "if I = 0 then with RS do Fn else " + Branch("SX", test) + ";", false),
        cell("on a later token of the statement",
             "if I = 0 then with RS do I := 1 else I := {$IF Declared(SX)} SizeOf(TXR) {$ELSE} SizeOf(TXA) {$IFEND};",
             false),
        cell("at a case statement's else",
             "case I of\r\n    0: with RS do I := 1\r\n  else " + Branch("SX", test) + ";\r\n  end;", false),
        cell("at until",
             "repeat with RS do I := 1 until {$IF Declared(SX)} SizeOf(TXR) {$ELSE} SizeOf(TXA) {$IFEND} > 0;",
             false),
        cell("at finally", "try with RS do I := 1 finally " + Branch("SX", test) + "; end;", false),
        cell("at except", "try with RS do I := 1 except " + Branch("SX", test) + "; end;", false),
        cell("at an else inside the body", "with RS do if I = 0 then I := 1 else " + Branch("SX", test) + ";", true),
        // Free Pascal reads the token after the "end" of the body's own block inside the with statement.
        cell("after the end of the body's block",
             "with RS do begin I := 1 end {$IF Declared(SX)} ; I := SizeOf(TXR) {$ELSE} ; I := SizeOf(TXA) {$IFEND};",
             true),
        cell("after a closing end",
             "begin with RS do I := 1 end {$IF Declared(SX)} ; I := SizeOf(TXR) {$ELSE} ; I := SizeOf(TXA) {$IFEND};",
             false),
        cell("a handler's variable", handler("on E: TObject do ", "E"), true),
        cell("a handler's variable in begin and end", handler("on E: TObject do begin ", "E", " end"), true),
        cell("an outer handler's variable",
             handler("on E: TObject do try I := 1; except on F: TObject do ", "E", "; end"), true),
        cell("a handler without a variable", handler("on TObject do ", "E"), false),
        cell("another handler's variable", handler("on E: TObject do I := 1;\r\n    on TObject do ", "E"), false),
        cell("the else part", handler("on E: TObject do I := 1;\r\n  else ", "E"), false),
        cell("the else part after a statement without ;", handler("on E: TObject do I := 1 else ", "E"), false),
        cell("the handlers' end", "try\r\n    I := 0;\r\n  except\r\n    on E: TObject do I := 1 end " +
                                       Branch("E", "{$IF Declared(%)} ; I := SizeOf(TXR) {$ELSE} ; I := SizeOf(TXA) {$IFEND}") +
                                       ";", false),
    };
    ExpectDeclaredCells(cells, "const SX = 1; RS = 2; E = 3;");
}

// In a declaration: the methods of an interface's ancestors (parent, grandparent, after a GUID, a
// dispinterface's own); in a parameter list, the parameters before the directive (of a method, a
// constructor, a procedural type, a routine of the interface; const, var, out, with a default value);
// not a later parameter, nor an interface's method after it.
TEST(CodeHandlerRun, DeclaredInInterfacesAndParameterLists) {
    const char* const method = "{$IF Declared(%)} function Q: TXR; {$ELSE} function Q: TXA; {$IFEND}";
    const std::string ancestors = "  IXG = interface\r\n    procedure GG;\r\n  end;\r\n"
                                  "  IXM = interface(IXG)\r\n    procedure MM;\r\n  end;\r\n";
    const auto cell = [](const std::string& name, const std::string& interfacePart, bool declared,
                         const std::string& implementation = "") {
        return TDeclaredCell{name, DeclaredText("{<}UXR, UXA{>}", interfacePart, implementation),
                             declared ? "UXR=1 UXA=0" : "UXR=0 UXA=1",
                             declared ? "UXR=1 UXA=0 URival=0" : "UXR=1 UXA=0 URival=1"};
    };
    const auto interfaceType = [&](const std::string& heading, const char* tested) {
        return "type\r\n" + ancestors + "  IMM = " + heading + "\r\n    " + Branch(tested, method) + "\r\n  end;";
    };
    const char* const param = "{$IF Declared(%)} B: TXR {$ELSE} B: TXA {$IFEND}";
    // A member heading of TC whose list holds the test; its implementation, the list given.
    const auto member = [&](const std::string& name, const std::string& heading, const std::string& list,
                            const char* tested = "X", const std::string& owner = "class") {
        const std::size_t last = heading.rfind(' ') + 1;
        const std::string head = heading.substr(0, last) + "TC." + heading.substr(last);
        return cell(name,
                    "type\r\n  TC = " + owner + "\r\n    " + heading + "(" + list + "; " + Branch(tested, param) +
                        ");\r\n  end;",
                    true, head + "(" + list + "; B: Integer);\r\nbegin\r\nend;");
    };
    const std::vector<TDeclaredCell> cells = {
        cell("a parent interface's method", interfaceType("interface(IXM)", "MM"), true),
        cell("a grandparent interface's method", interfaceType("interface(IXM)", "GG"), true),
        cell("after a GUID", interfaceType("interface(IXM) ['{9A3C1E60-1C1B-4C64-9E33-3E0C2D7A1B01}']", "MM"), true),
        cell("IInterface's method", interfaceType("interface(IInterface)", "QueryInterface"), true),
        cell("an interface's own method",
             "type\r\n  IMM = interface\r\n    procedure MM;\r\n    procedure MM2;\r\n    " + Branch("MM", method) +
                 "\r\n  end;",
             true),
        cell("a dispinterface's own method",
             "type\r\n  IMM = dispinterface ['{9A3C1E60-1C1B-4C64-9E33-3E0C2D7A1B02}']\r\n    procedure MM; dispid 1;\r\n"
             "    property PP: Integer dispid 2;\r\n    " +
                 Branch("MM", "{$IF Declared(%)} function Q: TXR; dispid 3; {$ELSE} function Q: TXA; dispid 3; {$IFEND}") +
                 "\r\n  end;",
             true),
        cell("an interface's method after it",
             "type\r\n" + ancestors + "  IMM = interface(IXM)\r\n  end;\r\n" + Branch("MM", "{$IF Declared(%)} TQ = TXR; {$ELSE} TQ = TXA; {$IFEND}"),
             false),
        member("a method's parameter", "procedure M", "X: Int64"),
        member("a const parameter", "procedure M", "const X: Int64"),
        member("a var parameter", "procedure M", "var X: Int64"),
        member("an out parameter", "procedure M", "out X: Int64"),
        member("a parameter with a default value", "procedure M", "X: Int64 = 5"),
        member("a constructor's parameter", "constructor Create", "X: Int64"),
        member("a class method's parameter", "class procedure M", "X: Int64"),
        member("a record method's parameter", "procedure M", "X: Int64", "X", "record"),
        member("the first of two parameters", "procedure M", "X, Y: Int64"),
        cell("an interface method's parameter",
             "type\r\n  IMM = interface\r\n    procedure M(X: Int64; " + Branch("X", param) + ");\r\n  end;", true),
        cell("a procedural type's parameter",
             "type\r\n  TP = procedure(X: Int64; " + Branch("X", param) + ");", true),
        cell("a method type's parameter",
             "type\r\n  TP = function(X: Int64; " + Branch("X", param) + "): Integer of object;", true),
        cell("a procedural variable's parameter", "var\r\n  VP: procedure(X: Int64; " + Branch("X", param) + ");",
             true),
        cell("a routine's parameter", "procedure Pl(X: Int64; " + Branch("X", param) + ");", true,
             "procedure Pl(X: Int64; B: Integer);\r\nbegin\r\nend;"),
        cell("a later parameter",
             "type\r\n  TC = class\r\n    procedure M(" +
                 Branch("B6", "{$IF Declared(%)} X: TXR; {$ELSE} X: TXA; {$IFEND}") + " B6: Int64);\r\n  end;",
             false, "procedure TC.M(X: Integer; B6: Int64);\r\nbegin\r\nend;"),
    };
    ExpectDeclaredCells(cells, "const MM = 1; GG = 2; QueryInterface = 3; X = 4; B6 = 5;");
}

// The list of an implementation heading of a routine declared earlier (a method, a routine of the
// interface, a forward or overloaded one): its parameters are declared one by one as the list names
// them again, as in a first heading; the method's class members from the start; a function's Result
// after the heading.
TEST(CodeHandlerRun, DeclaredInTheListOfAnImplementationHeading) {
    const char* const param = "{$IF Declared(%)} B: TXR {$ELSE} B: TXA {$IFEND}";
    const std::string list = "(X: Int64; B: Integer; B6: Int64)";
    const auto cell = [&](const std::string& name, const std::string& interfacePart, const std::string& before,
                          const char* tested, bool declared, const std::string& after = "",
                          const std::string& result = "") {
        const std::string heading = "(X: Int64; " + Branch(tested, param) + "; B6: Int64)" + result;
        return TDeclaredCell{name,
                             DeclaredText("{<}UXR, UXA{>}", interfacePart,
                                          before + heading + ";" + after + "\r\nbegin\r\nend;"),
                             declared ? "UXR=2 UXA=0" : "UXR=0 UXA=2",
                             declared ? "UXR=2 UXA=0 URival=0" : "UXR=2 UXA=0 URival=2"};
    };
    const std::string type = "type\r\n  TC = class\r\n    F6: Integer;\r\n    procedure M" + list + ";\r\n  end;";
    const std::string routine = "procedure Pl" + list + ";";
    const std::string overloaded =
        "procedure Po" + list + "; overload;\r\nprocedure Po(X: Int64); overload;";
    const std::string forward = "procedure Pf" + list + "; forward;\r\n";
    const std::string other = "\r\nbegin\r\nend;\r\nprocedure Po(X: Int64);";
    std::vector<TDeclaredCell> cells = {
        cell("a method's earlier parameter", type, "procedure TC.M", "X", true),
        cell("a method's later parameter", type, "procedure TC.M", "B6", false),
        cell("the method's class field", type, "procedure TC.M", "F6", true),
        cell("a routine's earlier parameter", routine, "procedure Pl", "X", true),
        cell("a routine's later parameter", routine, "procedure Pl", "B6", false),
        cell("an overloaded routine's earlier parameter", overloaded, "procedure Po", "X", true, other),
        cell("an overloaded routine's later parameter", overloaded, "procedure Po", "B6", false, other),
        cell("a forward routine's later parameter", "", forward + "procedure Pf", "B6", false),
        cell("a method's Result", "type\r\n  TC = class\r\n    function G" + list + ": Integer;\r\n  end;",
             "function TC.G", "Result", false, "", ": Integer"),
        cell("a new function's Result", "", "function Fn", "Result", false, "", ": Integer"),
    };
    // Nor is Result declared in the result type, of a new function, a method, a nested function.
    const auto resultType = [](const std::string& name, const std::string& interfacePart, const std::string& before,
                               const std::string& after = "") {
        return TDeclaredCell{name,
                             DeclaredText("{<}UXR, UXA{>}", interfacePart,
                                          before + ": {$IF Declared(Result)} TXR {$ELSE} TXA {$IFEND};\r\nbegin\r\n"
                                                   "  Result := 0;\r\nend;" + after),
                             "UXR=0 UXA=2", "UXR=2 UXA=0 URival=2"};
    };
    cells.push_back(resultType("a new function's result type", "", "function Fn"));
    cells.push_back(resultType("a new function's result type after its list", "", "function Fn(X: Int64)"));
    cells.push_back(resultType("a method's result type",
                               "type\r\n  TC = class\r\n    function G: Integer;\r\n  end;", "function TC.G"));
    cells.push_back(resultType("a nested function's result type", "", "procedure Pn;\r\nfunction Fn",
                               "\r\nbegin\r\n  Fn;\r\nend;"));
    ExpectDeclaredCells(cells, "const X = 4; B6 = 5; F6 = 6; Result = 7;");
}

// A declaration's own name where it is read: a constant's, a resource string's and an enumeration
// value's from after the value, a typed constant's from after its type, a variable's and a type's from
// the name on.
TEST(CodeHandlerRun, DeclaredOfADeclarationInItsOwnText) {
    const char* const mark = "{$IF Declared(%)}{$DEFINE DCN}{$IFEND}";
    const std::string carried = "\r\n{$IFDEF DCN} type TQ = TXR; {$ELSE} type TQ = TXA; {$ENDIF}";
    const auto cell = [&](const std::string& name, const std::string& before, const char* tested,
                          const std::string& after, bool declared) {
        return TDeclaredCell{name, DeclaredText("{<}UXR, UXA{>}", before + Branch(tested, mark) + after + carried, ""),
                             declared ? "UXR=1 UXA=0" : "UXR=0 UXA=1",
                             declared ? "UXR=1 UXA=0 URival=0" : "UXR=1 UXA=0 URival=1"};
    };
    const std::vector<TDeclaredCell> cells = {
        cell("a constant's value", "const\r\n  KS = ", "KS", " 1;", false),
        cell("a constant's value after an operator", "const\r\n  KS = 1 + ", "KS", " 1;", false),
        cell("a resource string's value", "resourcestring\r\n  KS = ", "KS", " 'a';", false),
        cell("a typed constant's type", "const\r\n  KS: ", "KS", " Integer = 1;", false),
        cell("before a typed constant's =", "const\r\n  KS: Integer ", "KS", " = 1;", false),
        cell("a typed constant's value", "const\r\n  KS: Integer = ", "KS", " 1;", true),
        cell("a typed constant's value on the next line", "const\r\n  KS: Integer =\r\n  ", "KS", " 1;", true),
        cell("a variable's type", "var\r\n  KS: ", "KS", " Integer;", true),
        cell("a variable's list", "var\r\n  KS, ", "KS", " VT: Integer;", true),
        cell("a record's own name", "type\r\n  KS = record\r\n    ", "KS", " X: Integer;\r\n  end;", true),
        cell("an enumeration's earlier value", "type\r\n  TS = (KS, ", "KS", " sB);", true),
        cell("an enumeration value's own value", "type\r\n  TS = (KS = ", "KS", " 1);", false),
        cell("after an enumeration value's own value", "type\r\n  TS = (KS = 1, ", "KS", " sB);", true),
        cell("a subrange's own name", "type\r\n  KS = 1..", "KS", " 5;", true),
    };
    ExpectDeclaredCells(cells, "const KS = 4;");
}

// A unit-qualified name is declared only in that unit's interface. A unit's name (System, the
// module's own, a unit of a uses clause) is declared as Free Pascal answers: not from a heading to
// the token after its uses clause (in an implementation only its own clause's units), everywhere
// after; such a test needs the unit.
TEST(CodeHandlerRun, DeclaredUnitsAndTheirNames) {
    const std::string type = "type\r\n";
    const std::string at = "{$IF Declared(%)} type TQ = TXR; {$ELSE} type TQ = TXA; {$IFEND}";
    const std::vector<TDeclaredCell> cells = {
        {"a name of a unit's implementation", DeclaredText("{<}UXR, UXA, UImpl{>}", type + Branch("UImpl.X"), ""),
         "UXR=0 UXA=1 UImpl=0", "UXR=0 UXA=1 UImpl=0 URival=0"},
        {"a name of a unit's interface", DeclaredText("{<}UXR, UXA, UImpl{>}", type + Branch("UImpl.XI"), ""),
         "UXR=1 UXA=0 UImpl=1", "UXR=1 UXA=0 UImpl=1 URival=0"},
        {"a unit after a declaration", DeclaredText("{<}UXR, UXA, UA{>}", type + Branch("UA"), ""), "UXR=1 UXA=0 UA=1",
         "UXR=1 UXA=0 UA=1 URival=0"},
        {"a unit right after the uses clause", DeclaredText("{<}UXR, UXA, UA{>}", Branch("UA", at.c_str()), ""),
         "UXR=0 UXA=1 UA=0", "UXR=0 UXA=1 UA=0 URival=0"},
        {"a unit after the uses clause and comments",
         DeclaredText("{<}UXR, UXA, UA{>}", "{ c } (* d *) // e\r\n" + Branch("UA", at.c_str()), ""),
         "UXR=0 UXA=1 UA=0", "UXR=0 UXA=1 UA=0 URival=0"},
        {"System right after the uses clause", DeclaredText("{<}UXR, UXA{>}", Branch("System", at.c_str()), ""),
         "UXR=0 UXA=1", "UXR=0 UXA=1 URival=0"},
        {"System after a declaration", DeclaredText("{<}UXR, UXA{>}", type + Branch("System"), ""), "UXR=1 UXA=0",
         "UXR=1 UXA=0 URival=0"},
        {"the module's own name", DeclaredText("{<}UXR, UXA{>}", type + Branch("UT"), ""), "UXR=1 UXA=0",
         "UXR=1 UXA=0 URival=0"},
        {"an interface unit in a routine's body",
         DeclaredText("{<}UXR, UXA, UA{>}", "",
                      "procedure P;\r\nvar Q: Integer;\r\nbegin\r\n  {$IF Declared(UA)} Q := SizeOf(TXR); {$ELSE} "
                      "Q := SizeOf(TXA); {$IFEND}\r\nend;"),
         "UXR=2 UXA=0 UA=2", "UXR=2 UXA=0 UA=2 URival=0"},
        {"the implementation's unit right after its clause",
         DeclaredText("{<}UXR, UXA{>}", "", "uses UA;\r\n" + Branch("UA", at.c_str()) + "\r\nvar V: TQ;"),
         "UXR=0 UXA=2 UA=0", "UXR=0 UXA=2 UA=0 URival=0"},
        {"the interface's unit right after the implementation's clause",
         DeclaredText("{<}UXR, UXA, UA{>}", "", "uses UR;\r\n" + Branch("UA", at.c_str()) + "\r\nvar V: TQ;"),
         "UXR=2 UXA=0 UA=1! UR=0", "UXR=2 UXA=0 UA=1! UR=0 URival=0"},
    };
    ExpectDeclaredCells(cells, "const X = 1; XI = 2;");
}

// A Declared test credits the unit of its name only where the answer depends on it: not where
// System declares the name too; and it never keeps a unit in the interface for a move, which
// changes no answer. A comparison of the name's value still does. Where two units declare the name,
// the one found is credited (each link of a chain alike): with both unnecessary, the answer would
// change.
TEST(CodeHandlerRun, DeclaredCreditsWhereTheAnswerDependsOnTheUnit) {
    const std::string tq = "type\r\n" + Branch("XN");
    const std::string moved = Branch("XN", "{$IF Declared(%)} type TQ = TXR; {$ELSE} type TQ = TXA; {$IFEND}") +
                              "\r\nvar V: TQ;\r\nconst W = XA;";
    // XN of UA and UR, then Length of UA and System, each link declaring the name the next tests.
    const std::string chain = "{$IF Declared(XN)} const C1 = 1; {$IFEND}\r\n"
                              "{$IF Declared(C1) AND Declared(Length)} const C2 = 1; {$IFEND}\r\n"
                              "type\r\n" + Branch("C2");
    const std::vector<TDeclaredCell> cells = {
        {"one unit's name in the interface", DeclaredText("{<}UXR, UXA, UA{>}", tq, ""), "UXR=1 UXA=0 UA=1",
         "UXR=1 UXA=0 UA=1 URival=0", 21, "UXR=1 UXA=0 UA=0 URival=1"},
        {"one unit's name in the implementation", DeclaredText("{<}UXR, UXA, UA{>}", "", moved), "UXR=2 UXA=0 UA=2",
         "UXR=2 UXA=0 UA=2 URival=0", 21, "UXR=2 UXA=0 UA=2 URival=2"},
        {"a name System declares too", DeclaredText("{<}UXR, UXA, UA{>}", "type\r\n" + Branch("Length"), ""),
         "UXR=1 UXA=0 UA=0", "UXR=1 UXA=0 UA=0 URival=0"},
        {"two units' name, the one listed first moved", DeclaredText("{<}UXR, UXA, UA, UR{>}", "", moved),
         "UXR=2 UXA=0 UA=2 UR=2", "UXR=2 UXA=0 UA=2 UR=2 URival=0", 21, "UXR=2 UXA=0 UA=2 UR=0 URival=2"},
        {"a chain of two units' names", DeclaredText("{<}UXR, UXA, UA, UR{>}", chain, ""), "UXR=1 UXA=0 UA=0 UR=1",
         "UXR=1 UXA=0 UA=0 UR=1 URival=0", 21, "UXR=1 UXA=0 UA=0 UR=0 URival=1"},
        {"a chain of two units' names, the other order", DeclaredText("{<}UXR, UXA, UR, UA{>}", chain, ""),
         "UXR=1 UXA=0 UA=1 UR=0", "UXR=1 UXA=0 UA=1 UR=0 URival=0", 21, "UXR=1 UXA=0 UA=0 UR=0 URival=1"},
        {"a comparison of two units' name, the one listed first moved",
         DeclaredText("{<}UXR, UXA, UA, UR{>}", "",
                      "{$IF XN > 0} type TQ = TXR; {$ELSE} type TQ = TXA; {$IFEND}\r\nvar V: TQ;\r\nconst W = XA;"),
         "UXR=0 UXA=2 UA=1 UR=2", "UXR=0 UXA=2 UA=1 UR=2 URival=0", 21, "UXR=0 UXA=2 UA=1 UR=0 URival=2"},
    };
    ExpectDeclaredCells(cells, "const XN = 3; Length = 4;");
}

// A unit moved to the implementation joins the start of its uses clause (or makes one right after
// "implementation"), and its name is declared only from the token after that clause: a test of
// Declared of an interface unit's name standing before that token would change its answer, so the
// unit stays in the interface (and the run keeps why). After the token, a move changes no answer.
TEST(CodeHandlerRun, DeclaredOfAUnitNameBeforeAMovedUnitIsDeclared) {
    const std::string at = "{$IF Declared(%)} type TQ = TXR; {$ELSE} type TQ = TXA; {$IFEND}\r\nvar V: TQ;";
    const std::string carried = "{$IF Declared(%)}{$DEFINE DUA}{$IFEND}\r\nuses UR;\r\n"
                                "{$IFDEF DUA} type TQ = TXR; {$ELSE} type TQ = TXA; {$ENDIF}\r\nvar V: TQ;";
    const std::vector<TDeclaredCell> cells = {
        {"right after implementation, without a uses clause",
         DeclaredText("{<}UXR, UXA, UA{>}", "", Branch("UA", at.c_str())), "UXR=2 UXA=0 UA=1!",
         "UXR=2 UXA=0 UA=1! URival=0"},
        {"before the implementation's clause", DeclaredText("{<}UXR, UXA, UA{>}", "", Branch("UA", carried.c_str())),
         "UXR=2 UXA=0 UA=1! UR=0", "UXR=2 UXA=0 UA=1! UR=0 URival=0"},
        {"two units' names right after the implementation's clause",
         DeclaredText("{<}UXR, UXA, UA, UR{>}", "", "uses UImpl;\r\n" + Branch("UA) or Declared(UR", at.c_str())),
         "UXR=2 UXA=0 UA=1! UR=1! UImpl=0", "UXR=2 UXA=0 UA=1! UR=1! UImpl=0 URival=0"},
        {"after a declaration that follows the clause",
         DeclaredText("{<}UXR, UXA, UA{>}", "", "uses UR;\r\nconst Z = 1;\r\n" + Branch("UA", at.c_str())),
         "UXR=2 UXA=0 UA=2 UR=0", "UXR=2 UXA=0 UA=2 UR=0 URival=0"},
        {"an implementation unit's name", DeclaredText("{<}UXR, UXA{>}", "", "uses UA;\r\nconst Z = 1;\r\n" +
                                                                                 Branch("UA", at.c_str())),
         "UXR=2 UXA=0 UA=2", "UXR=2 UXA=0 UA=2 URival=0"},
        {"a unit the interface needs too",
         DeclaredText("{<}UXR, UXA, UA{>}", "const W = XA;", Branch("UA", at.c_str())), "UXR=2 UXA=0 UA=1",
         "UXR=2 UXA=0 UA=1 URival=0"},
    };
    ExpectDeclaredCells(cells, "const X = 1; XI = 2;");
}

// CompilerVersion and RTLVersion qualified by System are compared as the bare names are, by target;
// a unit's namesake is not read.
TEST(CodeHandlerRun, VersionComparisonsQualifiedBySystem) {
    const auto cell = [](const char* test, int target, bool holds) {
        return TDeclaredCell{
            std::string(test) + " for " + std::to_string(target),
            DeclaredText("{<}UXR, UXA{>}", "type\r\n" + Branch(test, "{$IF %} TQ = TXR; {$ELSE} TQ = TXA; {$IFEND}"),
                         ""),
            holds ? "UXR=1 UXA=0" : "UXR=0 UXA=1", holds ? "UXR=1 UXA=0 URival=0" : "UXR=0 UXA=1 URival=0", target};
    };
    const std::vector<TDeclaredCell> cells = {
        cell("System.CompilerVersion >= 15", 6, false), cell("System.CompilerVersion >= 15", 7, true),
        cell("System.RTLVersion = 18", 13, true),       cell("system.compilerversion = 18.5", 13, true),
        cell("24 <= System.RTLVersion", 21, true),      cell("System.RTLVersion < 24", 21, false),
    };
    ExpectDeclaredCells(cells, "const CompilerVersion = 99; RTLVersion = 99;");
}

// A comparison's number in every notation: "_" between digits, "$" hexadecimal and "%" binary, a real;
// the digits after "%" or "$" are no name (URival's _1_1000 gets no mark).
TEST(CodeHandlerRun, VersionComparisonsOfNumberForms) {
    const auto cell = [](const char* test, bool holds) {
        return TDeclaredCell{test,
                             DeclaredText("{<}UXR, UXA{>}",
                                          "type\r\n" + Branch(test, "{$IF %} TQ = TXR; {$ELSE} TQ = TXA; {$IFEND}"), ""),
                             holds ? "UXR=1 UXA=0" : "UXR=0 UXA=1", holds ? "UXR=1 UXA=0 URival=0" : "UXR=0 UXA=1 URival=0"};
    };
    const std::vector<TDeclaredCell> cells = {
        cell("System.CompilerVersion = 2_4", true),     cell("System.CompilerVersion = $1_8", true),
        cell("System.CompilerVersion = %1_1000", true), cell("System.CompilerVersion = %_1_1000", true),
        cell("System.RTLVersion < 2_4.0_1", true),      cell("System.CompilerVersion > $18", false),
        cell("SizeOf(Pointer) = %100", true),           cell("SizeOf(Pointer) = $8", false),
    };
    ExpectDeclaredCells(cells, "const CompilerVersion = 99; RTLVersion = 99; _1_1000 = 24;");
}
