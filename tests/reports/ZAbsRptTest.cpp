/*
 * Checks the report writer by comparing the exact lines it produces as plain text, HTML and XML.
 * Most tests build a sample report over a test owner and a local list, call a single writing or
 * formatting method, and compare the list or the returned string with literal text. Tests of
 * element lines take their elements from a hand-built run, whose line table maps positions in the
 * joined source to files and file lines. The owner's options and hit counts are shared state: the
 * report reads them when a method is called, so a test can change them between calls. The last
 * test needs no report and checks how the output path follows from the options and the project
 * name.
 */
#include "reports/ZAbsRpt.h"

#include <gtest/gtest.h>

#include <memory>

#include "PCodElem.h"
#include "PSrcMod.h"
#include "reports/ReportTestUtil.h"

namespace vordin::test {
namespace {

// A sample report writing into list, which it does not own.
std::unique_ptr<TSampleReport> Report(TTestOwner& owner, TStringList& list, TReportFormat format) {
    // SampleArgs changes the owner as well: it records 5 and then 3 hits for section 1 and sets
    // FilesParsed to 2. A test that needs another FilesParsed must therefore set it after this
    // call.
    TReportArgs args = SampleArgs(owner, format, "/out");
    args.Lines = &list;
    args.Position = 2;
    return std::make_unique<TSampleReport>(args);
}

// Labels are padded to 24 columns, and an item moves to a new line when it would pass column 76.
// For "Units:" the x run ends at 24 + 40 = 64, and a separator plus 20 more would reach 85, so the
// y run wraps and the separator is dropped. A label of 30 gets no padding, and an item of 90 is
// neither split nor pushed below its label. With the last argument true each item gets its own
// line. An empty line closes each list.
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
    // In HTML the last argument does not put each item on its own row: the nine items fill one row
    // of eight and a second row of one, whose label cell holds a blank. The report is a temporary,
    // while the list outlives it and keeps the rows.
    Report(owner, list, rfHTML)->AddLabelledList("Units:", nine, true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "<TR><TD CLASS=\"Label\">Units:</TD><TD>a;b;c;d;e;f;g;h</TD></TR>\r\n");
    EXPECT_EQ(list[1], "<TR><TD>&nbsp;</TD><TD>i&amp;j</TD></TR>\r\n");

    list.Clear();
    auto x = Report(owner, list, rfXML);
    // The tag is made from the label: lower case, blank to underscore, colon dropped. The empty
    // second item is left out but still counted, so "c" keeps id 3.
    x->AddLabelledList("Searched folders:", TStringList{"a", "", "c"}, true);
    x->Finish();
    EXPECT_EQ(list.Text(),
              "<report name=\"Uses Report\">\r\n  <searched_folders>\r\n    <item id=\"1\">a</item>\r\n"
              "    <item id=\"3\">c</item>\r\n  </searched_folders>\r\n</report>\r\n");
}

// The text is split at semicolons, empty parts are dropped and the rest sorted, so "b;a;;c" gives
// a, b, c. A wholly empty text prints "(none)", but ";;", which has only empty parts, prints
// nothing at all, not even its label.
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
    // Parts are not trimmed: "b; a" splits into "b" and " a", and the leading blank both sorts "
    // a" first and stays in the cell.
    Report(owner, list, rfHTML)->AddLabelledText("Defines:", "b; a", true);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], "<TR><TD CLASS=\"Label\">Defines:</TD><TD> a</TD></TR>\r\n");
    EXPECT_EQ(list[1], "<TR><TD>&nbsp;</TD><TD>b</TD></TR>\r\n");
}

