/*
 * Runs the status report on a hand-filled run and checks its text, HTML and XML output. TStatusRun
 * supplies the view and parser options that the report reads through its owner; a test changes
 * them first, then builds and runs the report. StatusReport makes a report that writes either to a
 * file, for the golden and path tests, or to a list of lines, which StatusLines returns to the
 * tests of single lines.
 */
#include "reports/ZStatRpt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "reports/ReportTestUtil.h"

namespace vordin::test {
namespace {

// A run of target 18 with every list of the table filled.
struct TStatusRun {
    // The view keeps the addresses of Env, Excluded and Switches, so the run must outlive the
    // reports that use its Owner, and a copy of it would still point at the first run's lists.
    TStatusRun() {
        TReportRunView& v = Owner.View;
        v.Target = 18;
        v.LinesParsed = 123456;
        v.ElapsedText = "1.25";
        v.RateText = "98765";
        v.EnvVariables = &Env;
        // The & here and the <+> in Excluded are characters that HTML and XML output has to
        // escape.
        v.SearchFolders = "C:\\src;D:\\R&D\\lib";
        v.ExcludedSearchFolders = &Excluded;
        v.ExcludedFiles = "old.pas";
        v.UnitAliases = "WinTypes=Windows;WinProcs=Windows";
        v.Defines = "DEBUG;TRACE";
        v.Switches = &Switches;
        TParserOptions& p = Owner.Handler.Options.ParserOptions;
        p.Compiler = 18;
        p.Namespaces = "Vcl;System";
        p.DefaultNamespace = "Acme";
    }
    TStringList Env{"BDS found"};
    TStringList Excluded{"C:\\old<+>"};
    TStringList Switches{"A+", "B-"};
    TTestOwner Owner;
};

// The list decides where the output goes: with one, the lines are added to it at position 2
// without a time stamp; without one, a file is written under folder, with a time stamp. The report
// is given plain pointers to owner and list, so the caller keeps both alive until it has run.
std::unique_ptr<TStatusReport> StatusReport(TTestOwner& owner, TReportFormat format, const std::string& folder,
                                            TStringList* list = nullptr, const std::string& mainFile = "C:\\PROJ\\R&D.DPR") {
    TReportArgs args;
    args.Owner = &owner;
    args.Title = ReportFullTitle(rkStatus);
    args.MainFile = mainFile;
    args.Format = format;
    args.Position = list ? 2 : 7;
    args.Lines = list;
    args.OutputFolder = folder;
    args.ReportTimeStamp = list == nullptr;
    auto report = std::make_unique<TStatusReport>(args);
    // A fixed clock and version make each run give the same output, which the comparison with a
    // golden file needs.
    FixClock(*report);
    report->Version = "1.2.3";
    report->SectionMask = 1;
    return report;
}

// The text lines of the report body (after the head).
TStringList StatusLines(TTestOwner& owner, TReportFormat format = rfText, const std::string& mainFile = "C:\\P.DPR") {
    TStringList list;
    auto report = StatusReport(owner, format, "/out", &list, mainFile);
    RunReport(*report, false);
    return list;
}

bool Has(const TStringList& lines, const std::string& line) { return lines.IndexOf(line) >= 0; }

// Values start in column 25: "Main file:" has 10 characters and gets 14 spaces. A label may have
// at most 24, since 24 - label.size() is unsigned and would wrap to a huge count.
std::string Pad(const std::string& label) { return label + std::string(24 - label.size(), ' '); }

struct GoldenCase {
    TReportFormat Format;
    bool Failed;
};

class StatusGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(StatusGolden, RunMatchesTheGoldenFileAndIsWellFormed) {
    TTempFolder dir;
    TStatusRun run;
    if (GetParam().Failed) run.Owner.View.ErrorText = "Cannot find C:\\PROJ\\R&D.DPR";
    auto report = StatusReport(run.Owner, GetParam().Format, dir.Path());
    RunReport(*report, false);
    const std::string file = report->GetReportFileName();
    const std::string golden = GoldenPath(std::string(GetParam().Failed ? "StatusFailed." : "Status.") +
                                          ReportFileExtension(GetParam().Format, false));
    // The output folder is a new one each time.
    std::string text = ReadText(file);
    // Each search starts again at the beginning, so the loop ends only because "/out" does not
    // itself contain the folder's path.
    for (std::size_t at; (at = text.find(dir.Path())) != std::string::npos;) text.replace(at, dir.Path().size(), "/out");
    // With the variable set, the golden file is replaced before it is read back, so the comparison
    // then passes for any output that is not empty. The temporary stream is closed at the end of
    // this statement, and binary mode keeps the line ends as they are.
    if (std::getenv("VORDIN_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << text;
    const std::string expected = ReadText(golden);
    // Without this, an empty golden file would match an empty output.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(text, expected);
    // Here the file on disk is checked, still with its real folder, not the edited text.
    if (GetParam().Format != rfText && HaveXmllint()) {
        EXPECT_EQ(XmllintErrors(file, GetParam().Format == rfHTML), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, StatusGolden,
                         ::testing::Values(GoldenCase{rfText, false}, GoldenCase{rfHTML, false}, GoldenCase{rfXML, false},
                                           GoldenCase{rfText, true}, GoldenCase{rfHTML, true}, GoldenCase{rfXML, true}));

TEST(StatusReport, TotalTimeOfTheLeadingNumbers) {
    struct Case {
        std::string parse, report, total;
    } cases[] = {
        {"1.25", "0.50 seconds", "1.75"},
        {"1.25", "", "1.25"},
        {"", "", "0.00"},
        {"soon", "2 seconds", "2.00"},
        {"3", "x1 seconds", "3.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(TotalTimeText(c.parse, c.report), c.total) << c.parse << "|" << c.report;
}

TEST(StatusReport, EmptyReportTimeAndRate) {
    TStatusRun run;
    run.Owner.Time.clear();
    run.Owner.View.RateText.clear();
    const TStringList text = StatusLines(run.Owner);
    // Without a rate the line ends after the parse time.
    EXPECT_TRUE(Has(text, Pad("Parse speed:") + "123456 lines in 1.25 seconds"));
    EXPECT_TRUE(Has(text, Pad("Time for reports:")));
    // The missing report time counts as 0, which leaves the parse time of 1.25.
    EXPECT_TRUE(Has(text, Pad("Total time:") + "1.25 seconds"));
    const std::string xml = StatusLines(run.Owner, rfXML).Text();
    EXPECT_NE(xml.find("<sourcelines>123456</sourcelines>"), std::string::npos);
    EXPECT_EQ(xml.find("lines_per_second"), std::string::npos);
    // Text() joins the lines with CR LF, so this match depends on the line end and on the indent
    // of six spaces.
    EXPECT_NE(xml.find("<total_time>\r\n      <seconds>1.25</seconds>"), std::string::npos);
}

TEST(StatusReport, AnErrorOfSeveralLinesGetsALineEach) {
    TStatusRun run;
    run.Owner.View.ErrorText = "Cannot create file \"/o/Uses.txt\". No space left on device\nSecond <one>";
    const TStringList text = StatusLines(run.Owner);
    const int at = text.IndexOf(Pad("Error:") + "Cannot create file \"/o/Uses.txt\". No space left on device");
    ASSERT_GE(at, 0);
    // A further line of the error has no label but starts in the value column.
    EXPECT_EQ(text[at + 1], std::string(24, ' ') + "Second <one>");
    const TStringList html = StatusLines(run.Owner, rfHTML);
    EXPECT_TRUE(Has(html, "Second &lt;one&gt;<BR>"));
}

TEST(StatusReport, SymbolsAliasesAndScopesByTarget) {
    TStatusRun run;
    TParserOptions& p = run.Owner.Handler.Options.ParserOptions;
    struct Case {
        int target;
        std::string defines;
        bool msdos, aliases;
        // Empty means that neither label may appear.
        std::string scopes;
    } cases[] = {
        {0, "", true, false, ""},
        {0, "DEBUG;windows", false, false, ""},
        {1, "", false, false, ""},
        {8, "", false, true, "Namespaces:"},
        {19, "", false, true, "Unit scopes:"},
        {21, "", false, true, ""},
    };
    for (const auto& c : cases) {
        p.Compiler = c.target;
        // The target is held in two places, the parser options and the view, and both change
        // together.
        run.Owner.View.Target = c.target;
        run.Owner.View.Defines = c.defines;
        const TStringList text = StatusLines(run.Owner);
        const int predefined = text.IndexOf(Pad("Predefined:") + "_QUENDAL_");
        ASSERT_GE(predefined, 0) << c.target;
        // MSDOS stands on a line of its own below the label. Target 0 shows it unless the defines
        // name windows, here in lower case.
        EXPECT_EQ(Has(text, std::string(24, ' ') + "MSDOS"), c.msdos) << c.target;
        // The label's line carries WinProcs although the run names WinTypes first; in the same way
        // System comes before Vcl below.
        EXPECT_EQ(text.IndexOf(Pad("Unit aliases:") + "WinProcs=Windows") >= 0, c.aliases) << c.target;
        // IndexOf gives a negative index for a missing line, so the larger of the two is the label
        // that was found, or negative if neither was.
        const int scopes = std::max(text.IndexOf(Pad("Namespaces:") + "System"), text.IndexOf(Pad("Unit scopes:") + "System"));
        EXPECT_EQ(scopes >= 0, !c.scopes.empty()) << c.target;
        if (scopes >= 0) {
            EXPECT_EQ(text[scopes].substr(0, c.scopes.size()), c.scopes);
        }
        EXPECT_EQ(Has(text, Pad("Default namespace:") + "Acme"), !c.scopes.empty()) << c.target;
    }
}

TEST(StatusReport, MainFileShownExpandedAndAbsolute) {
    TStatusRun run;
    run.Owner.FileName = "/projects/demo/R&D.vdp";
    // A relative name is taken from the project file's folder, and its backslashes become slashes.
    EXPECT_TRUE(Has(StatusLines(run.Owner, rfText, "SRC\\MAIN.DPR"), Pad("Main file:") + "/projects/demo/SRC/MAIN.DPR"));
    ::setenv("VORDIN_STATUS_TEST_ROOT", "/opt/code", 1);
    // The variable expands to an absolute path, so the project's folder is not put before it.
    EXPECT_TRUE(Has(StatusLines(run.Owner, rfText, "$(VORDIN_STATUS_TEST_ROOT)/Main.dpr"),
                    Pad("Main file:") + "/opt/code/Main.dpr"));
    ::unsetenv("VORDIN_STATUS_TEST_ROOT");
}

// A project in a folder named in UTF-8, in single bytes or with broken sequences: a reader of the HTML or
// XML file gets the folder's characters (each byte that is no part of a UTF-8 character as Latin-1).
TEST(StatusReport, PathsOutsideAsciiReadBackAsTheirCharacters) {
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
    struct Case {
        const char* name;
        // In the broken name, \xC3 before "(" and the cut-off \xE2\x82 are read byte by byte as
        // Latin-1, giving \xC3\x83 and \xC3\xA2\xC2\x82, while the complete four-byte character
        // after them stays whole.
        std::string folder, readBack;
    } cases[] = {
        {"UTF-8", "prj \xC3\xA4 \xC3\xB6", "prj \xC3\xA4 \xC3\xB6"},
        {"Latin-1", "prj \xE4 \xF6", "prj \xC3\xA4 \xC3\xB6"},
        {"broken", "prj \xC3( \xE2\x82\xF0\x9F\x98\x80", "prj \xC3\x83( \xC3\xA2\xC2\x82\xF0\x9F\x98\x80"},
        // No character for a control character but tab: the replacement character.
        {"control", "prj \x01\x1F\t\x7F", "prj \xEF\xBF\xBD\xEF\xBF\xBD\t\x7F"},
    };
    for (const auto& c : cases) {
        TTempFolder dir;
        const std::string folder = dir.Folder(c.folder);
        // The folder on disk keeps its raw bytes; only what is read back from the report is
        // compared with this form.
        const std::string want = dir.Path() + "/" + c.readBack;
        for (const TReportFormat format : {rfHTML, rfXML}) {
            TStatusRun run;
            run.Owner.FileName = folder + "/P.vdp";
            auto report = StatusReport(run.Owner, format, folder, nullptr, folder + "/Main.dpr");
            RunReport(*report, false);
            const std::string file = report->GetReportFileName();
            const bool html = format == rfHTML;
            SCOPED_TRACE(std::string(c.name) + (html ? " HTML" : " XML"));
            EXPECT_EQ(XmllintErrors(file, html), "");
            if (html) {
                EXPECT_EQ(XmllintString(file, true, "string(//font[@class='ReportHeader'])"),
                          "Status Report for " + want + "/Main.dpr");
                // The value is in the cell after its label, so the query finds the label by its
                // exact text and steps to the next cell.
                EXPECT_EQ(XmllintString(file, true, "string(//td[.='Project:']/following-sibling::td)"),
                          want + "/P.vdp");
                EXPECT_EQ(XmllintString(file, true, "string(//td[.='Output folder:']/following-sibling::td)"), want);
            } else {
                EXPECT_EQ(XmllintString(file, false, "string(//project)"), want + "/P.vdp");
                EXPECT_EQ(XmllintString(file, false, "string(//main_file)"), want + "/Main.dpr");
                EXPECT_EQ(XmllintString(file, false, "string(//outout_folder)"), want);
            }
        }
    }
}

}  // namespace
}  // namespace vordin::test
