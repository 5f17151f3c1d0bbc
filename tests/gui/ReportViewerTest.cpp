#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <functional>
#include <set>

#include "GuiTestUtil.h"
#include "app/ZManager.h"
#include "app/ZTree.h"
#include "app/ZViewer.h"
#include "app/ui/QtText.h"
#include "common/TempFolder.h"
#include "reports/ZRptCat.h"
#include "settings/ZAppOpt.h"

namespace vordin {
namespace {

using test::GuiTest;

// A text report of many lines: line n (0-based) reads "line n" unless set.
std::string ReportLines(int count, const std::vector<std::pair<int, std::string>>& set) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) lines.push_back("line " + std::to_string(i));
    for (const auto& [at, text] : set) lines[static_cast<std::size_t>(at)] = text;
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

class ReportViewerTest : public GuiTest {
protected:
    ReportViewerTest() {
        project.Options.Options.ReportDir = dir.Path();
        project.Options.Options.MultipleReportFiles = true;
        project.Options.Options.UseSubFolders = false;
        project.Options.Options.ParserOptions.Path = dir / "Main.dpr";
        display.Project = &project;
        viewer.resize(400, 200);
        viewer.show();
    }
    // The caret's line and column, the top line, and whether text is selected.
    std::string Where() {
        return std::to_string(viewer.CaretLine()) + ":" + std::to_string(viewer.CaretColumn()) + " top " +
               std::to_string(viewer.TopLine()) + (viewer.textCursor().hasSelection() ? " sel" : "");
    }