// Reason 2 chooses its wording by FilesParsed: 0, 1 and 2 have their own texts, and 5 falls back
// to the plain "(not examined)", as do the reasons 0 and 12. Reasons 1 and 7 insert an option
// value, the compiler number and the include path.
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
        // The same report serves all cases, so this change is seen only because the report looks
        // up the owner's options on each call.
        o.ParserOptions.FilesParsed = c.filesParsed;
        r->AddNotExaminedReason(c.reason);
        // Stops the test before list[0] is read from a list that may be empty.
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list[0], pad + c.text) << c.reason;
    }
    list.Clear();
    // The ampersand shows that an option value is encoded for HTML. This format also has no 12
    // leading blanks and ends in a line break tag.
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

    // Section n has bit n - 1 of the mask, so these bits ask for the sections 1, 2, 3, 4 and 7.
    r->SectionMask = 1 | 2 | 4 | 8 | 64;
    // Section 1 counted 3 (was 5); 2 counted 0; 3 never counted; 7 counted 4.
    owner.Handler.SetReportHits(rkUses, 2, 0);
    owner.Handler.SetReportHits(rkUses, 7, 4);
    // Hiding zero items drops section 2, with its count of 0, and section 3, which has no count.
    // Section 4 has no count either but stays, as a link without numbers. Section 7 was counted
    // once, so its old value is "unknown", while section 1 was counted twice and shows both
    // values.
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
    // With zero items shown, section 2 comes back with its 0. The five lines are the heading, the
    // list's opening tag, two entries and the closing tag, so index 3 is the second entry.
    owner.Handler.Options.HideZeroItems = false;
    r->SectionMask = 1 | 2;
    r->WriteSectionIndex(index, rkUses);
    ASSERT_EQ(index.Count(), 5);
    // The link target is the title without its blank, "Section2", while the visible text keeps it.
    EXPECT_EQ(index[3], "<LI TYPE=\"DISC\"><A HREF=\"#Section2\">Section 2 (0, was unknown)</A><BR>");
}

// The file name is the folder, a slash, and "Uses" with the extension of the format. A folder that
// already ends in a slash does not get a second one.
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
    // Section 1 has hits on record, so its XML tag carries count and oldcount. Section 4 has none
    // and gets only its name. Each call also reports a status made of the report title and the
    // section title.
    r->BeginSection(rkUses, 1, "Usage");
    r->BeginSection(rkUses, 4, "References");
    r->Finish();
    EXPECT_NE(list.Text().find("<section name=\"Usage\" count=\"3\" oldcount=\"5\">"), std::string::npos);
    EXPECT_NE(list.Text().find("<section name=\"References\">"), std::string::npos);
    EXPECT_EQ(status, (std::vector<std::string>{"Building Uses Report - Usage", "Building Uses Report - References"}));
}

// The unit Shapes (module 0) with lines 1..20 of its own file, lines 1..5 of the include file R&D.inc and
// its own lines 21..35; its elements: a routine, a class TInner<1> nested in TOuter, with a method, a
// local variable and a parameter of that method, a field (declared in the include file) and a property, a
// unit-level variable, a predefined identifier and the module itself.
class TElementRun {
public:
    TElementRun() {
        // Set before the source module is built, because that constructor receives Run. The module
        // is not added to the list by hand here, though the destructor frees it through the list.
        Run.Modules = &Modules;
        auto* m = new TSourceModule(0, "Shapes", "", "/p", false, false, Run);
        m->Files.Add("/p/Shapes.pas");
        m->Files.Add("/p/inc/R&D.inc");
        for (int i = 0; i < 20; ++i) m->SourceLines.AddLine("", 0, i);
        for (int i = 0; i < 5; ++i) m->SourceLines.AddLine("", 1, i);
        for (int i = 20; i < 35; ++i) m->SourceLines.AddLine("", 0, i);
        Owner.View.Modules = &Modules;

        Integer.Name = "Integer";
        // This type never gets a location, so its path is "[System]" with no line number in any
        // mode.
        Integer.SetPredefined(true);
        Integer.SetScope(esSystem);
        Declare(Draw, "Draw", 4);
        Draw.SetScope(esGlobal);
        Draw.BodyStart = At(30);  // file line 26
        Declare(Outer, "TOuter", 5);
        Outer.TypeKind = tkClass;
        Declare(Base, "TBase", 2);
        Base.TypeKind = tkClass;
        Declare(Inner, "TInner", 6);
        Inner.TypeKind = tkClass;
        // One type parameter gives the "<1>" after the class name in the expected paths.
        Inner.GenericArity = 1;
        // TOuter does not show up in the expected paths, which go from the module straight to
        // TInner<1>.
        Inner.Outer = &Outer;
        Inner.Owner = &Base;  // a class's owner is its ancestor: the path stops at the class
        Declare(Area, "Area", 8);
        Area.Owner = &Inner;
        Area.BodyStart = At(33);  // file line 29
        Declare(Local, "Sum", 34);
        // A local variable or parameter hangs on its routine, not on the class, so its path goes
        // on one step further: Shapes\TInner<1>\Area.
        Local.EnclosingRoutine = &Area;
        Local.DeclaredType = &Integer;
        Declare(Scale, "Scale", 8);
        Scale.EnclosingRoutine = &Area;
        Scale.SetParamKind(pkValue);
        Scale.DeclaredType = &Integer;
        Declare(Radius, "FRadius", 21);  // R&D.inc line 2
        Radius.Owner = &Inner;
        Radius.DeclaredType = &Integer;
        Declare(RadiusProperty, "Radius", 9);
        RadiusProperty.Owner = &Inner;
        RadiusProperty.DeclaredType = &Integer;
        Declare(Count, "Count", 11);
        Count.SetScope(esGlobal);
        Count.DeclaredType = &Integer;
    }
    // The module was made with new in the constructor and is released here, while the list is
    // still alive.
    ~TElementRun() { Modules.FreeModules(); }

