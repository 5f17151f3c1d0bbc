/*
 * Exercises the two list editors, one for ordered lists with optional check marks and one for
 * sorted lists of files. Both take their entries as one string separated by semicolons and give
 * them back through GetList(). Most tests build a dialog and click its buttons without a modal
 * loop, with the fake services answering the file and folder pickers. The rest call SelectList and
 * SelectFiles, replacing either the whole editor by its own runner or just the running of the
 * dialog by ExecDialog.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "GuiTestUtil.h"
#include "app/BSelDlg.h"
#include "app/BSelFile.h"

namespace vordin {
namespace {

using test::GuiTest;

class SelectListTest : public GuiTest {};

void Type(TSelectDialog& d, const QString& text) { d.txtElement->setText(text); }
// Changing the row from code does not emit itemClicked, so the signal is sent by hand. The dialog
// needs it to copy the entry into the edit, as after a real click.
void Select(TSelectDialog& d, int row) {
    d.lbItems->setCurrentRow(row);
    emit d.lbItems->itemClicked(d.lbItems->currentItem());
}
void Check(TSelectDialog& d, int row) { d.lbItems->item(row)->setCheckState(Qt::Checked); }

// Runs short editing sessions, each on a fresh dialog, and compares the resulting list string.
TEST_F(SelectListTest, EditingTable) {
    using Step = std::function<void(TSelectDialog&)>;
    // Each row holds a start list, the steps, and the expected result. In "down", the first entry
    // is selected from the start and the selection moves with it: a;b;c becomes b;a;c and then
    // b;c;a. In "delete twice from the end", removing c selects b, so the second click removes b
    // and leaves a.
    const struct {
        const char* name;
        const char* list;
        bool checkList;
        Step steps;
        const char* result;
    } cases[] = {
        {"OK without edits", "a;b;c", false, [](TSelectDialog&) {}, "a;b;c"},
        {"trailing separator is dropped", "a;b;", false, [](TSelectDialog&) {}, "a;b"},
        {"empty middle entry stays", "a;;b", false, [](TSelectDialog&) {}, "a;;b"},
        {"add appends the trimmed text", "a", false, [](TSelectDialog& d) { Type(d, "  lib\\x  "); d.CmdAdd->click(); }, "a;lib\\x"},
        {"add of a case duplicate changes nothing", "Lib;b", false, [](TSelectDialog& d) { Type(d, "LIB"); d.CmdAdd->click(); }, "Lib;b"},
        {"replace takes the untrimmed text", "a;b", false, [](TSelectDialog& d) { Select(d, 1); Type(d, " c "); d.CmdReplace->click(); }, "a; c "},
        {"replace can make a case duplicate", "abc;x", false, [](TSelectDialog& d) { Select(d, 1); Type(d, "ABC"); d.CmdReplace->click(); }, "abc;ABC"},
        {"delete", "a;b;c", false, [](TSelectDialog& d) { Select(d, 1); d.CmdDelete->click(); }, "a;c"},
        {"delete twice from the end", "a;b;c", false, [](TSelectDialog& d) { Select(d, 2); d.CmdDelete->click(); d.CmdDelete->click(); }, "a"},
        {"up", "a;b;c", false, [](TSelectDialog& d) { Select(d, 2); d.CmdUp->click(); d.CmdUp->click(); }, "c;a;b"},
        {"down", "a;b;c", false, [](TSelectDialog& d) { d.CmdDown->click(); d.CmdDown->click(); }, "b;c;a"},
        {"marks come back", "x<+>;y;z<+>", true, [](TSelectDialog&) {}, "x<+>;y;z<+>"},
        {"check-list drops empty entries and text after the mark", "x<+>tail;;y;", true, [](TSelectDialog&) {}, "x<+>;y"},
        {"added entry is unchecked", "x<+>", true, [](TSelectDialog& d) { Type(d, "new"); d.CmdAdd->click(); }, "x<+>;new"},
        {"checking adds the mark", "x;y", true, [](TSelectDialog& d) { Check(d, 1); }, "x;y<+>"},
        {"moving keeps the mark", "x<+>;y", true, [](TSelectDialog& d) { d.CmdDown->click(); }, "y;x<+>"},
    };
    for (const auto& c : cases) {
        TSelectListArgs args;
        // Only in this mode is <+> read as a tick: "x<+>tail;;y;" comes back as "x<+>;y". The
        // other arguments keep their defaults.
        args.CheckList = c.checkList;
        TSelectDialog dialog(c.list, args);
        c.steps(dialog);
        EXPECT_EQ(dialog.GetList(), c.result) << c.name;
    }
}

// Follows one dialog through selecting, typing, adding and deleting, and checks the buttons after
// each step; the state at each point depends on the steps before it.
TEST_F(SelectListTest, ButtonsFollowTheSelectionAndTheEdit) {
    TSelectDialog d("one;two;three", TSelectListArgs{});
    d.UpdateButtons();
    // The first entry is selected at the start, its text not yet in the edit.
    EXPECT_EQ(d.lbItems->currentRow(), 0);
    EXPECT_FALSE(d.CmdUp->isEnabled());
    EXPECT_TRUE(d.CmdDown->isEnabled());
    // The edit is still empty, so there is nothing to add or to replace with, although an entry is
    // selected.
    EXPECT_FALSE(d.CmdAdd->isEnabled());
    EXPECT_FALSE(d.CmdReplace->isEnabled());
    Select(d, 1);
    EXPECT_EQ(d.txtElement->text(), "two");
    EXPECT_TRUE(d.CmdUp->isEnabled());
    EXPECT_FALSE(d.CmdReplace->isEnabled());  // same text
    Type(d, "TWO");
    EXPECT_FALSE(d.CmdReplace->isEnabled());  // differs in case only
    Type(d, "twelve");
    // "twelve" differs from the selected "two" by more than case and is not in the list yet, so
    // both Replace and Add are possible.
    EXPECT_TRUE(d.CmdReplace->isEnabled());
    EXPECT_TRUE(d.CmdAdd->isEnabled());
    // Adding selects the new last entry.
    d.CmdAdd->click();
    // Three entries occupied rows 0 to 2, so the new one is row 3; as the last row it cannot move
    // down.
    EXPECT_EQ(d.lbItems->currentRow(), 3);
    EXPECT_FALSE(d.CmdDown->isEnabled());
    // Delete of the last entry selects the new last one.
    d.CmdDelete->click();
    EXPECT_EQ(d.lbItems->currentRow(), 2);
    EXPECT_EQ(d.lbItems->currentItem()->text(), "three");

    // With its only entry deleted the list has no selection, and each button that works on a
    // selected entry must go off.
    TSelectDialog only("single", TSelectListArgs{});
    only.CmdDelete->click();
    EXPECT_EQ(only.lbItems->count(), 0);
    EXPECT_FALSE(only.CmdDelete->isEnabled());
    EXPECT_FALSE(only.CmdUp->isEnabled());
    EXPECT_FALSE(only.CmdDown->isEnabled());
    EXPECT_FALSE(only.CmdReplace->isEnabled());
    EXPECT_EQ(only.GetList(), "");
}

TEST_F(SelectListTest, ConstructionFromTheArguments) {
    // The three true values turn on the browse button, the check list and the wide layout; the
    // assertions below look for one sign of each.
    TSelectListArgs args{"List of folders", " Select folders", "Mark to include subfolders", true, true, true, false, 53};
    TSelectDialog wide("a", args);
    // The stored caption's leading blank does not show.
    EXPECT_EQ(wide.windowTitle(), "Select folders");
    EXPECT_EQ(wide.lblHeader->text(), "List of folders");
    // Stops here if the label is missing, since the next line reads through the pointer.
    ASSERT_NE(wide.lblCheck, nullptr);
    EXPECT_EQ(wide.lblCheck->text(), "Mark to include subfolders");
    EXPECT_EQ(wide.width(), 526);
    EXPECT_EQ(wide.lbItems->width(), 429);
    EXPECT_EQ(wide.CmdUp->x(), 470);
    EXPECT_FALSE(wide.CmdBrowse->isHidden());
    test::SaveScreenshot(wide, "wide-checklist");

    // A check label without check-list mode shows nothing.
    args.CheckList = false;
    args.Wide = false;
    args.ShowBrowse = false;
    TSelectDialog plain("a", args);
    EXPECT_EQ(plain.lblCheck, nullptr);
    // The plain layout is 200 pixels narrower than the wide one, 326 against 526.
    EXPECT_EQ(plain.width(), 326);
    EXPECT_TRUE(plain.CmdBrowse->isHidden());
    // A folder list is wide enough for whole paths.
    args.ShowBrowse = true;
    // Wide is still off here, so the 526 pixels come from the browse button alone.
    TSelectDialog folders("/home/user/projects/delphi/components/third-party/source", args);
    EXPECT_EQ(folders.width(), 526);
    // The longest path used here must fit into the list with 24 pixels of its width set aside.
    EXPECT_GE(folders.lbItems->width() - 24, folders.lbItems->fontMetrics().horizontalAdvance(folders.lbItems->item(0)->text()));
    args.ShowBrowse = false;
    EXPECT_FALSE(plain.lbItems->item(0)->data(Qt::CheckStateRole).isValid());  // no check box
    test::SaveScreenshot(plain, "plain");
}

TEST_F(SelectListTest, BrowseAndHelpGoThroughTheServices) {
    TSelectListArgs args;
    args.ShowBrowse = true;
    args.HelpContext = 53;
    TSelectDialog d("", args);
    // Two answers for two clicks: a folder, then a cancelled picker.
    fake.FolderAnswers = {"/src/lib", ""};
    d.CmdBrowse->click();
    EXPECT_EQ(d.txtElement->text(), "/src/lib");
    d.CmdBrowse->click();  // cancelled: the edit keeps its text, the picker started in the last folder
    EXPECT_EQ(d.txtElement->text(), "/src/lib");
    // Each request is recorded as the caption, a bar and the start folder. The first click has no
    // folder to start from; the second starts from the one just picked.
    EXPECT_EQ(fake.FolderRequests, (std::vector<QString>{"Select a folder|", "Select a folder|/src/lib"}));
    d.CmdHelp->click();
    EXPECT_EQ(fake.HelpContexts, std::vector<int>{53});
}

// Runs the real dialog behind SelectList once accepted and once rejected, with the same edit made
// both times.
TEST_F(SelectListTest, FreeFunctionCopiesBackOnlyOnOk) {
    bool accept = true;
    bool stayedOnTop = false;
    // Makes its edit before returning either answer, so the rejected run really has a change to
    // throw away.
    DialogRunners().ExecDialog = [&](QDialog& dialog) {
        auto& d = dynamic_cast<TSelectDialog&>(dialog);
        stayedOnTop = d.windowFlags() & Qt::WindowStaysOnTopHint;
        // No override cursor may be set while the dialog is up, nor after the function has
        // returned, as the last check tests.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        Type(d, "added");
        d.CmdAdd->click();
        return accept ? QDialog::Accepted : QDialog::Rejected;
    };
    std::string list = "a;b;";
    // The four flags are, in order, browse button, wide layout, check list and staying on top;
    // only the last one is set.
    EXPECT_TRUE(SelectList(list, "Header", "Caption", "", false, false, false, true, 53));
    EXPECT_EQ(list, "a;b;added");
    EXPECT_TRUE(stayedOnTop);
    accept = false;
    list = "a;b;";
    EXPECT_FALSE(SelectList(list, "Header", "Caption", "", false, false, false, false, 53));
    // The string is not touched at all on a rejection: even the trailing separator is there, which
    // an accepted run drops.
    EXPECT_EQ(list, "a;b;");
    EXPECT_FALSE(stayedOnTop);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SelectListTest, FreeFunctionThroughItsRunner) {
    TSelectListArgs seen;
    // This runner takes the place of the whole editor, so no dialog is built; it shows how the
    // loose parameters are packed into the arguments.
    DialogRunners().SelectList = [&](std::string& list, const TSelectListArgs& args) {
        seen = args;
        list += ";z";
        return true;
    };
    std::string list = "a";
    EXPECT_TRUE(SelectList(list, "H", "C", "L", true, false, true, false, 53));
    EXPECT_EQ(list, "a;z");
    EXPECT_EQ(seen.Header, "H");
    EXPECT_EQ(seen.CheckLabel, "L");
    // Browse and check list are on, the other two off. The mixed values would reveal most mix-ups
    // in the order of the flags.
    EXPECT_TRUE(seen.ShowBrowse && seen.CheckList && !seen.Wide && !seen.StayOnTop);
    EXPECT_EQ(seen.HelpContext, 53);
}

class SelectFilesTest : public GuiTest {};

// The texts in display order, so a comparison also tests the sorting.
std::vector<std::string> Items(const QListWidget& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.count(); ++i) out.push_back(box.item(i)->text().toStdString());
    return out;
}

TEST_F(SelectFilesTest, SortedCaseInsensitiveWithNamesOnly) {
    TSelectFilesArgs args;
    args.Header = "Sorted list of excluded files:";
    args.Caption = " Select excluded files";
    args.Filter = "Pascal files (*.pas)|*.pas";
    args.InitialDir = "/proj";
    args.NamesOnly = true;
    args.HelpContext = 53;
    // The entries are given out of order and in mixed case. A sort by character code would put
    // Beta.pas before alpha.pas.
    TSelectFilesDialog d("zeta.pas;Beta.pas;alpha.pas", args);
    d.UpdateButtons();
    EXPECT_EQ(Items(*d.lbFiles), (std::vector<std::string>{"alpha.pas", "Beta.pas", "zeta.pas"}));
    // No row is selected at the start, so Remove is off, while Remove all only needs an entry.
    EXPECT_FALSE(d.CmdRemove->isEnabled());
    EXPECT_TRUE(d.CmdRemoveAll->isEnabled());

    // Two files of one name from different folders give one entry; a case duplicate is not added.
    fake.OpenAnswers = {{"/proj/a/Gamma.pas", "/proj/b/gamma.pas", "/proj/a/ALPHA.PAS"}, {"/other/Delta.pas"}};
    d.CmdAdd->click();
    d.CmdAdd->click();
    EXPECT_EQ(Items(*d.lbFiles), (std::vector<std::string>{"alpha.pas", "Beta.pas", "Delta.pas", "Gamma.pas", "zeta.pas"}));
    ASSERT_EQ(fake.OpenRequests.size(), 2u);
    EXPECT_EQ(fake.OpenRequests[0].Directory, "/proj");
    EXPECT_EQ(fake.OpenRequests[1].Directory, "/proj/a");  // the folder of the first file of the last Add
    EXPECT_EQ(fake.OpenRequests[0].Filter, args.Filter);
    EXPECT_TRUE(fake.OpenRequests[0].Multi);
    EXPECT_EQ(d.GetList(), "alpha.pas;Beta.pas;Delta.pas;Gamma.pas;zeta.pas");
    test::SaveScreenshot(d);

    // Row 4 is the last of five, zeta.pas. After its removal the selection falls back to the new
    // last row, 3.
    d.lbFiles->setCurrentRow(4);
    EXPECT_TRUE(d.CmdRemove->isEnabled());
    d.CmdRemove->click();
    EXPECT_EQ(d.lbFiles->currentRow(), 3);
    d.CmdRemoveAll->click();
    EXPECT_EQ(d.GetList(), "");
    EXPECT_FALSE(d.CmdRemoveAll->isEnabled());
    EXPECT_FALSE(d.CmdRemove->isEnabled());
    d.CmdHelp->click();
    EXPECT_EQ(fake.HelpContexts, std::vector<int>{53});
}

TEST_F(SelectFilesTest, FullPathsAndCancelledPicker) {
    TSelectFilesDialog d("", TSelectFilesArgs{});
    // Without NamesOnly the whole paths are kept and sorted, so /a/y.pas comes before /b/x.pas
    // although it was picked second.
    fake.OpenAnswers = {{"/b/x.pas", "/a/y.pas"}};
    d.CmdAdd->click();
    d.CmdAdd->click();  // cancelled
    EXPECT_EQ(d.GetList(), "/a/y.pas;/b/x.pas");
}

TEST_F(SelectFilesTest, FreeFunctionThroughItsRunnerAndThroughTheDialog) {
    TSelectFilesArgs seen;
    DialogRunners().SelectFiles = [&](std::string& list, const TSelectFilesArgs& args) {
        seen = args;
        list = "chosen.pas";
        return true;
    };
    std::string list = "old.pas";
    // After the start folder come NamesOnly, the help context and staying on top.
    EXPECT_TRUE(SelectFiles(list, "H", "C", "F|*.pas", "/dir", true, 53, true));
    EXPECT_EQ(list, "chosen.pas");
    EXPECT_EQ(seen.InitialDir, "/dir");
    EXPECT_TRUE(seen.NamesOnly && seen.StayOnTop);

    // Without a runner of its own, SelectFiles builds the real dialog and runs it through
    // ExecDialog.
    DialogRunners().SelectFiles = nullptr;
    fake.OpenAnswers = {{"/dir/new.pas"}};
    // Adds a file and then rejects, so the caller's list must come back unsorted and without
    // new.pas.
    DialogRunners().ExecDialog = [&](QDialog& dialog) {
        dynamic_cast<TSelectFilesDialog&>(dialog).CmdAdd->click();
        return QDialog::Rejected;
    };
    list = "b.pas;a.pas";
    EXPECT_FALSE(SelectFiles(list, "H", "C", "F|*.pas", "/dir", false, 53, true));
    EXPECT_EQ(list, "b.pas;a.pas");
    DialogRunners().ExecDialog = [](QDialog&) { return QDialog::Accepted; };
    EXPECT_TRUE(SelectFiles(list, "H", "C", "F|*.pas", "/dir", false, 53, true));
    EXPECT_EQ(list, "a.pas;b.pas");  // OK rewrites in sorted order
}

}  // namespace
}  // namespace vordin
