#include "reports/ZUsesRpt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "PPasElem.h"
#include "PSrcMod.h"
#include "reports/ReportTestUtil.h"

namespace vordin::test {
namespace {

struct TUse {
    std::string Name;
    int Module;  // -1: no module
    TUsesMark Mark;
};

// A run filled by hand: a program, units with and without source, each mark, an inherited form, a mutual
// reference between Unit1 and Unit2, units with initialization sections and one outside the report scope.
class TUsesRun {
public:
    // Without sample the run has no modules: a test adds its own.
    explicit TUsesRun(bool sample = true) {
        Run.Modules = &Modules;
        CreateParseContext(Context);
        Owner.View.Modules = &Modules;
        Owner.View.ParseOrder = &ParseOrder;
        Owner.View.Context = &Context;
        Owner.Handler.Options.ParserOptions.FilesParsed = 0;
        if (!sample) return;
        //        name        kind        source  reported init   empty interface
        AddModule("Project1", mkProgram, true, true, false, false);  // 0
        AddModule("Unit1", mkUnit, true, true, true, false);         // 1
        AddModule("Unit2", mkUnit, true, true, true, true);          // 2
        AddModule("Dialogs", mkUnit, true, true, false, false);      // 3
        AddModule("Unit3", mkUnit, true, false, false, false);       // 4
        AddModule("Forms", mkUnit, false, true, false, false);       // 5
        AddModule("SysUtils", mkUnit, false, true, false, false);    // 6
        AddModule("Classes", mkUnit, false, true, false, false);     // 7
        AddModule("Base", mkUnit, true, true, false, false);         // 8
        AddModule("Form2", mkUnit, true, true, false, false);        // 9
        AddModule("Extra", mkUnit, true, true, true, false);         // 10

        Uses(0, true, {{"Forms", 5, 1}, {"Dialogs", 3, 0}, {"Unit1", 1, 1}, {"Unit2", 2, 0}, {"Missing", -1, 0},
                       {"SysUtils", 6, 0}, {"Form2", 9, 1}, {"Extra", 10, 0}, {"Forms", 5, 1}});
        Uses(1, true, {{"Unit2", 2, 2}, {"Classes", 7, 0}});
        Uses(1, false, {{"Dialogs", 3, 0}, {"Unit3", 4, 2}, {"unit3", 4, 2}});
        Uses(2, false, {{"Unit1", 1, 1}, {"UNIT1", 1, 1}});
        Uses(3, true, {{"Unit3", 4, 1}});
        Uses(8, true, {{"Dialogs", 3, 1}});
        Uses(9, true, {{"Base", 8, 1}, {"Dialogs", 3, 0}, {"Unit3", 4, 0}});

        for (const int m : {4, 3, 8, 9, 2, 1, 10, 0}) ParseOrder.Add(Modules.GetModuleName(m), m);

        // Form2's form is inherited from Base's TBaseForm.
        BaseForm.Name = "TBaseForm";
        BaseForm.SetLocation({0, 8, 3});
        Form2Class.Name = "TForm2";
        Form2Class.SetLocation({0, 9, 3});
        Form2Class.Owner = &BaseForm;
        Form2Object.Name = "Form2";
        Form2Object.SetLocation({0, 9, 0});
        Form2Object.ClassType = &Form2Class;
        Form2Object.SetAttribute(eaFormInherited, true);
        Context.Table(csFormObjects)->Add(&Form2Object);
    }
    ~TUsesRun() {
        FreeParseContext(Context);
        Modules.FreeModules();
    }

    void AddModule(const std::string& name, int kind, bool source, bool reported, bool init, bool emptyInterface) {
        auto* m = new TSourceModule(0, name, "", "/p", false, kind == mkProgram, Run);
        m->HasSource = source;
        m->Reported = reported;
        m->EmptyInterface = emptyInterface;
        const TSourceLocation at{0, static_cast<std::int16_t>(source ? m->ModuleIndex : -1), 0};
        Context.Table(csModules)->Add(new TModule(name, kind, at));
        if (init) Context.Table(csModuleBlocks)->Add(new TModuleBlock({0, static_cast<std::int16_t>(m->ModuleIndex), 9}, bkInitialization));
    }
    void Uses(int module, bool isInterface, const std::vector<TUse>& entries) {
        TSourceModule* m = Modules.GetModule(module);
        for (const TUse& u : entries) {
            (isInterface ? m->InterfaceUses : m->ImplementationUses).Add(u.Name, u.Module);
            (isInterface ? m->InterfaceUsesMarks : m->ImplementationUsesMarks).Append(reinterpret_cast<void*>(u.Mark));
        }
    }