    static TSourceLocation At(int line) { return {0, 0, line}; }
    static void Declare(TAbsElement& e, const char* name, int line) {
        e.Name = name;
        e.SetLocation(At(line));
    }

    // The fields point at one another by address (Run and Owner.View at Modules, elements at their
    // owners and types), so a copy would still refer to the original. Build one in place for each
    // test.
    TModuleRunData Run;
    TSourceModuleList Modules;
    TTestOwner Owner;
    TModule Module{"Shapes", mkUnit, At(0)};
    TPascalType Integer, Outer, Base, Inner;
    TPascalProcedure Draw;
    TPascalClassFunction Area;
    TPascalVariable Local, Count;
    TPascalParameter Scale;
    TPascalClassField Radius;
    TPascalClassProperty RadiusProperty;
};

TEST(ElementLines, PathsWithAndWithoutLines) {
    TElementRun run;
    TStringList list;
    auto r = Report(run.Owner, list, rfText);
    struct Case {
        const TAbsElement* element;
        std::string path, withLine, implLine;
    } cases[] = {
        {&run.Draw, "Shapes", "Shapes (5)", "Shapes (26)"},
        {&run.Area, "Shapes\\TInner<1>", "Shapes\\TInner<1> (9)", "Shapes\\TInner<1> (29)"},
        {&run.Local, "Shapes\\TInner<1>\\Area", "Shapes\\TInner<1>\\Area (30)", "Shapes\\TInner<1>\\Area (30)"},
        {&run.Scale, "Shapes\\TInner<1>\\Area", "Shapes\\TInner<1>\\Area (9)", "Shapes\\TInner<1>\\Area (29)"},
        {&run.Radius, "R&D.inc\\TInner<1>", "R&D.inc\\TInner<1> (2)", "R&D.inc\\TInner<1> (2)"},
        {&run.RadiusProperty, "Shapes\\TInner<1>", "Shapes\\TInner<1> (10)", "Shapes\\TInner<1> (10)"},
        {&run.Count, "Shapes", "Shapes (12)", "Shapes (12)"},
        {&run.Inner, "Shapes", "Shapes (7)", "Shapes (7)"},  // a class type stands in its module
        {&run.Integer, "[System]", "[System]", "[System]"},
    };
    for (const auto& c : cases) {
        // Without this flag the line is that of the declaration. With it, a routine and its
        // parameters show the line where the body starts, 29 instead of 9 for Area and Scale. The
        // local variable stays at 30, its own line.
        r->ShowImplLineNumber = false;
        EXPECT_EQ(r->ElementPath(c.element, false), c.path) << c.element->Name;
        EXPECT_EQ(r->ElementPath(c.element, true), c.withLine) << c.element->Name;
        r->ShowImplLineNumber = true;
        EXPECT_EQ(r->ElementPath(c.element, true), c.implLine) << c.element->Name;
    }
    // A routine without a body keeps the line of its declaration.
    run.Draw.BodyStart = NullLocation;
    EXPECT_EQ(r->ElementPath(&run.Draw, true), "Shapes (5)");
    // XML puts a semicolon between path and line instead of brackets, so that the line can later
    // become a tag of its own.
    EXPECT_EQ(Report(run.Owner, list, rfXML)->ElementPath(&run.Area, true), "Shapes\\TInner<1>;9");
}

