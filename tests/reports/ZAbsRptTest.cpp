#include "reports/ZAbsRpt.h"

#include <gtest/gtest.h>

#include <memory>

#include "reports/ReportTestUtil.h"

namespace vordin::test {
namespace {

// A sample report writing into list, which it does not own.
std::unique_ptr<TSampleReport> Report(TTestOwner& owner, TStringList& list, TReportFormat format) {
    TReportArgs args = SampleArgs(owner, format, "/out");
    args.Lines = &list;
    args.Position = 2;
    return std::make_unique<TSampleReport>(args);
}

TEST(LabelledList, TextLinesWrapAtSeventySix) {
    TTestOwner owner;
    TStringList list;
    auto r = Report(owner, list, rfText);
    const std::string label30(30, 'L');
    r->AddLabelledList(label30, TStringList{"a", "b"}, false);
    r->AddLabelledList("Units:", TStringList{std::string(40, 'x'), std::string(20, 'y')}, false);
    r->AddLabelledList("One:", TStringList{"a", "b"}, true);
    r->AddLabelledList("Long:", TStringList{std::string(90, 'z')}, false);
    const std::string pad(24, ' ');
    const TStringList expected{label30 + "a;b",
                               "",
                               "Units:" + std::string(18, ' ') + std::string(40, 'x'),
                               pad + std::string(20, 'y'),
                               "",
                               "One:" + std::string(20, ' ') + "a",
                               pad + "b",
                               "",
                               "Long:" + std::string(19, ' ') + std::string(90, 'z'),
                               ""};
    EXPECT_EQ(list.Texts(), expected.Texts());
}

TEST(LabelledList, HtmlRowsOfEightAndXmlItems) {
    TTestOwner owner;
    TStringList list;
    TStringList nine{"a", "b", "c", "d", "e", "f", "g", "h", "i&j"};
    Report(owner, list, rfHTML)->AddLabelledList("Units:", nine, true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "<TR><TD CLASS=\"Label\">Units:</TD><TD>a;b;c;d;e;f;g;h</TD></TR>\r\n");
    EXPECT_EQ(list[1], "<TR><TD>&nbsp;</TD><TD>i&amp;j</TD></TR>\r\n");

    list.Clear();
    auto x = Report(owner, list, rfXML);
    x->AddLabelledList("Searched folders:", TStringList{"a", "", "c"}, true);
    x->Finish();
    EXPECT_EQ(list.Text(),
              "<report name=\"Uses Report\">\r\n  <searched_folders>\r\n    <item id=\"1\">a</item>\r\n"
              "    <item id=\"3\">c</item>\r\n  </searched_folders>\r\n</report>\r\n");
}

TEST(LabelledText, SortedPartsAndNoneLine) {
    TTestOwner owner;
    TStringList list;
    auto r = Report(owner, list, rfText);
    r->AddLabelledText("Defines:", "b;a;;c", true);
    r->AddLabelledText("Empty:", "", true);
    r->AddLabelledText("Only separators:", ";;", true);
    const std::string pad(24, ' ');
    const TStringList expected{"Defines:" + std::string(16, ' ') + "a", pad + "b", pad + "c", "",
                               "Empty:" + std::string(18, ' ') + "(none)", ""};
    EXPECT_EQ(list.Texts(), expected.Texts());

    list.Clear();
    Report(owner, list, rfHTML)->AddLabelledText("Defines:", "b; a", true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "<TR><TD CLASS=\"Label\">Defines:</TD><TD> a</TD></TR>\r\n");
    EXPECT_EQ(list[1], "<TR><TD>&nbsp;</TD><TD>b</TD></TR>\r\n");
}

TEST(NotExamined, ReasonTexts) {
    TTestOwner owner;
    TStringList list;
    auto r = Report(owner, list, rfText);
    TProjectOptions& o = owner.Handler.Options;
    o.ParserOptions.Compiler = 7;
    o.HelpReportIncludePath = "help.inc";
    const std::string pad(12, ' ');
    struct Case {
        int reason, filesParsed;
        std::string text;
    } cases[] = {
        {1, 0, "(not examined for Delphi 7)"},
        {2, 0, "(not examined when all files are parsed)"},
        {2, 1, "(not examined when only main file and directly used are parsed)"},
        {2, 2, "(not examined when only main file is parsed)"},
        {2, 5, "(not examined)"},
        {4, 0, "(not examined because main file is not a project file)"},
        {6, 0, "(not examined because no property checks defined)"},
        {7, 0, "(not examined because could not load help context include file help.inc)"},
        {11, 0, "(not examined because no search strings set)"},
        {12, 0, "(not examined)"},
        {0, 0, "(not examined)"},
    };
    for (const auto& c : cases) {
        list.Clear();
        o.ParserOptions.FilesParsed = c.filesParsed;
        r->AddNotExaminedReason(c.reason);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0], pad + c.text) << c.reason;
    }
    list.Clear();
    o.HelpReportIncludePath = "R&D.inc";
    Report(owner, list, rfHTML)->AddNotExaminedReason(7);
    EXPECT_EQ(list[0], "(not examined because could not load help context include file R&amp;D.inc)<BR>");
}