    TModuleRunData Run;
    TSourceModuleList Modules;
    TParseContext Context;
    TStringList ParseOrder;
    TPascalType BaseForm, Form2Class;
    TDfmObject Form2Object;
    TTestOwner Owner;
};

constexpr std::uint64_t AllSections = 127;

std::unique_ptr<TUsesReport> UsesReport(TTestOwner& owner, TReportFormat format, const std::string& folder,
                                        TStringList* list = nullptr) {
    TReportArgs args;
    args.Owner = &owner;
    args.Title = ReportFullTitle(rkUses);
    args.MainFile = "C:\\PROJ\\PROJECT1.DPR";
    args.Format = format;
    args.Position = list ? 2 : 7;
    args.Lines = list;
    args.OutputFolder = folder;
    args.ReportTimeStamp = true;
    auto report = std::make_unique<TUsesReport>(args);
    FixClock(*report);
    report->SectionMask = AllSections;
    return report;
}

// The report's lines in a shared list; in text without the head's five lines and the two of the tail.
TStringList UsesLines(TTestOwner& owner, TReportFormat format = rfText, std::uint64_t sections = AllSections) {
    TStringList list;
    auto report = UsesReport(owner, format, "/nowhere", &list);
    report->ReportTimeStamp = false;
    report->SectionMask = sections;
    RunReport(*report, false);
    if (format == rfText) {
        list.Items.erase(list.Items.begin(), list.Items.begin() + 5);
        list.Items.resize(list.Items.size() - 2);
    }
    return list;
}

bool Has(const TStringList& lines, const std::string& line) { return lines.IndexOf(line) >= 0; }

long Occurrences(const TStringList& lines, const std::string& line) {
    return std::count_if(lines.Items.begin(), lines.Items.end(), [&](const TStringItem& i) { return i.Text == line; });
}

class UsesGolden : public ::testing::TestWithParam<TReportFormat> {};

TEST_P(UsesGolden, HandBuiltRunMatchesTheGoldenFileAndIsWellFormed) {
    TTempFolder dir;
    TUsesRun run;
    // The previous run counted 1, 1, 1 and 2.
    for (const int s : {1, 2, 3}) run.Owner.Handler.SetReportHits(rkUses, s, 1);
    run.Owner.Handler.SetReportHits(rkUses, 7, 2);
    auto report = UsesReport(run.Owner, GetParam(), dir.Path());
    RunReport(*report, false);
    const std::string file = report->GetReportFileName();
    const std::string golden = GoldenPath("UsesReport." + ReportFileExtension(GetParam(), false));
    if (std::getenv("VORDIN_WRITE_GOLDEN")) {
        std::filesystem::copy_file(file, golden, std::filesystem::copy_options::overwrite_existing);
    }
    const std::string expected = ReadText(golden);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadText(file), expected);
    if (GetParam() != rfText && HaveXmllint()) {
        EXPECT_EQ(XmllintErrors(file, GetParam() == rfHTML), "");
    }
    EXPECT_EQ(report->UsageHits, 8);
    EXPECT_EQ(report->ProjectNotUsedHits, 1);
    EXPECT_EQ(report->NotInProjectHits, 2);
    EXPECT_EQ(report->MutualHits, 1);
    const TProjectOptionsHandler& h = run.Owner.Handler;
    EXPECT_EQ(h.GetReportHits(rkUses, 1), 8);
    EXPECT_EQ(h.GetOldReportHits(rkUses, 1), 1);
    EXPECT_EQ(h.GetReportHits(rkUses, 7), 1);
    EXPECT_EQ(h.GetOldReportHits(rkUses, 7), 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, UsesGolden, ::testing::Values(rfText, rfHTML, rfXML));

TEST(UsesReport, WarningsOnlyDropsQuietBlocksWhole) {
    TUsesRun run;
    run.Owner.Handler.Options.UsesReportWarningsOnly = true;
    const TStringList text = UsesLines(run.Owner, rfText, 1);
    // Dialogs and Base only name needed units; sourceless entries are not listed.
    EXPECT_FALSE(Has(text, "Module Dialogs uses:"));
    EXPECT_FALSE(Has(text, "Module Base uses:"));
    EXPECT_FALSE(Has(text, "      Forms source not found"));
    EXPECT_FALSE(Has(text, "      Unit1 in implementation (has initialization, used by unit with init)"));
    EXPECT_TRUE(Has(text, "  ==> Dialogs unnecessary (used by unit with init)"));
    EXPECT_TRUE(Has(text, "  ..> Dialogs used by inherited form (used by unit with init)"));

    // XML: a dropped block leaves no element behind and the rest stays well nested.
    TStringList xml = UsesLines(run.Owner, rfXML, 1);
    const std::string x = xml.Text();
    EXPECT_EQ(x.find("<name>Dialogs</name>"), std::string::npos);
    EXPECT_NE(x.find("<name>Form2</name>"), std::string::npos);
    EXPECT_NE(x.find("</section>\r\n</report>"), std::string::npos);

    // No warning anywhere: heading and none line only; hidden altogether with HideZeroItems.
    for (int m = 0; m < run.Modules.Count(); ++m) {
        TSourceModule* module = run.Modules.GetModule(m);
        for (void*& mark : module->InterfaceUsesMarks) mark = reinterpret_cast<void*>(TUsesMark{1});
        for (void*& mark : module->ImplementationUsesMarks) mark = reinterpret_cast<void*>(TUsesMark{2});
    }
    const TStringList quiet = UsesLines(run.Owner, rfText, 1);
    ASSERT_EQ(quiet.Count(), 6);
    EXPECT_EQ(quiet[0], "Usage:");
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 1), 0);
    EXPECT_EQ(quiet[3], std::string(12, ' ') + "(none)");
    run.Owner.Handler.Options.HideZeroItems = true;
    EXPECT_TRUE(UsesLines(run.Owner, rfText, 1).Empty());
    xml = UsesLines(run.Owner, rfXML, 1);
    EXPECT_EQ(xml.Text(), "<report name=\"Uses Report\">\r\n</report>\r\n");
}