TEST(ElementLines, TextLinesWithAndWithoutKinds) {
    TElementRun run;
    TStringList list;
    auto r = Report(run.Owner, list, rfText);
    // The kind column is filled up to 24 characters.
    const auto kind = [](const std::string& k) { return k + std::string(24 - k.size(), ' '); };
    // With NameWidth at its initial value the name is not padded, so the kind or the place follows
    // it directly, as in "DrawShapes (5)".
    EXPECT_EQ(r->FormatElementLine(&run.Draw, true, 2, false, ""), "  Draw" + kind("Proc, Global") + "Shapes (5)");
    EXPECT_EQ(r->FormatElementLine(&run.Draw, false, 0, false, ""), "DrawShapes (5)");
    EXPECT_EQ(r->FormatElementLine(&run.Count, true, 0, false, "3."),
              "3. Count : Integer" + kind("Var, Global") + "Shapes (12)");
    // A module has no place; then the kind is the last part and loses its blanks.
    EXPECT_EQ(r->FormatElementLine(&run.Module, true, 1, false, ""), " ShapesUnit");
    EXPECT_EQ(r->FormatElementLine(&run.Module, false, 0, false, ""), "Shapes");
    // A width of 12 adds eight blanks after "Area". It is set back to 0 below so that the next
    // lines are compared without padding.
    r->NameWidth = 12;
    EXPECT_EQ(r->FormatElementLine(&run.Area, false, 0, false, ""), "Area        Shapes\\TInner<1> (9)");

    r->NameWidth = 0;
    r->AddElementLine(&run.Radius, 4);
    r->AddElementLine(&run.RadiusProperty, 4);
    r->WriteAbbreviations();
    const TStringList expected{
        "    FRadius : Integer" + kind("ClassField") + "R&D.inc\\TInner<1> (2)",
        "    Radius : Integer" + kind("Property") + "Shapes\\TInner<1> (10)",
        "Abbreviations: C=Constructor  D=Destructor  F=Function",
        "               FM=Function (method)  MB=Program main block",
        "               P=Procedure  PM=Procedure (method)",
        "               UF=Unit finalization  UI=Unit initialization",
        "",
        ""};
    EXPECT_EQ(list.Texts(), expected.Texts());
}

TEST(ElementLines, HtmlRowsAreEncodedAndMoveLeftOverEmptyFields) {
    TElementRun run;
    TProjectOptions& o = run.Owner.Handler.Options;
    // Each switch gives its kind of cell a CLASS attribute: IdN for the name, IdT for the kind,
    // IdL for the place and Legend for the abbreviations.
    o.UseClassIDName = o.UseClassIDType = o.UseClassIDLocation = o.UseClassLegend = true;
    TStringList list;
    auto r = Report(run.Owner, list, rfHTML);
    // In HTML the formatted line is an intermediate form: name, kind and place joined by
    // semicolons, with no indent. A kind that is not wanted leaves its field empty, so the place
    // is still the third. AddElementLine turns the fields into cells, trims the kind and encodes
    // the text.
    EXPECT_EQ(r->FormatElementLine(&run.Draw, true, 4, false, "1"), "1 Draw;Proc, Global            ;Shapes (5)");
    EXPECT_EQ(r->FormatElementLine(&run.Draw, false, 4, false, ""), "Draw;;Shapes (5)");
    r->AddElementLine(&run.Radius, 4);
    r->AddElementLine(&run.Module, 4);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0],
              "<TR><TD CLASS=\"IdN\">FRadius : Integer</TD><TD CLASS=\"IdT\">ClassField</TD>"
              "<TD CLASS=\"IdL\">R&amp;D.inc\\TInner&lt;1&gt; (2)</TD></TR>\r\n");
    // A module has no place, so its third cell holds a blank and has no class.
    EXPECT_EQ(list[1], "<TR><TD CLASS=\"IdN\">Shapes</TD><TD CLASS=\"IdT\">Unit</TD><TD>&nbsp;</TD></TR>\r\n");

    list.Clear();
    r->WriteAbbreviations();
    const TStringList expected{
        "<TABLE BORDER=\"0\" CELLSPACING=\"1\" CELLPADDING=\"1\">\r\n",
        "<TR><TD CLASS=\"Legend\">Abbreviations:</TD>"
        "<TD CLASS=\"Legend\">C=Constructor  D=Destructor  F=Function</TD></TR>\r\n",
        "<TR><TD>&nbsp;</TD><TD CLASS=\"Legend\">FM=Function (method)  MB=Program main block</TD></TR>\r\n",
        "<TR><TD>&nbsp;</TD><TD CLASS=\"Legend\">P=Procedure  PM=Procedure (method)</TD></TR>\r\n",
        "<TR><TD>&nbsp;</TD><TD CLASS=\"Legend\">UF=Unit finalization  UI=Unit initialization</TD></TR>\r\n",
        "<TR><TD COLSPAN=\"2\">&nbsp;</TD></TR>",
        "<TR><TD COLSPAN=\"2\">&nbsp;</TD></TR>",
        "</TABLE>\r\n"};
    EXPECT_EQ(list.Texts(), expected.Texts());
}