    test::TTempFolder dir;
    TProjectHandler project{"", nullptr, {}, {}, true};
    TReportTree tree;
    TReportViewer viewer;
    TReportDisplay display{tree, viewer, nullptr};
};

TEST_F(ReportViewerTest, SectionBecomesTheSecondLineShownWithTheCaretAboveIt) {
    dir.Write("Uses.txt", ReportLines(120, {{1, "*  Uses Report for  *"}, {30, "Usage:"}, {70, "References:"}}));
    dir.Write("Status.txt", ReportLines(50, {{0, "Status Report for"}}));

    display.ShowReportSection(34, 1, true);
    EXPECT_EQ(Where(), "29:0 top 29");
    display.ShowReportSection(34, 4, true);
    EXPECT_EQ(Where(), "69:0 top 69");
    // Not scrolled: the caret at the title, nothing selected.
    display.ShowReportSection(34, 4, false);
    EXPECT_EQ(viewer.CaretLine(), 70);
    EXPECT_FALSE(viewer.textCursor().hasSelection());
    // A title that the file does not hold leaves the view at the top.
    display.ShowReportSection(34, 5, true);
    EXPECT_EQ(Where(), "0:0 top 0");
    // A title on the first line: no scrolling.
    display.ShowReportSection(2, 0, true);
    EXPECT_EQ(Where(), "0:0 top 0");
    EXPECT_EQ(viewer.FileName(), dir / "Status.txt");

    // Through the tree: a section node, then the nodes that show nothing.
    project.Options.Options.SectionsInTree = true;
    project.Options.Options.UsesReportSections = 127;
    TZebAppOptions app{};
    app.TreeExpandMode = 3;
    BuildReportTree(tree, app, &project.Options);
    EXPECT_EQ(viewer.FileName(), dir / "Status.txt");
    QTreeWidgetItem* uses = tree.topLevelItem(0)->child(1)->child(0);
    tree.setCurrentItem(uses->child(0));
    EXPECT_EQ(viewer.FileName(), dir / "Uses.txt");
    EXPECT_EQ(Where(), "29:0 top 29");
    for (QTreeWidgetItem* inert : {tree.topLevelItem(0), tree.topLevelItem(0)->child(1)}) {
        tree.setCurrentItem(inert);
        EXPECT_EQ(Where(), "29:0 top 29");
    }
    // A section without a description: the report is shown, not scrolled, and the error swallowed.
    auto* bad = new QTreeWidgetItem(tree.topLevelItem(0));
    bad->setText(0, "bad");
    bad->setData(0, Qt::UserRole, MakeReportNodeData(2, 1, 0));
    tree.setCurrentItem(bad);
    EXPECT_EQ(viewer.FileName(), dir / "Status.txt");
    EXPECT_EQ(Where(), "0:0 top 0");
    EXPECT_TRUE(fake.Messages.empty());
    // While a run is active the tree's choices do nothing.
    display.Running = true;
    tree.setCurrentItem(uses);
    EXPECT_EQ(viewer.FileName(), dir / "Status.txt");
    display.Running = false;

    // An HTML report opens at its top, though its page head holds the title first.
    project.Options.Options.ReportFormat = rfHTML;
    dir.Write("Status.htm", ReportLines(120, {{4, "  <TITLE>Status Report</TITLE>"}, {20, "Status Report for X"}}));
    display.ShowReportSection(2, 0, true);
    EXPECT_EQ(viewer.FileName(), dir / "Status.htm");
    EXPECT_EQ(Where(), "0:0 top 0");
}

// The section index near the top of an HTML report names each section first: a section chosen puts the
// caret and the view at the section itself (its anchor, the line before its title), in the report's own
// file and in a combined file.
TEST_F(ReportViewerTest, HtmlSectionsOpenAtTheSectionNotAtTheIndex) {
    std::string bytes;
    std::ifstream in(VORDIN_HELP_SOURCE_DIR "/../../tests/reports/golden/UsesReport.htm", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(bytes.empty());
    project.Options.Options.ReportFormat = rfHTML;
    // Section, and the line (from 0) of its anchor in the file.
    const std::pair<int, int> sections[] = {{1, 41}, {5, 176}, {7, 197}};
    for (const bool combined : {false, true}) {
        SCOPED_TRACE(combined ? "combined" : "own file");
        project.Options.Options.MultipleReportFiles = !combined;
        dir.Write(combined ? "Main.htm" : "Uses.htm", bytes);
        for (const auto& [section, line] : sections) {
            SCOPED_TRACE(section);
            display.ShowReportSection(34, section, true);
            EXPECT_EQ(viewer.CaretLine(), line);
            EXPECT_EQ(viewer.CaretColumn(), 0);
            EXPECT_EQ(viewer.TopLine(), std::min(line, viewer.verticalScrollBar()->maximum()));
            EXPECT_TRUE(viewer.document()->findBlockByNumber(line + 1).text().contains(
                ToQ(SectionDescription(34, section) + ":")));
        }
        // The report itself opens at its top, or at its banner in a combined file.
        display.ShowReportSection(34, 0, true);
        EXPECT_EQ(viewer.CaretLine(), combined ? 27 : 0);
    }
    // Through the tree.
    project.Options.Options.SectionsInTree = true;
    project.Options.Options.UsesReportSections = 127;
    TZebAppOptions app{};
    app.TreeExpandMode = 3;
    BuildReportTree(tree, app, &project.Options);
    const auto found = tree.findItems(QStringLiteral("Optimal uses list"), Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    tree.setCurrentItem(found.front());
    EXPECT_EQ(viewer.CaretLine(), 176);
}

TEST_F(ReportViewerTest, FindTable) {
    ASSERT_TRUE(viewer.OpenFile(dir.Write("f.txt", "alpha Beta\nbeta gamma\nBETA\nalpha\n")));
    struct Row {
        int line, column;  // caret before the search
        std::string text;
        TSearchOptions options;
        std::string found;  // "line:column" of the caret after it (the match's end), or "none"
    };
    const TSearchOptions fwd{}, back{true, false, false}, caseFwd{false, true, false}, caseBack{true, true, false},
        top{false, false, true};
    for (const Row& r : {Row{0, 0, "beta", fwd, "0:10"}, Row{0, 0, "beta", caseFwd, "1:4"},
                         Row{1, 4, "beta", fwd, "2:4"}, Row{2, 4, "beta", caseFwd, "none"},
                         Row{3, 0, "beta", back, "2:4"}, Row{3, 0, "Beta", caseBack, "0:10"},
                         Row{0, 10, "Beta", caseBack, "0:10"}, Row{0, 6, "Beta", caseBack, "none"},
                         Row{3, 5, "alpha", top, "0:5"}, Row{0, 0, "delta", fwd, "none"}, Row{0, 0, "", fwd, "none"}}) {
        viewer.SetCaret(r.line, r.column);
        const bool found = viewer.Search(ToQ(r.text), r.options);
        const std::string where =
            found ? std::to_string(viewer.CaretLine()) + ":" + std::to_string(viewer.CaretColumn()) : "none";
        EXPECT_EQ(where, r.found) << r.text << " from " << r.line << ":" << r.column;
        if (found) {
            EXPECT_EQ(viewer.textCursor().selectedText().size(), static_cast<qsizetype>(r.text.size()));
        }
    }

    // The dialog's flags: from the top until it has found once; up or down; match case.
    EXPECT_EQ(FindOptionsToSearchOptions({false, true, false}), (TSearchOptions{false, false, true}));
    EXPECT_EQ(FindOptionsToSearchOptions({true, false, true}), (TSearchOptions{true, true, false}));
    display.SearchViewer = &viewer;
    TFindDialog& dialog = display.FindDialog();
    EXPECT_FALSE(dialog.isModal());
    dialog.FindText->setText("beta");
    dialog.MatchCase->setChecked(true);
    viewer.SetCaret(0, 0);
    dialog.FindNextButton->click();
    EXPECT_EQ(viewer.CaretLine(), 1);
    dialog.FindNextButton->click();  // from the caret: no further "beta", and the dialog says so
    EXPECT_EQ(viewer.CaretLine(), 1);
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Caption, QStringLiteral("Find"));
    EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("Cannot find \"beta\" below the caret"));
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Information);
    dialog.DirectionUp->setChecked(true);
    dialog.MatchCase->setChecked(false);
    dialog.FindNextButton->click();
    EXPECT_EQ(viewer.CaretLine(), 0);
    EXPECT_EQ(NotFoundText("beta", {true, false, false}), QStringLiteral("Cannot find \"beta\" above the caret"));
    EXPECT_EQ(NotFoundText("beta", {false, false, true}), QStringLiteral("Cannot find \"beta\""));
    // Nothing to search for: Find Next cannot be pressed.
    dialog.FindText->clear();
    EXPECT_FALSE(dialog.FindNextButton->isEnabled());
    EXPECT_FALSE(display.FindDialogFind());
    EXPECT_EQ(fake.Messages.size(), 1u);
    dialog.FindText->setText("gamma");
    EXPECT_TRUE(dialog.FindNextButton->isEnabled());
    test::SaveScreenshot(dialog);

}