TEST(UsesReport, AnEntryKeptInTheInterfaceByItsMoveSaysWhy) {
    // UC's implementation alone needs UA, UD, UE and UF. UA's move would re-bind UB's TEv (and UD's KMv),
    // UE's could re-bind ChangeFileExt past UG, whose source is not found, and UF's would change a test of
    // Declared(UF).
    TUsesRun run(false);
    run.AddModule("UC", mkUnit, true, true, false, false);  // 0
    run.AddModule("UA", mkUnit, true, true, true, false);   // 1
    run.AddModule("UB", mkUnit, true, true, false, false);  // 2
    run.AddModule("UD", mkUnit, true, true, false, false);  // 3
    run.AddModule("UE", mkUnit, true, true, false, false);  // 4
    run.AddModule("UF", mkUnit, true, true, false, false);  // 5
    run.AddModule("UG", mkUnit, false, true, false, false);  // 6
    run.Uses(0, true, {{"UA", 1, 1}, {"UB", 2, 1}, {"UD", 3, 2}, {"UE", 4, 1}, {"UF", 5, 1}, {"UG", 6, 0}});
    run.Modules.KeepInInterface(0, 0, "TEv", 2, TKeepReason::Rebind);
    run.Modules.KeepInInterface(0, 0, "KMv", 3, TKeepReason::Rebind);
    run.Modules.KeepInInterface(0, 3, "ChangeFileExt", 6, TKeepReason::PastUnknown);
    run.Modules.KeepInInterface(0, 4, "UF", 5, TKeepReason::Declared);
    for (const int m : {1, 2, 3, 4, 5, 6, 0}) run.ParseOrder.Add(run.Modules.GetModuleName(m), m);
    const std::string status = "in interface (moving it would re-bind TEv of UB) (has initialization)";
    const std::string kept = "UA " + status;
    const TStringList text = UsesLines(run.Owner, rfText, 1);
    EXPECT_TRUE(Has(text, "      " + kept));
    EXPECT_TRUE(Has(text, "      UB in interface"));
    EXPECT_TRUE(Has(text, "  --> UD in implementation"));
    EXPECT_TRUE(Has(text, "      UE in interface (moving it past UG, whose source is not found, could re-bind "
                          "ChangeFileExt)"));
    EXPECT_TRUE(Has(text, "      UF in interface (moving it would change the answer of Declared(UF))"));
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 1), 1);
    EXPECT_TRUE(Has(UsesLines(run.Owner, rfHTML, 1), kept + "<BR>"));
    const std::string xml = UsesLines(run.Owner, rfXML, 1).Text();
    const std::size_t ua = xml.find("<module>UA</module>");
    ASSERT_NE(ua, std::string::npos);
    EXPECT_EQ(xml.find("<status>", ua), xml.find("<status>" + status + "</status>", ua));
    EXPECT_NE(xml.find("<status>in interface</status>"), std::string::npos);
}

