/*
 * Drives the preferences dialog in two ways. Tests of EditPreferences replace
 * DialogRunners().ExecDialog with a lambda that plays the user: it edits the controls, and its
 * return value decides whether the edits reach the caller's record. The other tests build
 * TPreferencesDialog directly and work its widgets. Stored() supplies a record with awkward
 * values, and AppDiffs boils the comparison of two records down to a list of key names. Messages,
 * folder requests and help calls land in the fixture's fake, where the tests read them back.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <algorithm>
#include <variant>

#include "GuiTestUtil.h"
#include "app/ZPrefer.h"

namespace vordin {
namespace {

using test::GuiTest;

class PreferencesTest : public GuiTest {};

// The keys of "Common" whose values differ between a and b.
std::vector<std::string> AppDiffs(const TZebAppOptions& a, const TZebAppOptions& b) {
    std::vector<std::string> out;
    for (const auto& k : AppCommonKeys()) {
        // The key table holds member pointers in a variant, so the visitor reads the same member
        // from both records without knowing its type beforehand.
        std::visit(
            [&](auto field) {
                // String lists are left out at compile time, so a changed list key never shows up
                // in the result.
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(a.*field)>, TStringList>)
                    if (a.*field != b.*field) out.emplace_back(k.Key);
            },
            k.Field);
    }
    // Sorting frees the expected lists from the order of the key table; they are written
    // alphabetically.
    std::sort(out.begin(), out.end());
    return out;
}

// Mixes values that OK must bring into shape with values it must hand through untouched, so a
// single OK shows both.
TZebAppOptions Stored() {
    TZebAppOptions o;
    o.FontName = "Courier New";
    o.StayOnTop = true;
    o.LoadProject = true;
    o.ShowWizard = false;
    o.ProjectDir = "/home/u/Projects";
    o.SuggestMainFileFolder = true;
    o.AutoSave = false;
    o.NumReportThreads = 100;    // above 64
    o.SourceTextTabSize = 1;     // below 2
    o.TreeExpandMode = 9;        // no item: kept
    o.SourceViewMode = 3;
    // Blanks and tabs at the ends are what trimming removes; the blank inside "+%l %f" on the next
    // line has to survive.
    o.SourceExternalPath = " \t/usr/bin/gedit  ";
    o.SourceExternalCommand = "  +%l %f\t";
    o.BufferedViewer = true;
    o.SourceLineNumbers = false;
    o.SubprogramDisplay = "%n";  // shown nowhere: passes through
    o.InformNewVersions = true;
    return o;
}

TEST_F(PreferencesTest, OkWritesEditsTrimsAndClampsCancelNothing) {
    bool accept = true;
    bool onTop = false;
    DialogRunners().ExecDialog = [&](QDialog& dialog) {
        // The cast is to a reference, so a dialog of another type throws and fails the test
        // instead of yielding a null pointer.
        auto& d = dynamic_cast<TPreferencesDialog&>(dialog);
        onTop = d.windowFlags() & Qt::WindowStaysOnTopHint;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        d.show();
        d.txtProjectDir->setText("");  // not checked: an empty folder is taken
        d.chkAutoSave->click();
        d.chkSuggestMainFileFolder->click();
        return accept ? QDialog::Accepted : QDialog::Rejected;
    };
    const TZebAppOptions stored = Stored();
    TZebAppOptions options = stored;
    int page = 0;
    ASSERT_TRUE(EditPreferences(options, page));
    EXPECT_TRUE(onTop);
    EXPECT_EQ(page, 0);
    // The list is exact, so one wrongly written key adds a name and fails. Three names come from
    // the edits in the lambda, the other four from OK itself: 100 becomes 64, 1 becomes 2, and the
    // two external strings are trimmed.
    EXPECT_EQ(AppDiffs(stored, options),
              (std::vector<std::string>{"AutoSave", "NumReportThreads", "ProjectDir", "SourceExternalCommand",
                                        "SourceExternalPath", "SourceTextTabSize", "SuggestMainFileFolder"}));
    EXPECT_EQ(options.ProjectDir, "");
    EXPECT_TRUE(options.AutoSave);
    EXPECT_FALSE(options.SuggestMainFileFolder);
    EXPECT_EQ(options.SourceExternalPath, "/usr/bin/gedit");
    EXPECT_EQ(options.SourceExternalCommand, "+%l %f");
    EXPECT_EQ(options.NumReportThreads, 64);
    EXPECT_EQ(options.SourceTextTabSize, 2);
    EXPECT_EQ(options.TreeExpandMode, 9);
    EXPECT_EQ(options.SubprogramDisplay, "%n");

    // OK without a change still brings the hidden values into shape; a value in range stays.
    options = stored;
    // Tries the opposite ends of the two ranges: 0 rises to 1 and 51 falls to 50. With 100 to 64
    // and 1 to 2 above, that pins the ranges 1 to 64 and 2 to 50.
    options.NumReportThreads = 0;
    options.SourceTextTabSize = 51;
    options.TreeExpandMode = 2;
    options.SourceViewMode = 0;
    DialogRunners().ExecDialog = [](QDialog&) { return QDialog::Accepted; };
    ASSERT_TRUE(EditPreferences(options, page));
    EXPECT_EQ(options.NumReportThreads, 1);
    EXPECT_EQ(options.SourceTextTabSize, 50);
    EXPECT_EQ(options.TreeExpandMode, 2);
    EXPECT_EQ(options.SourceViewMode, 0);
    EXPECT_EQ(options.SourceExternalPath, "/usr/bin/gedit");

    accept = false;
    DialogRunners().ExecDialog = [&](QDialog& dialog) {
        auto& d = dynamic_cast<TPreferencesDialog&>(dialog);
        d.show();
        d.txtProjectDir->setText("/elsewhere");
        d.chkShowWizard->click();
        return QDialog::Rejected;
    };
    options = stored;
    page = 5;
    EXPECT_FALSE(EditPreferences(options, page));
    // Clamping and trimming belong to OK: after Cancel even the stored 100 threads and the
    // untrimmed path are as they were.
    EXPECT_TRUE(AppDiffs(stored, options).empty());
    EXPECT_EQ(page, 5);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(PreferencesTest, StartupBoxesExcludeEachOtherOnClicks) {
    const struct {
        bool load, wizard;
        int clicks;  // 1: "Load latest project", 2: "Show wizard", 12: both in turn
        bool loadAfter, wizardAfter;
    } cases[] = {
        {true, false, 2, false, true},   // ticking the wizard unticks loading
        {false, true, 1, true, false},   // and the reverse
        {true, true, 1, false, false},   // both stored on: unticking either unticks the other
        {true, true, 2, false, false},
        {false, false, 12, false, true},
        {false, true, 2, false, false},  // unticking alone changes nothing else
    };
    for (const auto& c : cases) {
        TZebAppOptions o;
        o.LoadProject = c.load;
        o.ShowWizard = c.wizard;
        // A new dialog for each row, so the clicks of one case cannot leak into the next.
        TPreferencesDialog d(o, 0);
        // Loading shows both as stored, even both ticked.
        EXPECT_EQ(d.chkLoadProject->isChecked(), c.load);
        EXPECT_EQ(d.chkShowWizard->isChecked(), c.wizard);
        d.show();
        // The number is read digit by digit: 12 becomes "12", which clicks the loading box first
        // and then the wizard box. From both off, loading goes on, then the wizard goes on and
        // takes loading off again, giving false and true.
        for (char which : std::to_string(c.clicks)) (which == '1' ? d.chkLoadProject : d.chkShowWizard)->click();
        EXPECT_EQ(d.chkLoadProject->isChecked(), c.loadAfter) << c.load << c.wizard << c.clicks;
        EXPECT_EQ(d.chkShowWizard->isChecked(), c.wizardAfter) << c.load << c.wizard << c.clicks;
        d.hide();
    }
    // Before the dialog is shown a click does not touch the other box.
    TZebAppOptions o;
    o.LoadProject = true;
    TPreferencesDialog early(o, 0);
    early.chkShowWizard->click();
    EXPECT_TRUE(early.chkLoadProject->isChecked());
}

TEST_F(PreferencesTest, HiddenPartsAndSourceViewControls) {
    TZebAppOptions o = Stored();
    o.SourceViewMode = 1;
    TPreferencesDialog d(o, 0);
    test::SaveScreenshot(d);
    EXPECT_FALSE(d.PageControl->isTabVisible(1));
    // No key leads to the hidden page (its controls' states count within it).
    EXPECT_FALSE(d.PageControl->isTabEnabled(1));
    d.show();
    for (int i = 0; i < 3; ++i) {
        // Ctrl+Tab is the tab widget's own key for the next page. It is sent straight to the
        // widget, so the test does not depend on where the focus is.
        QKeyEvent next(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        QApplication::sendEvent(d.PageControl, &next);
        EXPECT_EQ(d.PageControl->currentIndex(), 0);
    }
    d.hide();
    // isHidden() reads a widget's own flag. The dialog and its second page being out of sight
    // would not make these checks pass by themselves.
    EXPECT_TRUE(d.rbReportListDisplay->isHidden());
    EXPECT_TRUE(d.txtNumReportThreads->isHidden());
    EXPECT_TRUE(d.chkInformNewVersions->isHidden());
    EXPECT_TRUE(d.gbMiscellaneous->isHidden());
    EXPECT_FALSE(d.chkInformNewVersions->isChecked());  // tied to no setting
    // The page is disabled, so isEnabled() would be false for its controls whatever their own
    // state. isEnabledTo() stops at the page and tells what the view mode alone has set, here mode
    // 1.
    EXPECT_TRUE(d.chkBufferedViewer->isEnabledTo(d.tsSourceCode));
    EXPECT_TRUE(d.txtTabExpand->isEnabledTo(d.tsSourceCode));
    EXPECT_FALSE(d.txtExternalPath->isEnabledTo(d.tsSourceCode));
    d.show();
    // The rules, tried on the page as if it could be reached.
    d.tsSourceCode->setEnabled(true);
    // Mode 3 turns mode 1 round: the external path and command open up, while line numbers and tab
    // size close.
    d.SourceViewModeItems->button(3)->click();
    EXPECT_FALSE(d.chkShowLineNumbers->isEnabledTo(d.tsSourceCode));
    EXPECT_FALSE(d.lblTabExpand->isEnabledTo(d.tsSourceCode));
    EXPECT_TRUE(d.txtExternalCommand->isEnabledTo(d.tsSourceCode));
    EXPECT_TRUE(d.lblExternalPath->isEnabledTo(d.tsSourceCode));
    // Mode 0 leaves both groups closed.
    d.SourceViewModeItems->button(0)->click();
    EXPECT_FALSE(d.txtExternalCommand->isEnabledTo(d.tsSourceCode));
    EXPECT_FALSE(d.chkBufferedViewer->isEnabledTo(d.tsSourceCode));
    d.hide();

    d.CmdHelp->click();
    EXPECT_EQ(fake.HelpContexts, std::vector<int>{68});
    EXPECT_EQ(d.HelpContext(), 68);
}

TEST_F(PreferencesTest, FolderBrowserStartsInTheTypedFolder) {
    TPreferencesDialog d(Stored(), 0);
    d.txtProjectDir->setText("/does/not/exist");
    // The answers are used up in order, and the empty one stands for a cancelled browser, which
    // must leave the edit as it is.
    fake.FolderAnswers = {"/chosen", ""};
    d.CmdSelFolderDir->click();
    EXPECT_EQ(d.txtProjectDir->text(), "/chosen");
    d.CmdSelFolderDir->click();  // cancelled
    EXPECT_EQ(d.txtProjectDir->text(), "/chosen");
    // Each request is logged as title, bar and start folder. The start folder is read from the
    // edit at each click, so the second request begins at the first answer, and a folder that does
    // not exist is passed on as typed.
    EXPECT_EQ(fake.FolderRequests,
              (std::vector<QString>{"Select a project folder|/does/not/exist", "Select a project folder|/chosen"}));
}

TEST_F(PreferencesTest, TestCodeRaisesWhenTheFolderEditIsLeft) {
    TPreferencesDialog d(Stored(), 0);
    // The event is built by hand so that the focus reason can be chosen; moving the real focus
    // would not give that control.
    const auto leave = [&](const QString& text, Qt::FocusReason reason) {
        d.txtProjectDir->setText(text);
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(d.txtProjectDir, &out);
    };
    leave("/home/u/Projects", Qt::TabFocusReason);
    // One digit short of the code used below, so a partial match raises nothing.
    leave("qx407361829", Qt::MouseFocusReason);
    leave("QX4073618295", Qt::ActiveWindowFocusReason);  // another window took the focus
    EXPECT_TRUE(fake.Messages.empty());
    // Upper and lower case both match, and leaving by key or by mouse both count, which makes
    // exactly two messages.
    leave("QX4073618295", Qt::TabFocusReason);
    leave("qx4073618295", Qt::MouseFocusReason);
    ASSERT_EQ(fake.Messages.size(), 2u);
    EXPECT_EQ(fake.Messages[0].Caption, "Application Error");
    EXPECT_EQ(fake.Messages[0].Text, "TEST");
    EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(d.txtProjectDir->text(), "qx4073618295");  // the dialog goes on
}

}  // namespace
}  // namespace vordin