// Copy, Select All, Find and Search Again act on the report shown while the focus is elsewhere.
TEST_F(ReportViewerTest, EditActionsNeedAReportNotTheFocus) {
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QApplication::setActiveWindow(&elsewhere);
    elsewhere.setFocus();
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return elsewhere.hasFocus(); }));
    EXPECT_FALSE(display.HasReport());
    ASSERT_TRUE(viewer.OpenFile(dir.Write("c.txt", "one two\nthree\n")));
    EXPECT_TRUE(display.HasReport());
    display.Running = true;
    EXPECT_FALSE(display.HasReport());
    display.Running = false;
    EXPECT_FALSE(viewer.hasFocus());
    display.SelectAll();
    EXPECT_EQ(viewer.textCursor().selectedText(), QString("one two") + QChar::ParagraphSeparator + "three");
    ASSERT_TRUE(viewer.Search("two", {false, false, true}));
    display.Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), "two");

    // Search Again searches from the caret with the dialog's text and flags.
    display.FindDialog().FindText->setText("e");
    viewer.SetCaret(0, 0);
    EXPECT_TRUE(display.FindNext());
    EXPECT_EQ(viewer.CaretColumn(), 3);
    EXPECT_TRUE(display.FindNext());
    EXPECT_EQ(viewer.CaretLine(), 1);
    EXPECT_TRUE(display.FindNext());  // the second "e" of "three"
    EXPECT_TRUE(fake.Messages.empty());
    EXPECT_FALSE(display.FindNext());
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Text, QStringLiteral("Cannot find \"e\" below the caret"));
    display.Find();
    EXPECT_EQ(display.SearchViewer, &viewer);
    TFindDialog& dialog = display.FindDialog();
    EXPECT_TRUE(dialog.isVisible());
    // Closed with its Cancel button, it opens again with the focus in the text, the text selected: what
    // is typed replaces it, and Enter finds.
    dialog.CancelButton->setFocus();
    dialog.CancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    display.Find();
    EXPECT_EQ(dialog.focusWidget(), dialog.FindText);
    EXPECT_EQ(dialog.FindText->selectedText(), QStringLiteral("e"));
    dialog.close();
    // Search Again without a text to search for opens the find dialog.
    display.FindDialog().FindText->clear();
    EXPECT_FALSE(display.FindNext());
    EXPECT_TRUE(display.FindDialog().isVisible());
    EXPECT_EQ(fake.Messages.size(), 1u);
    display.FindDialog().close();
}