TEST(UsesReport, AUnitWhoseIncludeFileIsNotFoundIsNamedWithIt) {
    // UZ's interface includes UZN.inc, which is not found (UY's implementation UYI.inc): where the report
    // lists the units without source (UG), it names UZ with the include file, and UA, kept in the interface
    // past UZ, names it too. An include file of UY's implementation hides nothing UC reads.
    TUsesRun run(false);
    run.AddModule("UC", mkUnit, true, true, false, false);  // 0
    run.AddModule("UA", mkUnit, true, true, false, false);  // 1
    run.AddModule("UZ", mkUnit, true, true, false, false);  // 2
    run.AddModule("UG", mkUnit, false, true, false, false);  // 3
    run.AddModule("UY", mkUnit, true, true, false, false);  // 4
    run.Modules.GetModule(2)->MissingIncludes = {{3, "UZN.inc"}};
    run.Modules.InterfaceEnded(2, 5);
    run.Modules.GetModule(4)->MissingIncludes = {{9, "UYI.inc"}};
    run.Modules.InterfaceEnded(4, 5);
    run.Uses(0, true, {{"UA", 1, 1}, {"UZ", 2, 1}, {"UG", 3, 0}, {"UY", 4, 0}});
    run.Modules.KeepInInterface(0, 0, "N", 2, TKeepReason::PastUnknown);
    for (const int m : {1, 2, 4, 0}) run.ParseOrder.Add(run.Modules.GetModuleName(m), m);
    const TStringList text = UsesLines(run.Owner, rfText, 1);
    const int first = text.IndexOf("      UZ include file UZN.inc not found");
    ASSERT_GE(first, 0);
    EXPECT_EQ(text[first + 1], "      UG source not found");
    EXPECT_EQ(text[first + 2],
              "      UA in interface (moving it past UZ, whose include file UZN.inc is not found, could re-bind N)");
    EXPECT_EQ(text[first + 3], "      UZ in interface");
    EXPECT_EQ(text[first + 4], "  ==> UY unnecessary");
    EXPECT_EQ(text.Text().find("UYI.inc"), std::string::npos);
    EXPECT_TRUE(Has(UsesLines(run.Owner, rfHTML, 1), "UZ include file UZN.inc not found<BR>"));
    EXPECT_NE(UsesLines(run.Owner, rfXML, 1).Text().find("<module>UZ</module>\r\n          <status>include file "
                                                         "UZN.inc not found</status>"),
              std::string::npos);
    // Not a warning: the warnings alone leave it out, as a unit without source.
    run.Owner.Handler.Options.UsesReportWarningsOnly = true;
    EXPECT_EQ(UsesLines(run.Owner, rfText, 1).Text().find("UZN.inc not found"), std::string::npos);
}

TEST(UsesReport, AModuleWhoseOwnIncludeFileIsNotFoundSaysWhyNoEntryIsAdvised) {
    // P's own PN.inc and UY's implementation file UYI.inc are not found: each list of theirs names the file
    // and why its entries are not advised; UA's lists (read whole) do not.
    TUsesRun run(false);
    run.AddModule("P", mkProgram, true, true, false, false);  // 0
    run.AddModule("UY", mkUnit, true, true, false, false);    // 1
    run.AddModule("UA", mkUnit, true, true, false, false);    // 2
    run.Modules.GetModule(0)->MissingIncludes = {{2, "PN.inc"}};
    run.Modules.GetModule(1)->MissingIncludes = {{9, "UYI.inc"}};
    run.Modules.InterfaceEnded(1, 5);
    run.Uses(0, true, {{"UY", 1, 1}, {"UA", 2, 1}});
    run.Uses(1, true, {{"UA", 2, 1}});
    run.Uses(1, false, {{"P", 0, 2}});
    for (const int m : {2, 1, 0}) run.ParseOrder.Add(run.Modules.GetModuleName(m), m);
    const TStringList text = UsesLines(run.Owner, rfText, 1);
    const std::string why = " not found (none of its entries is advised to move or go)";
    const int program = text.IndexOf("      P include file PN.inc" + why);
    ASSERT_GE(program, 0);
    EXPECT_EQ(text[program - 2], "  Used units:");
    EXPECT_EQ(text[program + 1], "      UA in implementation");
    int count = 0;
    for (const auto& line : text.Items) count += line.Text == "      UY include file UYI.inc" + why ? 1 : 0;
    EXPECT_EQ(count, 2);  // its interface and implementation lists
    EXPECT_EQ(text.Text().find("UA include file"), std::string::npos);
    EXPECT_TRUE(Has(UsesLines(run.Owner, rfHTML, 1), "P include file PN.inc" + why + "<BR>"));
    EXPECT_NE(UsesLines(run.Owner, rfXML, 1).Text().find("<module>P</module>\r\n          <status>include file "
                                                         "PN.inc" + why + "</status>"),
              std::string::npos);
    run.Owner.Handler.Options.UsesReportWarningsOnly = true;
    EXPECT_EQ(UsesLines(run.Owner, rfText, 1).Text().find("PN.inc"), std::string::npos);
}