TEST(SectionIndex, WantedCountedSectionsOnly) {
    TTestOwner owner;
    TStringList list;
    auto r = Report(owner, list, rfHTML);
    TStringList index;
    r->WriteSectionIndex(index, rkStatus);
    EXPECT_TRUE(index.Empty());

    r->SectionMask = 1 | 2 | 4 | 8 | 64;
    // Section 1 counted 3 (was 5); 2 counted 0; 3 never counted; 7 counted 4.
    owner.Handler.SetReportHits(rkUses, 2, 0);
    owner.Handler.SetReportHits(rkUses, 7, 4);
    owner.Handler.Options.HideZeroItems = true;
    r->WriteSectionIndex(index, rkUses);
    const TStringList expected{"<FONT CLASS=\"SectionHeader\">Sections</FONT><BR>",
                               "<UL>",
                               "<LI TYPE=\"DISC\"><A HREF=\"#Usage\">Usage (3, was 5)</A><BR>",
                               "<LI TYPE=\"DISC\"><A HREF=\"#References\">References</A><BR>",
                               "<LI TYPE=\"DISC\"><A HREF=\"#Section7\">Section 7 (4, was unknown)</A><BR>",
                               "</UL>"};
    EXPECT_EQ(index.Texts(), expected.Texts());

    index.Clear();
    owner.Handler.Options.HideZeroItems = false;
    r->SectionMask = 1 | 2;
    r->WriteSectionIndex(index, rkUses);
    ASSERT_EQ(index.Count(), 5);
    EXPECT_EQ(index[3], "<LI TYPE=\"DISC\"><A HREF=\"#Section2\">Section 2 (0, was unknown)</A><BR>");
}

TEST(CodeReport, FileNameAndHeadingCounts) {
    TTestOwner owner;
    TReportArgs args = SampleArgs(owner, rfHTML, "C:\\Out");
    EXPECT_EQ(TSampleReport(args).GetReportFileName(), "C:\\Out/Uses.htm");
    args.OutputFolder = "/out/";
    args.Format = rfXML;
    EXPECT_EQ(TSampleReport(args).GetReportFileName(), "/out/Uses.xml");

    TStringList list;
    auto r = Report(owner, list, rfXML);
    std::vector<std::string> status;
    r->OnStatus = [&](const std::string& a, const std::string&) { status.push_back(a); };
    r->BeginSection(rkUses, 1, "Usage");
    r->BeginSection(rkUses, 4, "References");
    r->Finish();
    EXPECT_NE(list.Text().find("<section name=\"Usage\" count=\"3\" oldcount=\"5\">"), std::string::npos);
    EXPECT_NE(list.Text().find("<section name=\"References\">"), std::string::npos);
    EXPECT_EQ(status, (std::vector<std::string>{"Building Uses Report - Usage", "Building Uses Report - References"}));
}

}  // namespace
}  // namespace vordin::test

namespace vordin::test {
namespace {

TEST(ReportFolderRules, CombinedFileAndFolder) {
    TProjectOptions o;
    o.ReportDir = "D:\\Out";
    o.ParserOptions.Path = "C:\\src\\Main.dpr";
    struct Case {
        std::string project;
        bool sub;
        TReportFormat format;
        std::string path, folder;
    } cases[] = {
        {"C:\\P\\demo.vdp", true, rfText, "D:\\Out/demo/demo.txt", "D:\\Out/demo"},
        {"/p/demo.vdp", false, rfHTML, "D:\\Out/demo.htm", "D:\\Out"},
        {"", true, rfXML, "D:\\Out/Main/.xml", "D:\\Out/Main"},
        {"", false, rfText, "D:\\Out/.txt", "D:\\Out"},
    };
    for (const auto& c : cases) {
        o.UseSubFolders = c.sub;
        o.ReportFormat = c.format;
        EXPECT_EQ(ReportFilePath(o, c.project), c.path);
        EXPECT_EQ(ReportFolder(o, c.project), c.folder);
    }
    o.ReportDir = "/out/";
    o.UseSubFolders = false;
    EXPECT_EQ(ReportFilePath(o, "demo.vdp"), "/out/demo.txt");
}

}  // namespace
}  // namespace vordin::test