TEST_F(ReportViewerTest, BytesShowAsUtf8OrWindows1252AndLinesSplitOnEveryLineEnd) {
    ASSERT_TRUE(viewer.OpenFile(dir.Write("b.txt", "\x80 \x93q\x94 \xE9 \xC3\xA4\r\nnext\rlast\n")));
    EXPECT_EQ(viewer.LineCount(), 3);
    EXPECT_EQ(viewer.toPlainText(), QString::fromUtf8("€ “q” é ä\nnext\nlast"));
    const TViewerText text = viewer.PrintText();
    ASSERT_EQ(text.LineCount, 3);
    EXPECT_EQ(ToQ(text.Line(0)), QString::fromUtf8("€ “q” é ä"));
    // HTML and XML are shown as their text.
    ASSERT_TRUE(viewer.OpenFile(dir.Write("x.htm", "<B>bold</B><BR>\r\n")));
    EXPECT_EQ(viewer.toPlainText(), "<B>bold</B><BR>");

    // What the user sees: report columns line up, narrow letters as wide as wide ones, whatever font
    // the machine calls monospace and whether Qt calls it fixed pitch.
    const auto advances = [](const QFont& font) {
        const QFontMetrics m(font);
        return std::vector<int>{m.horizontalAdvance("iiii"), m.horizontalAdvance("WWWW"), m.horizontalAdvance("...."),
                                m.horizontalAdvance("    "), m.horizontalAdvance("MiW.")};
    };
    TZebAppOptions app{};
    for (const char* family : {"No Such Font Family", "DejaVu Sans", ""}) {
        app.FontName = family;
        app.FontSize = 11;
        const QFont font = ViewerFont(app);
        const auto a = advances(font);
        EXPECT_EQ(std::set<int>(a.begin(), a.end()).size(), 1u)
            << family << " gave " << font.family().toStdString();
        EXPECT_EQ(font.pointSize(), 11);
    }
    viewer.ApplySettings(app);
    const QFontMetrics shown(viewer.font());
    EXPECT_EQ(shown.horizontalAdvance("il.i"), shown.horizontalAdvance("WMWM")) << viewer.font().family().toStdString();
}

TEST_F(ReportViewerTest, CombinedFileJumpsToTheReportsBanner) {
    project.Options.Options.MultipleReportFiles = false;
    // The Status report comes first and speaks of "Uses" and "Usage"; the Uses report follows.
    dir.Write("Main.txt", ReportLines(200, {{1, "*  Status Report for  *"},
                                            {10, "Reports built:   Uses"},
                                            {12, "Usage of memory"},
                                            {80, "***"},
                                            {81, "*  Uses Report for  *"},
                                            {100, "Usage:"}}));
    EXPECT_EQ(display.ReportFileName(), dir / "Main.txt");
    display.ShowReportSection(34, 0, true);
    EXPECT_EQ(Where(), "80:0 top 80");
    display.ShowReportSection(34, 1, true);
    EXPECT_EQ(Where(), "99:0 top 99");
    display.ShowReportSection(2, 0, true);
    EXPECT_EQ(Where(), "0:0 top 0");
    // A report that the file does not hold: not the file's other reports, a page that says so.
    display.NoteRunEnd(TRunEnd::Done);
    display.ShowReportSection(35, 0, true);
    EXPECT_FALSE(viewer.IsFileOpen());
    EXPECT_EQ(viewer.toPlainText(), QString());
    EXPECT_EQ(display.ShownReportNote(), QStringLiteral("No Module Call Tree report yet: Main.txt holds none"));
    EXPECT_TRUE(viewer.Page().contains(PathToQ(dir / "Main.txt") + QStringLiteral(" holds no Module Call Tree Report.")))
        << FromQ(viewer.Page());
    display.CloseReportViewer();
    EXPECT_EQ(display.ShownReportNote(), QString());
    EXPECT_EQ(viewer.Page(), QString());

    EXPECT_EQ(ReportBannerText(34, rfText), "Uses Report for");
    EXPECT_EQ(ReportBannerText(34, rfHTML), "Uses Report for");
    EXPECT_EQ(ReportBannerText(2, rfXML), "<report name=\"Status Report\"");
}