TEST(UsesReport, ProjectSectionsFollowTheUsedUnitsAlsoWhenUsageIsHidden) {
    TUsesRun run;
    // Sections 2 and 3 alone still gather from the module pass; section 1 stores 0.
    run.Owner.Handler.SetReportHits(rkUses, 1, 9);
    const TStringList lines = UsesLines(run.Owner, rfText, 2 | 4);
    EXPECT_FALSE(Has(lines, "Program Project1 uses:"));
    EXPECT_TRUE(Has(lines, "Extra (has initialization)"));
    const int s3 = lines.IndexOf("Modules that are used but not added to the Delphi project file:");
    ASSERT_GE(s3, 0);
    EXPECT_EQ(lines[s3 + 3], "Base");
    EXPECT_EQ(lines[s3 + 4], "Unit3");
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 1), 0);

    // A package as main file: the note after its list, but nothing gathered for section 2; its contains
    // entries are the project's entries, so section 3 lists what only other units name.
    run.Modules.GetModule(0)->IsMainProgram = false;
    run.Modules.GetModule(0)->IsMainPackage = true;
    const TStringList package = UsesLines(run.Owner, rfText, 1 | 2 | 4);
    EXPECT_EQ(Occurrences(package, "Note:"), 1);
    EXPECT_EQ(Occurrences(package, std::string(12, ' ') + "(none)"), 1);
    EXPECT_FALSE(Has(package, "Extra (has initialization)"));
    const int p3 = package.IndexOf("Modules that are used but not added to the Delphi project file:");
    ASSERT_GE(p3, 0);
    EXPECT_EQ((std::vector<std::string>{package[p3 + 3], package[p3 + 4], package[p3 + 5]}),
              (std::vector<std::string>{"Base", "Unit3", ""}));
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 3), 2);

    // A unit as main file: sections 2 and 3 are not examined; nothing wanted of 1 to 3 stores 0 for all three.
    run.Modules.GetModule(0)->IsMainPackage = false;
    const TStringList unit = UsesLines(run.Owner, rfText, 2 | 4);
    EXPECT_EQ(Occurrences(unit, std::string(12, ' ') + "(not examined because main file is not a project file)"), 2);
    EXPECT_FALSE(Has(unit, "Project1"));
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 3), 0);
    UsesLines(run.Owner, rfText, 8);
    for (const int s : {1, 2, 3}) EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, s), 0) << s;
}

TEST(UsesReport, OnlyMainFileParsedShowsNotExaminedButStoresTheMutualCount) {
    TUsesRun run;
    run.Owner.Handler.Options.ParserOptions.FilesParsed = 2;
    const TStringList lines = UsesLines(run.Owner, rfText, 8 | 16 | 32 | 64);
    const std::string reason = std::string(12, ' ') + "(not examined when only main file is parsed)";
    EXPECT_EQ(Occurrences(lines, reason), 4);
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 7), 1);
}