TEST(ElementLines, XmlItemsAreEscaped) {
    TElementRun run;
    TStringList list;
    auto r = Report(run.Owner, list, rfXML);
    // XML has four fields, since the line number is split from the place. The index "7" is not
    // part of the returned text.
    EXPECT_EQ(r->FormatElementLine(&run.Count, true, 2, false, "7"),
              "Count : Integer;Var, Global             ;Shapes;12");
    // With the fourth argument true the item, index included, goes straight into the list and the
    // result is empty. That is why FRadius comes first in the document below.
    EXPECT_EQ(r->FormatElementLine(&run.Radius, true, 0, true, "7"), "");
    r->AddElementLine(&run.Module, 2);
    r->AddElementLine(&run.Integer, 2);
    // Adds nothing in XML: the expected document goes from the last item to the closing tag.
    r->WriteAbbreviations();
    r->Finish();
    EXPECT_EQ(list.Text(),
              "<report name=\"Uses Report\">\r\n"
              "  <item>\r\n    <id>FRadius : Integer</id>\r\n    <index>7</index>\r\n    <kind>ClassField</kind>\r\n"
              "    <locmod>R&amp;D.inc\\TInner&lt;1&gt;</locmod>\r\n    <locline>2</locline>\r\n  </item>\r\n"
              "  <item>\r\n    <id>Shapes</id>\r\n    <kind>Unit</kind>\r\n  </item>\r\n"
              "  <item>\r\n    <id>Integer = Simple (unknown)</id>\r\n    <kind>Type, System</kind>\r\n"
              "    <locmod>[System]</locmod>\r\n  </item>\r\n"
              "</report>\r\n");
}

}  // namespace
}  // namespace vordin::test

namespace vordin::test {
namespace {

// The subfolder and the file take the project's base name, found behind either kind of slash.
// Without a project the subfolder is named after the main file, "Main", and the file name is just
// the extension.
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
    o.ReportFormat = rfText;
    EXPECT_EQ(ReportFilePath(o, "demo.vdp"), "/out/demo.txt");
    // A relative or empty folder lies beside the project file, whatever the current folder.
    const std::pair<std::string, std::string> relative[] = {
        {"Out", "/p/q/Out/demo.txt"}, {"..\\Out\\", "/p/Out/demo.txt"}, {"", "/p/q/demo.txt"}};
    // The project's folder /p/q is the base. Backslashes count as separators and ".." is resolved,
    // so "..\Out\" leads to /p/Out.
    for (const auto& [dir, path] : relative) {
        o.ReportDir = dir;
        EXPECT_EQ(ReportFilePath(o, "/p/q/demo.vdp"), path) << dir;
    }
    // ReportDir is still empty here, from the last pass of the loop.
    EXPECT_EQ(ReportFolder(o, "/p/q/demo.vdp"), "/p/q");
    // Given a per-user report folder, an empty one is that folder, as when the project file is read.
    DefaultReportDir = "/home/u/Documents/VORDIN/Projects/Output/";
    EXPECT_EQ(ReportFilePath(o, "/p/q/demo.vdp"), DefaultReportDir + "demo.txt");
    // DefaultReportDir outlives this test, so it is cleared again; otherwise an empty ReportDir in
    // a later test would lead to that folder. The check above is an EXPECT, so this line runs even
    // when it fails.
    DefaultReportDir.clear();
}

}  // namespace
}  // namespace vordin::test
