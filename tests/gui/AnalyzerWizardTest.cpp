/*
 * Drives the analyzer wizard through its public controls and checks which buttons show, which
 * controls are enabled, and what ends up in the application and project records. Most tests build
 * the dialog directly from the two records and click through its pages. The later ones call
 * RunAnalyzerWizard and install an ExecDialog runner that plays the user and returns the dialog's
 * result, so no modal loop runs. File pickers are answered by the fake services of the fixture,
 * and list editors by a SelectList runner.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "GuiTestUtil.h"
#include "app/ZWizard.h"

namespace vordin {
namespace {

using test::GuiTest;
using Wizard = TAnalyzerWizardDialog;

class AnalyzerWizardTest : public GuiTest {};

// The visible buttons in order, a disabled one in brackets.
std::string Buttons(Wizard& d) {
    // Asks isVisibleTo(&d) rather than isVisible(), so the answer is about the button within the
    // wizard and does not depend on the wizard itself being on screen.
    std::string out;
    // The order of this list is the order in the result, wherever the buttons sit on screen. Only
    // the first entry spells out std::pair; it fixes the element type that the later braces
    // convert to. Help and Commit are listed so that a test fails if either of them ever shows.
    for (auto [which, name] : {std::pair{QWizard::BackButton, "Back"}, {QWizard::NextButton, "Next"},
                               {QWizard::FinishButton, "Analyze"}, {QWizard::CancelButton, "Cancel"},
                               {QWizard::HelpButton, "Help"}, {QWizard::CommitButton, "Commit"}}) {
        const QAbstractButton* b = d.button(which);
        if (!b->isVisibleTo(&d)) continue;
        if (!out.empty()) out += ' ';
        out += b->isEnabled() ? std::string(name) : "[" + std::string(name) + "]";
    }
    return out;
}

// A stored project with recognisable values, so that a field that was lost or reset on the way
// through the wizard can be told from one that was handed back.
TProjectOptions Template() {
    TProjectOptions p;
    // Target 5 enables the library path boxes but not the $IF row; tests that need that row set
    // another target.
    p.ParserOptions.Compiler = 5;
    p.ParserOptions.Path = "C:\\src\\Old.dpr";
    p.ParserOptions.SearchDirs = "lib";
    p.ParserOptions.Namespaces = "Vcl;System";
    p.ParserOptions.DefaultNamespace = "Acme";
    p.ParserOptions.FilesParsedMode = 2;
    p.ParserOptions.FormsAsDFM = false;
    p.ParserOptions.IdExcludeDirs = "ext<+>";
    p.ParserOptions.IFExpressions = "CompilerVersion >= 14";
    p.ReportDir = "/reports";
    p.KeepBackup = true;
    return p;
}

// Walks through the four pages and, on each, empties and then fills the path edit, even while the
// page that shows it is not the current one.
TEST_F(AnalyzerWizardTest, ButtonsPerPageFollowTheMainFileText) {
    TProjectOptions p = Template();
    p.ParserOptions.Path.clear();  // a new project has no main file
    Wizard d(TZebAppOptions{}, p);
    d.show();
    const QStringList titles = {"Welcome to the VORDIN Wizard", "Select a source code file to analyze",
                                "Select a compiler target", "Select paths and conditional defines"};
    // Column 0 is expected with an empty path, column 1 with text in it. The path matters in two
    // places only: Next on page 1 and Analyze on page 3.
    const char* expected[4][2] = {{"Next Cancel", "Next Cancel"},
                                  {"Back [Next] Cancel", "Back Next Cancel"},
                                  {"Back Next Cancel", "Back Next Cancel"},
                                  {"Back [Analyze] Cancel", "Back Analyze Cancel"}};
    for (int page = 0; page < 4; ++page) {
        if (page > 0) d.next();
        // Stops the test on a wrong page, because the titles and the expected table are both
        // indexed by page.
        ASSERT_EQ(d.currentId(), page);
        EXPECT_EQ(d.currentPage()->title(), titles[page]);
        d.txtPath->clear();
        EXPECT_EQ(Buttons(d), expected[page][0]) << page;
        d.txtPath->setText("x");
        EXPECT_EQ(Buttons(d), expected[page][1]) << page;
        test::SaveScreenshot(d, QStringLiteral("page%1").arg(page));
        // SaveScreenshot hides the widget when it is done, so the wizard has to be shown again; it
        // stays on its page, which the assertion of the next pass relies on.
        d.show();
    }
    // Deleting the path disables Finish again; a blank is text all the same.
    d.txtPath->clear();
    EXPECT_EQ(Buttons(d), "Back [Analyze] Cancel");
    d.txtPath->setText(" ");
    EXPECT_EQ(Buttons(d), "Back Analyze Cancel");
    EXPECT_EQ(d.button(QWizard::NextButton)->text(), "&Next >");
    EXPECT_EQ(d.button(QWizard::BackButton)->text(), "< &Back");
    EXPECT_EQ(d.button(QWizard::FinishButton)->text(), "&Analyze");
    EXPECT_EQ(d.windowTitle(), "Analyzer Wizard");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d.size(), QSize(540, 411));
}

// Types on three pages, goes back to the first and forward again, and expects every entry to
// survive. By default QWizard cleans up a page that is left with Back by resetting its registered
// fields, and that must not touch these controls.
TEST_F(AnalyzerWizardTest, BackKeepsWhatWasTyped) {
    Wizard d(TZebAppOptions{}, Template());
    d.show();
    d.next();
    d.txtPath->setText("/src/New.dpk");
    d.next();
    d.CompilerItems->button(9)->click();
    d.next();
    d.txtSearchDirs->setText("a;b");
    d.txtCondDefines->setText("DEBUG");
    // The click unticks the box, which starts out ticked; the check further down expects it to be
    // still off.
    d.chkBreakOnMissingInc->click();
    for (int i = 0; i < 3; ++i) d.back();
    // Three steps back from page 3 must reach the first page, so each page with input has been
    // left backwards.
    ASSERT_EQ(d.currentId(), Wizard::WelcomePage);
    for (int i = 0; i < 3; ++i) d.next();
    EXPECT_EQ(d.txtPath->text(), "/src/New.dpk");
    EXPECT_EQ(d.CompilerItems->checkedId(), 9);
    EXPECT_EQ(d.txtSearchDirs->text(), "a;b");
    EXPECT_EQ(d.txtCondDefines->text(), "DEBUG");
    EXPECT_FALSE(d.chkBreakOnMissingInc->isChecked());
    d.hide();
}

TEST_F(AnalyzerWizardTest, TargetEnablesLibraryPathsAndIfExpressions) {
    // The targets lie on both sides of each limit: the path boxes are off at 1 and on at 2, the
    // $IF row is off at 5 and on at 6. The first and last targets, 0 and 23, are tried as well.
    const struct {
        int target;
        bool paths, ifRow;
    } cases[] = {{0, false, false}, {1, false, false}, {2, true, false}, {5, true, false},
                 {6, true, true},   {7, true, true},   {23, true, true}};
    for (const auto& c : cases) {
        TProjectOptions p = Template();
        p.ParserOptions.Compiler = c.target;
        Wizard opened(TZebAppOptions{}, p);  // the target it opens with counts too
        // Starts at target 5 from Template() and gets its target by a click, so the same
        // expectations cover the change handler as well as the constructor.
        Wizard chosen(TZebAppOptions{}, Template());
        chosen.CompilerItems->button(c.target)->click();
        for (Wizard* d : {&opened, &chosen}) {
            EXPECT_EQ(d->chkDelphiLibPath->isEnabled(), c.paths) << c.target;
            EXPECT_EQ(d->chkDelphiBrowsingPath->isEnabled(), c.paths) << c.target;
            EXPECT_EQ(d->txtIFExpressions->isEnabled(), c.ifRow) << c.target;
            EXPECT_EQ(d->lblIfExpression->isEnabled(), c.ifRow) << c.target;
            EXPECT_EQ(d->cmdSelIFExpressions->isEnabled(), c.ifRow) << c.target;
            // Disabled controls keep their contents.
            EXPECT_EQ(d->txtIFExpressions->text(), "CompilerVersion >= 14");
            EXPECT_TRUE(d->chkDelphiLibPath->isChecked());
        }
    }
    // A stored target no item stands for selects none and is handed back as it was.
    TProjectOptions p = Template();
    p.ParserOptions.Compiler = 40;
    // No button has the id 40, so the group reports -1, its value for no selection, and the path
    // boxes are off.
    Wizard d(TZebAppOptions{}, p);
    EXPECT_EQ(d.CompilerItems->checkedId(), -1);
    EXPECT_FALSE(d.chkDelphiLibPath->isEnabled());
    // Writing back must leave the stored target alone when no button is checked; storing
    // checkedId() as it is would replace 40 by -1.
    d.ControlsToOptions();
    EXPECT_EQ(d.ProjectOptions().ParserOptions.Compiler, 40);
    EXPECT_EQ(d.gbCompiler->title(), "Targeted compiler");
    EXPECT_EQ(d.CompilerItems->button(0)->text(), "Borland Pascal 7 (or earlier)");
    EXPECT_EQ(d.CompilerItems->button(23)->text(), "Delphi XE3 (OSX)");
    // The identifier-exclusion row is hidden.
    EXPECT_TRUE(d.txtIdExcludeDirs->isHidden());
}

TEST_F(AnalyzerWizardTest, MainFileFilterFollowsTheOpeningTarget) {
    // Each row opens with one target and then chooses another that would give a different filter
    // if the choice counted. Opening with 3 offers package sources even after choosing 1; opening
    // with 2 does not, even after choosing 7.
    const struct {
        int opened, chosen;
        bool packages;
        const char* type;
    } cases[] = {{0, 7, false, "Pascal files (*.pas)|*.pas"}, {2, 7, false, "Delphi files"}, {3, 1, true, "Delphi files"}};
    for (const auto& c : cases) {
        TProjectOptions p = Template();
        p.ParserOptions.Compiler = c.opened;
        TZebAppOptions app;
        app.CurrentSourceDir = "/src/last";
        Wizard d(app, p);
        d.txtPath->setText("/typed/by/hand.pas");  // the picker starts from the stored path's name
        d.CompilerItems->button(c.chosen)->click();
        // The fake lives as long as the test, so requests of the previous pass are dropped to make
        // entry 0 the one of this pass.
        fake.OpenRequests.clear();
        d.CmdSelectPath->click();  // cancelled: nothing changes
        ASSERT_EQ(fake.OpenRequests.size(), 1u);
        const TFileDialogArgs& open = fake.OpenRequests[0];
        EXPECT_EQ(open.Filter.find("Package source") != std::string::npos, c.packages) << c.opened;
        // rfind with position 0 can only match at the very start, so this tests for a prefix.
        EXPECT_EQ(open.Filter.rfind(c.type, 0), 0u) << open.Filter;
        // The stored path is C:\src\Old.dpr, so backslashes must count as separators here. The
        // folder comes from the application record, not from that path.
        EXPECT_EQ(open.FileName, "Old.dpr");
        EXPECT_EQ(open.Directory, "/src/last");
        EXPECT_FALSE(open.Multi);
        EXPECT_EQ(d.txtPath->text(), "/typed/by/hand.pas");
    }
}

TEST_F(AnalyzerWizardTest, ListButtonsOpenTheListEditor) {
    std::vector<TSelectListArgs> seen;
    std::vector<std::string> given;
    bool answer = true;
    // Records what the wizard passed before overwriting the list. It overwrites the list even when
    // it answers false, so a wizard that ignored the answer would show "new;list" in its edit.
    DialogRunners().SelectList = [&](std::string& list, const TSelectListArgs& args) {
        seen.push_back(args);
        given.push_back(list);
        list = "new;list";
        return answer;
    };
    TZebAppOptions app;
    app.StayOnTop = true;
    TProjectOptions p = Template();
    // The button of the $IF row is enabled only from target 6 on in the cases tested above, and
    // click() on a disabled button does nothing; with Template()'s 5 one request would be missing.
    p.ParserOptions.Compiler = 7;
    p.ParserOptions.UnitAliases = "WinTypes=Windows";
    Wizard d(app, p);
    d.CmdSelSearchDirs->click();
    d.CmdSelUnitAliases->click();
    d.CmdSelCondDefines->click();
    d.cmdSelIFExpressions->click();
    // From here on the editor is cancelled: "kept" is handed to it, the runner changes its copy,
    // and the edit must still say "kept" at the end.
    answer = false;
    d.txtSearchDirs->setText("kept");
    d.CmdSelSearchDirs->click();
    d.cmdSelIdExcludeDirs->click();  // does nothing
    // Four accepted editors and the cancelled one; the button of the exclusion row adds none.
    ASSERT_EQ(seen.size(), 5u);
    // One row per accepted click, in click order. The leading blank in the first caption is
    // expected as it stands, since the arguments are compared before any dialog is built from
    // them.
    const struct {
        const char* header;
        const char* caption;
        bool browse, wide;
    } rows[] = {{"Ordered list of search folders", " Select search folders", true, false},
                {"Ordered list of unit aliases", "Select unit aliases", false, false},
                {"Ordered list of conditional defines", "Select conditional defines", false, false},
                {"Expressions for $IF directives that evaluate to TRUE", "Select $IF expressions", false, true}};
    // The fifth request repeats the search folders, so only the first four are compared.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].Header, rows[i].header);
        EXPECT_EQ(seen[i].Caption, rows[i].caption);
        EXPECT_EQ(seen[i].ShowBrowse, rows[i].browse);
        EXPECT_EQ(seen[i].Wide, rows[i].wide);
        EXPECT_FALSE(seen[i].CheckList);
        EXPECT_EQ(seen[i].CheckLabel, "");
        EXPECT_TRUE(seen[i].StayOnTop);
        EXPECT_EQ(seen[i].HelpContext, 53);
    }
    EXPECT_EQ(given[1], "WinTypes=Windows");
    EXPECT_EQ(d.txtUnitAliases->text(), "new;list");
    EXPECT_EQ(d.txtIFExpressions->text(), "new;list");
    EXPECT_EQ(d.txtSearchDirs->text(), "kept");
}

// An application record with ShowWizard and StayOnTop on and with folders that differ from the
// picked one, so that each change the wizard makes can be seen.
TZebAppOptions App() {
    TZebAppOptions app;
    app.ShowWizard = true;
    app.StayOnTop = true;
    app.CurrentSourceDir = "/src/last";
    app.ProjectDir = "/projects";
    app.FontName = "Courier New";
    return app;
}

// On the shown wizard: unticks "Show this Wizard at startup", picks /src/app/Main.dpr with "..", and
// chooses target on the compiler page.
void UntickPickAndChoose(Wizard& d, TFakeUiServices& fake, int target) {
    d.show();
    // click() toggles, so this unticks the box only because the record the wizard opened with has
    // ShowWizard set.
    d.chkShowWizard->click();
    d.next();
    // One answer with one file, used up by the next click on the picker button. The helper stops
    // on the compiler page, so a caller needs one more next() to reach the search paths.
    fake.OpenAnswers = {{"/src/app/Main.dpr"}};
    d.CmdSelectPath->click();
    d.next();
    d.CompilerItems->button(target)->click();
}

// Runs the wizard twice to its Finish button: once with nearly every kind of input, once with a
// path typed by hand.
TEST_F(AnalyzerWizardTest, FinishHandsBackBothRecords) {
    bool onTop = false;
    DialogRunners().SelectList = [](std::string& list, const TSelectListArgs&) {
        list = "lib;ext";
        return true;
    };
    DialogRunners().ExecDialog = [&](QDialog& dialog) {
        // Casting to a reference throws if some other dialog is run, so the steps never act on the
        // wrong one.
        auto& d = dynamic_cast<Wizard&>(dialog);
        onTop = d.windowFlags() & Qt::WindowStaysOnTopHint;
        UntickPickAndChoose(d, fake, 7);
        d.next();
        d.CmdSelSearchDirs->click();
        // Adds to what the editor returned: "lib;ext" becomes "lib;ext;by hand", which shows that
        // the text of the edit is what counts in the end.
        d.txtSearchDirs->setText(d.txtSearchDirs->text() + ";by hand");
        d.chkProjSettings->click();
        d.chkDelphiBrowsingPath->click();
        d.txtUnitAliases->setText("A=B");
        d.txtCondDefines->setText("RELEASE");
        d.txtIFExpressions->setText("True");
        d.button(QWizard::FinishButton)->click();
        return d.result();
    };
    TZebAppOptions app = App();
    const TProjectOptions stored = Template();
    TProjectOptions project = stored;
    ASSERT_TRUE(RunAnalyzerWizard(app, project));
    EXPECT_TRUE(onTop);
    EXPECT_FALSE(app.ShowWizard);
    // The folder of the picked file becomes the current source folder, while the other application
    // options pass through.
    EXPECT_EQ(app.CurrentSourceDir, "/src/app");
    EXPECT_EQ(app.ProjectDir, "/projects");
    EXPECT_EQ(app.FontName, "Courier New");
    // Begins with the stored project and changes just what the runner entered. The closing
    // ProjectOptionsChanged call then asks whether the result differs from that anywhere else.
    TProjectOptions expected = stored;
    TParserOptions& e = expected.ParserOptions;
    e.Path = "/src/app/Main.dpr";
    e.Compiler = 7;
    e.SearchDirs = "lib;ext;by hand";
    // The runner clicked this box and the next once each, so the expected value is the opposite of
    // the stored one, whatever that is.
    e.ProjSettingsMode = !stored.ParserOptions.ProjSettingsMode;
    e.AppendDelphiBrowsingPath = !stored.ParserOptions.AppendDelphiBrowsingPath;
    e.UnitAliases = "A=B";
    e.Defines = "RELEASE";
    e.IFExpressions = "True";
    const TParserOptions& r = project.ParserOptions;
    EXPECT_EQ(r.Path, e.Path);
    EXPECT_EQ(r.Compiler, 7);
    EXPECT_EQ(r.SearchDirs, e.SearchDirs);
    EXPECT_EQ(r.ProjSettingsMode, e.ProjSettingsMode);
    EXPECT_EQ(r.AppendDelphiBrowsingPath, e.AppendDelphiBrowsingPath);
    EXPECT_EQ(r.IdExcludeDirs, "ext<+>");  // hidden: passes through
    EXPECT_EQ(r.Namespaces, "Vcl;System");
    EXPECT_EQ(r.DefaultNamespace, "Acme");
    EXPECT_FALSE(ProjectOptionsChanged(expected, project));

    // A path typed by hand is taken as typed; nothing is checked.
    DialogRunners().ExecDialog = [](QDialog& dialog) {
        auto& d = dynamic_cast<Wizard&>(dialog);
        d.show();
        d.txtPath->setText("  missing.pas");
        for (int i = 0; i < 3; ++i) d.next();
        d.txtSearchDirs->clear();
        d.button(QWizard::FinishButton)->click();
        return d.result();
    };
    // Both records were changed by the first run, so they are reset before the second.
    app = App();
    project = stored;
    ASSERT_TRUE(RunAnalyzerWizard(app, project));
    EXPECT_EQ(project.ParserOptions.Path, "  missing.pas");
    EXPECT_EQ(project.ParserOptions.SearchDirs, "");
    // No picker was used in this run, so the source folder stays, although a path was entered.
    EXPECT_EQ(app.CurrentSourceDir, "/src/last");
    EXPECT_TRUE(app.ShowWizard);
}

// Makes the same entries as a finished run but leaves by Cancel or by Escape. Only the tick for
// showing the wizard at startup may come back.
TEST_F(AnalyzerWizardTest, EveryOtherEndHandsBackOnlyTheStartupChoice) {
    for (const char* end : {"Cancel", "Escape"}) {
        DialogRunners().ExecDialog = [&](QDialog& dialog) {
            auto& d = dynamic_cast<Wizard&>(dialog);
            UntickPickAndChoose(d, fake, 1);
            if (std::string(end) == "Cancel") {
                d.button(QWizard::CancelButton)->click();
            } else {
                // The key event is sent straight to the dialog, so this needs neither focus nor an
                // active window, and it has been handled when sendEvent returns.
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&d, &esc);
            }
            EXPECT_TRUE(d.isHidden()) << end;
            return d.result();
        };
        TZebAppOptions app = App();
        const TProjectOptions stored = Template();
        TProjectOptions project = stored;
        EXPECT_FALSE(RunAnalyzerWizard(app, project)) << end;
        // The startup choice is kept although the run was cancelled. The picked folder /src/app
        // and the chosen target 1 are not: the records still say /src/last and 5.
        EXPECT_FALSE(app.ShowWizard) << end;
        EXPECT_EQ(app.CurrentSourceDir, "/src/last") << end;
        EXPECT_FALSE(ProjectOptionsChanged(stored, project)) << end;
        EXPECT_EQ(project.ParserOptions.Path, "C:\\src\\Old.dpr") << end;
        EXPECT_EQ(project.ParserOptions.Compiler, 5) << end;
    }
}

}  // namespace
}  // namespace vordin