TEST(UsesReport, InitializationOrderIsTheOrderInWhichAProgramRunsIt) {
    // A unit is initialized after every unit of its interface and then its implementation uses clause;
    // UnitD's implementation uses UnitB, which is already on the way to UnitD: that cycle is passed over.
    // A program of these units built with Free Pascal in Delphi mode runs UnitC, UnitD, UnitInit2, UnitA,
    // UnitB; the parse order differs.
    TUsesRun run(false);
    run.AddModule("Prog", mkProgram, true, true, false, false);    // 0
    run.AddModule("UnitB", mkUnit, true, true, true, false);       // 1
    run.AddModule("UnitA", mkUnit, true, true, true, false);       // 2
    run.AddModule("UnitC", mkUnit, true, true, true, false);       // 3
    run.AddModule("UnitInit2", mkUnit, true, true, true, false);   // 4
    run.AddModule("UnitD", mkUnit, true, true, true, false);       // 5
    run.AddModule("UnitPlain", mkUnit, true, true, false, false);  // 6
    run.Modules.GetModule(0)->IsMainProgram = true;
    run.Uses(0, true, {{"UnitB", 1, 1}, {"UnitA", 2, 1}, {"Missing", -1, 0}});
    run.Uses(1, true, {{"UnitC", 3, 1}});
    run.Uses(1, false, {{"UnitInit2", 4, 2}, {"UnitA", 2, 2}});
    run.Uses(4, true, {{"UnitD", 5, 1}, {"UnitPlain", 6, 1}});
    run.Uses(5, false, {{"UnitB", 1, 2}});
    for (const int m : {3, 2, 1, 6, 5, 4, 0}) run.ParseOrder.Add(run.Modules.GetModuleName(m), m);

    const TStringList lines = UsesLines(run.Owner, rfText, 32);
    const int at = lines.IndexOf("Runtime initialization order:");
    ASSERT_GE(at, 0);
    std::vector<std::string> texts;
    for (int k = at + 3; k < at + 8 && k < lines.Count(); ++k) texts.push_back(lines[k]);
    EXPECT_EQ(texts, (std::vector<std::string>{"UnitC", "UnitD", "UnitInit2", "UnitA", "UnitB"}));
    EXPECT_EQ(lines[at + 8], "");
}

TEST(UsesReport, MutualPairCountsOnceInEitherDirection) {
    TUsesRun run;
    // Unit2 also names Unit1 in its interface and Unit1 names Unit2 in its implementation: the same pair.
    run.Uses(2, true, {{"Unit1", 1, 1}});
    run.Uses(1, false, {{"Unit2", 2, 2}});
    TStringList list;
    auto report = UsesReport(run.Owner, rfText, "/nowhere", &list);
    report->SectionMask = 64;
    RunReport(*report, false);
    EXPECT_EQ(report->MutualHits, 1);
    EXPECT_TRUE(Has(list, "Unit1/Unit2"));
    EXPECT_FALSE(Has(list, "Unit2/Unit1"));

    // None: section hidden with HideZeroItems, 0 stored.
    run.Modules.GetModule(2)->ImplementationUses.Clear();
    run.Modules.GetModule(2)->InterfaceUses.Clear();
    run.Owner.Handler.Options.HideZeroItems = true;
    EXPECT_TRUE(UsesLines(run.Owner, rfText, 64).Empty());
    EXPECT_EQ(run.Owner.Handler.GetReportHits(rkUses, 7), 0);
}

TEST(UsesReport, ReferenceBlocksWrapAndEndOnOverLongNames) {
    TUsesRun run;
    const std::string longName(90, 'Z');
    std::vector<TUse> many;
    for (int k = 0; k < 12; ++k) many.push_back({"UnitName" + std::to_string(10 + k), -1, 0});
    many.push_back({longName, -1, 0});
    run.Uses(10, true, many);
    const TStringList lines = UsesLines(run.Owner, rfText, 8);
    const int at = lines.IndexOf("Extra references (13):");
    ASSERT_GE(at, 0);
    const TStringList expected{"UnitName10, UnitName11, UnitName12, UnitName13, UnitName14, UnitName15,",
                               "UnitName16, UnitName17, UnitName18, UnitName19, UnitName20, UnitName21,",
                               longName};
    for (int k = 0; k < expected.Count(); ++k) EXPECT_EQ(lines[at + 2 + k], expected[k]);
    EXPECT_EQ(lines[at + 5], "");
}

TEST(UsesReport, EmptyRunWritesNoneLines) {
    TTestOwner owner;
    const TStringList lines = UsesLines(owner, rfText);
    EXPECT_EQ(Occurrences(lines, std::string(12, ' ') + "(none)"), 4);
    EXPECT_EQ(Occurrences(lines, std::string(12, ' ') + "(not examined because main file is not a project file)"), 2);
}

TEST(UsesReport, SectionTitlesAndIndex) {
    TTestOwner owner;
    auto report = UsesReport(owner, rfHTML, "/nowhere");
    EXPECT_EQ(report->GetSectionTitle(7), "Mutual unit references");
    EXPECT_EQ(report->GetSectionTitle(8), "");
    TStringList index;
    report->GetIndexLines(index);
    EXPECT_EQ(index.Count(), 6);  // sections 4 to 6: those never counted are left out
}

}  // namespace
}  // namespace vordin::test