// Which line of a failed run's error tells why a report file is missing, and whether writing it failed.
TEST(ReportFailure, LineThatNamesTheFileOrItsFolder) {
    const std::string file = "/r/out/Uses.txt", folder = "/r/out";
    struct Case {
        std::string error;
        TReportFailure expected;
    };
    const Case cases[] = {
        {"", {}},
        {"Cannot find /r/Main.dpr", {false, "Cannot find /r/Main.dpr"}},
        {"Syntax error\nCannot create file \"/r/out/Uses.txt\". Not a directory\nCannot create file "
         "\"/r/out/Status.txt\". Not a directory",
         {true, "Cannot create file \"/r/out/Uses.txt\". Not a directory"}},
        // The folder as a whole path, also at a sentence's end; not as the start of a longer path.
        {"Cannot create folder /r/out.", {true, "Cannot create folder /r/out."}},
        {"Cannot create folder \"/r/out\": Not a directory", {true, "Cannot create folder \"/r/out\": Not a directory"}},
        {"Cannot find /r/out/Unit1.pas\nCannot read /r/out.old", {false, "Cannot find /r/out/Unit1.pas"}},
        {"Cannot find /r/output/A.pas", {false, "Cannot find /r/output/A.pas"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(ReportFailure(c.error, file, folder), c.expected);
    }
}

// A report without its file never leaves another report in the viewer: an empty page says that it does
// not exist yet and why, as far as the window knows.
TEST_F(ReportViewerTest, AMissingReportShowsAPageThatSaysWhy) {
    dir.Write("Uses.txt", ReportLines(60, {{3, "Uses Report for"}}));
    const QString status = PathToQ(dir / "Status.txt");
    const QString runWrites = "Analysis > Run (Ctrl+R) writes it to " + status + ".";
    // Writing failed: the next run writes it only once the fault is gone.
    const QString runCannot = "Analysis > Run (Ctrl+R) writes it to " + status +
                              " once that can be written, or into another report root folder (Options > Project "
                              "Properties, F11).";
    const std::string cannotCreate = "Cannot create file \"" + dir / "Status.txt" + "\". Not a directory";
    QStringList texts;
    QObject::connect(&display, &TReportDisplay::ReportFileMissing, [&](const QString& t) { texts << t; });
    struct Case {
        const char* name;
        std::function<void()> before;
        QString line, sentence;
        QString run = {};
    };
    const Case cases[] = {
        {"never run", [] {}, "No Status report yet: the project has not been run", "The project has not been run yet."},
        {"stopped", [&] { display.NoteRunEnd(TRunEnd::Stopped); }, "No Status report yet: the last run was stopped",
         "The last run was stopped before it wrote this report."},
        {"failed", [&] { display.NoteRunEnd(TRunEnd::Failed); }, "No Status report yet: the last run failed",
         "The last run failed before it wrote this report."},
        {"failed, with its error", [&] { display.NoteRunEnd(TRunEnd::Failed, "Cannot find Main.dpr\nsecond"); },
         "No Status report yet: the last run failed: Cannot find Main.dpr",
         "The last run failed before it wrote this report:\nCannot find Main.dpr"},
        {"failed writing it",
         [&] { display.NoteRunEnd(TRunEnd::Failed, "Cannot find Main.dpr\n" + cannotCreate); },
         "No Status report yet: the last run could not write it: " + ToQ(cannotCreate),
         "The last run could not write this report:\n" + ToQ(cannotCreate), runCannot},
        {"written, then removed", [&] { display.NoteRunEnd(TRunEnd::Done); }, "No Status report yet: cannot find " + status,
         "There is no file " + status + "."},
        // A Save As under another name: the stopped run wrote into another folder.
        {"the run wrote elsewhere",
         [&] {
             project.Options.Options.ReportDir = dir / "old";
             display.NoteRunEnd(TRunEnd::Stopped);
             project.Options.Options.ReportDir = dir.Path();
         },
         "No Status report yet: cannot find " + status, "There is no file " + status + "."},
        {"only the project file tells of a run",
         [&] {
             display.ForgetRun();
             project.LastRunReports = {{dir / "Uses.txt", {}}};
         },
         "No Status report yet: cannot find " + status, "There is no file " + status + "."},
        {"stopped, could not write it",
         [&] {
             project.LastRunReports.clear();
             display.NoteRunEnd(TRunEnd::Stopped, "Cancelled by user\n" + cannotCreate);
         },
         "No Status report yet: the last run was stopped and could not write it: " + ToQ(cannotCreate),
         "The last run was stopped and could not write this report:\n" + ToQ(cannotCreate), runCannot},
        // The run wrote the file, however it ended: the file has gone since.
        {"written by a stopped run, then removed",
         [&] {
             display.NoteRunEnd(TRunEnd::Stopped);
             project.LastRunReports = {{dir / "Status.txt", {}}};
         },
         "No Status report yet: cannot find " + status,
         "The last run wrote this report, but there is no file " + status + " now."},
        {"written by a failed run, then removed",
         [&] { display.NoteRunEnd(TRunEnd::Failed, "Cannot find Main.dpr"); },
         "No Status report yet: cannot find " + status,
         "The last run wrote this report, but there is no file " + status + " now."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display.ShowReportSection(34, 0, true);
        ASSERT_TRUE(viewer.IsFileOpen());
        EXPECT_TRUE(display.MissingFile().empty());
        texts.clear();
        c.before();
        display.CurrentReportKind = 2;
        EXPECT_FALSE(display.LoadReport());
        EXPECT_FALSE(viewer.IsFileOpen());
        EXPECT_EQ(viewer.toPlainText(), QString());
        EXPECT_EQ(display.MissingFile(), dir / "Status.txt");
        EXPECT_EQ(texts, QStringList{c.line});
        EXPECT_EQ(display.ShownReportNote(), c.line);
        EXPECT_EQ(viewer.Page(), "No Status report yet.\n\n" + c.sentence + "\n\n" + (c.run.isEmpty() ? runWrites : c.run));
    }
    viewer.resize(640, 200);
    test::SaveScreenshot(viewer);

    // Through a tree choice the text comes again after the actions' update.
    QStringList order;
    QObject::connect(&display, &TReportDisplay::ActionsChanged, [&] { order << "actions"; });
    QObject::connect(&display, &TReportDisplay::ReportFileMissing, [&](const QString&) { order << "missing"; });
    TZebAppOptions app{};
    app.TreeExpandMode = 2;
    BuildReportTree(tree, app, &project.Options);
    EXPECT_EQ(order, (QStringList{"missing", "actions", "missing"}));
    EXPECT_FALSE(viewer.IsFileOpen());
}

TEST_F(ReportViewerTest, PrintsTheViewersLinesAndSetsUpThePrinter) {
    ASSERT_TRUE(viewer.OpenFile(dir.Write("p.txt", ReportLines(5, {}))));
    display.Printer->setOutputFormat(QPrinter::PdfFormat);
    display.Printer->setOutputFileName(PathToQ(dir / "out.pdf"));
    EXPECT_EQ(display.Print(), 1);
    EXPECT_EQ(display.Printer->docName(), "VORDIN - Uses List Analyzer for Delphi");
    EXPECT_GT(std::filesystem::file_size(dir / "out.pdf"), 0u);
    ASSERT_EQ(fake.Messages.size(), 1u);
    EXPECT_EQ(fake.Messages[0].Text, "Printed 1 page into " + PathToQ(dir / "out.pdf"));
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Information);
    fake.PrintAnswers.push_back(true);
    EXPECT_TRUE(display.PrinterSetup());
    EXPECT_EQ(fake.PrinterSetupRequests, 1);
}

TEST_F(ReportViewerTest, ScreenshotOfAUsesReport) {
    std::string bytes;
    std::ifstream in(VORDIN_HELP_SOURCE_DIR "/../../tests/app/golden/Uses.txt", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(bytes.empty());
    dir.Write("Uses.txt", bytes);
    TZebAppOptions app{};
    app.FontName = "Courier New";
    app.FontSize = 9;
    app.ViewerColor = -16777192;
    viewer.ApplySettings(app);
    display.ShowReportSection(34, 1, true);
    viewer.resize(640, 380);
    test::SaveScreenshot(viewer);
}

}  // namespace
}  // namespace vordin
