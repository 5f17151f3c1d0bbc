/*
 * Exercises three modal editors: report sections kept as a bit mask, type and prefix pairs, and
 * type and property pairs with a check mark. Some tests build a dialog directly, work its widgets
 * and read the outcome back from it. Others go through SelectSections, EditPrefixes or
 * EditPropertyChecks; these need OnExec first, because it installs the callback that plays the
 * user and supplies the modal result. Help requests and message boxes are recorded in the
 * fixture's fake, where the tests look them up.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>
#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "app/ZPrefDlg.h"
#include "app/ZPropDlg.h"
#include "app/ZSecDlg.h"
#include "reports/ZRptCat.h"
#include "settings/ZCodOpt.h"

namespace vordin {
namespace {

using test::GuiTest;

class SectionDialogTest : public GuiTest {};

// Drives the dialog that the free function shows, then answers its modal result.
template <class Dialog>
void OnExec(std::function<int(Dialog&)> drive) {
    // The callback owns a copy of drive and stays installed after OnExec returns, so anything
    // drive captures by reference must still exist when a dialog runs. A dialog of another type is
    // not driven at all and counts as cancelled.
    DialogRunners().ExecDialog = [drive](QDialog& dialog) {
        auto* d = dynamic_cast<Dialog*>(&dialog);
        return d ? drive(*d) : int(QDialog::Rejected);
    };
}

// Kinds that the dialog does not list are built as well, to show that they give an empty list and
// not an error. The mask -1 has all bits set, so no section is left out because of the mask.
TEST_F(SectionDialogTest, ItemsFollowTheCatalogue) {
    TProjectOptions options;
    int kinds = 0, items = 0;
    for (int kind = 1; kind <= 55; ++kind) {
        TSelectSectionsDialog dialog(kind, options, -1);
        if (!SectionDialogListsKind(kind)) {
            EXPECT_EQ(dialog.lbItems->count(), 0) << kind;
            continue;
        }
        ++kinds;
        items += dialog.lbItems->count();
        EXPECT_EQ(dialog.lbItems->count(), ReportSectionCounts[static_cast<std::size_t>(kind)]) << kind;
        // Sections are numbered from 1 but rows from 0, so row 0 shows section 1.
        EXPECT_EQ(dialog.lbItems->item(0)->text().toStdString(), SectionDescription(kind, 1)) << kind;
    }
    // A kind or section missing from the catalogue and the dialog alike would pass the loop above,
    // so the totals are pinned. They must be updated when the catalogue changes.
    EXPECT_EQ(kinds, 31);
    EXPECT_EQ(items, 207);

    TSelectSectionsDialog uses(34, options, 127);
    EXPECT_EQ(uses.windowTitle(), "Select sections in Uses Report");
    EXPECT_EQ(uses.lblHeader->text(), "Report sections (7):");
    EXPECT_EQ(uses.lbItems->item(0)->text(), "Usage");
    EXPECT_EQ(uses.lbItems->currentRow(), 0);
    EXPECT_EQ(uses.HelpContext(), ReportHelpContext(34, 0));
    // The mask 5 has bits 0 and 2 set, but with no rows to carry them Mask() gives 0.
    TSelectSectionsDialog status(2, options, 5);
    EXPECT_EQ(status.lblHeader->text(), "Report sections (0):");
    EXPECT_EQ(status.Mask(), 0);
}

// Bit n of the mask belongs to row n. Unchecking row 3 takes 8 from 127 and leaves 119. Kind 34
// has seven rows, so only the bits of 0x7F count and 0x7F0F comes back as 0x0F. Row 47 needs bit
// 47, which is why the masks are 64 bits wide.
TEST_F(SectionDialogTest, MaskTable) {
    TProjectOptions options;
    using Step = std::function<void(TSelectSectionsDialog&)>;
    const struct {
        const char* name;
        int kind;
        std::int64_t mask;
        Step steps;
        int result;  // QDialog::Accepted or Rejected
        std::int64_t expected;
        bool returned;
    } cases[] = {
        {"uncheck References", 34, 127, [](auto& d) { d.lbItems->item(3)->setCheckState(Qt::Unchecked); },
         QDialog::Accepted, 119, true},
        {"bits above the items are cleared", 34, 0x7F0F, [](auto&) {}, QDialog::Accepted, 0x0F, true},
        {"select all", 3, 0, [](auto& d) { d.CmdSelectAll->click(); }, QDialog::Accepted, 3, true},
        {"clear all", 4, -1, [](auto& d) { d.CmdClearAll->click(); }, QDialog::Accepted, 0, true},
        {"48 sections", 4, 0, [](auto& d) { d.lbItems->item(47)->setCheckState(Qt::Checked); }, QDialog::Accepted,
         std::int64_t{1} << 47, true},
        {"status report has no items", 2, 9, [](auto&) {}, QDialog::Accepted, 0, true},
        {"cancel keeps the mask", 34, 0x7F0F, [](auto& d) { d.CmdClearAll->click(); }, QDialog::Rejected, 0x7F0F,
         false},
    };
    for (const auto& c : cases) {
        OnExec<TSelectSectionsDialog>([&](TSelectSectionsDialog& d) {
            c.steps(d);
            return c.result;
        });
        std::int64_t mask = c.mask;
        // The mask is passed by reference and written only on acceptance. After a cancel even the
        // bits above the last row are still there, so 0x7F0F stays 0x7F0F.
        EXPECT_EQ(SelectSections(c.kind, mask, options, false), c.returned) << c.name;
        EXPECT_EQ(mask, c.expected) << c.name;
    }
}

TEST_F(SectionDialogTest, HelpAndScreenshot) {
    TProjectOptions options;
    // 119 is 127 without bit 3, so the screenshot shows checked rows and an unchecked one.
    TSelectSectionsDialog dialog(34, options, 119);
    dialog.CmdHelp->click();
    EXPECT_EQ(fake.HelpContexts, std::vector<int>{ReportHelpContext(34, 0)});
    test::SaveScreenshot(dialog);
}

class PrefixDialogTest : public GuiTest {};

// A line survives only with text on both sides of its first semicolon, so ";x" and "TLabel;" go,
// while "TEdit;txt;more" keeps its second semicolon. Duplicates are found without regard to case,
// and the spelling that came first stays.
TEST_F(PrefixDialogTest, LinesTable) {
    const struct {
        const char* name;
        const char* memo;
        std::vector<std::string> result;
    } cases[] = {
        {"trimmed and sorted", "  TMemo;mem \nTButton;cmd", {"TButton;cmd", "TMemo;mem"}},
        {"bad lines dropped", ";x\nTLabel;\nnosemicolon\n\n   \nTEdit;txt;more", {"TEdit;txt;more"}},
        {"a pair twice is kept once", "TLabel;lbl\ntlabel;LBL\nTLabel;lbl", {"TLabel;lbl"}},
    };
    for (const auto& c : cases) {
        TStringList list = TProjectOptions::SortedNoDuplicates();
        TPrefixDialog dialog(list);
        dialog.Memo->setPlainText(QString::fromLatin1(c.memo));
        dialog.GetPrefixes(list);
        EXPECT_EQ(list.Texts(), c.result) << c.name;
    }
    // Only the first 500 lines count.
    QStringList lines;
    // The numbers are padded to three digits so that sorting as text keeps the typed order.
    // Without the zeros "T10" would sort before "T2", and index 499 would not hold T499.
    for (int i = 0; i < 600; ++i) lines << QStringLiteral("T%1;p").arg(i, 3, 10, QLatin1Char('0'));
    TStringList list = TProjectOptions::SortedNoDuplicates();
    TPrefixDialog dialog(list);
    dialog.Memo->setPlainText(lines.join('\n'));
    dialog.GetPrefixes(list);
    ASSERT_EQ(list.Count(), 500);
    EXPECT_EQ(list[499], "T499;p");
}

// The same click on CmdSetDefaults is made twice: cancelling discards it, accepting replaces the
// whole list, including the user's own TFoo. The first callback also checks that the memo starts
// with the list's text.
TEST_F(PrefixDialogTest, DefaultsOkAndCancel) {
    TStringList list = TProjectOptions::SortedNoDuplicates();
    list.Add("TFoo;foo");
    OnExec<TPrefixDialog>([](TPrefixDialog& d) {
        EXPECT_EQ(d.Memo->toPlainText(), "TFoo;foo");
        d.CmdSetDefaults->click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(EditPrefixes(list, false));
    EXPECT_EQ(list.Texts(), std::vector<std::string>{"TFoo;foo"});
    OnExec<TPrefixDialog>([](TPrefixDialog& d) {
        d.CmdSetDefaults->click();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(EditPrefixes(list, true));
    TStringList defaults;
    TProjectOptionsHandler::SetDefaultPrefixes(defaults);
    EXPECT_EQ(list.Texts(), defaults.Texts());
    TPrefixDialog dialog(list);
    dialog.CmdHelp->click();
    EXPECT_EQ(fake.HelpContexts, std::vector<int>{60});
    test::SaveScreenshot(dialog);
}

class PropertyCheckDialogTest : public GuiTest {};

void Type(TPropertyCheckDialog& d, const QString& text) { d.txtElement->setText(text); }
// Setting the current row from code does not make Qt emit itemClicked, which comes from the mouse.
// The helper emits it itself, so that the dialog's reaction to a click runs as well.
void Select(TPropertyCheckDialog& d, int row) {
    d.lbItems->setCurrentRow(row);
    emit d.lbItems->itemClicked(d.lbItems->currentItem());
}

// The last character of a stored item is its mark, 1 for checked and 0 for unchecked; it is cut
// off for display and added again by GetChecks. "TLabel1" has no semicolon, so its text "TLabel"
// is used for type and property and is stored as "TLabel;TLabel1". The delete and down cases
// select nothing first, because a new dialog already has row 0 current.
TEST_F(PropertyCheckDialogTest, EditingTable) {
    using Step = std::function<void(TPropertyCheckDialog&)>;
    const struct {
        const char* name;
        std::vector<std::string_view> list;
        Step steps;
        std::vector<std::string> result;
    } cases[] = {
        {"marks come back", {"TLabel;Caption1", "TEdit;Text0"}, [](auto&) {}, {"TLabel;Caption1", "TEdit;Text0"}},
        {"unchecking stores 0", {"TLabel;Caption1"}, [](auto& d) { d.lbItems->item(0)->setCheckState(Qt::Unchecked); },
         {"TLabel;Caption0"}},
        {"names are trimmed", {" TLabel ; Caption 1"}, [](auto&) {}, {"TLabel;Caption1"}},
        {"add appends checked", {"A;b0"}, [](auto& d) { Type(d, " TEdit;Text "); d.CmdAdd->click(); },
         {"A;b0", "TEdit;Text1"}},
        {"add of a case duplicate changes nothing", {"A;b0"}, [](auto& d) { Type(d, "a;B"); d.CmdAdd->click(); },
         {"A;b0"}},
        {"replace keeps the mark", {"A;b0", "C;d1"}, [](auto& d) { Select(d, 1); Type(d, "E;f"); d.CmdReplace->click(); },
         {"A;b0", "E;f1"}},
        {"delete", {"A;b0", "C;d1"}, [](auto& d) { d.CmdDelete->click(); }, {"C;d1"}},
        {"down moves the mark along", {"A;b0", "C;d1"}, [](auto& d) { d.CmdDown->click(); }, {"C;d1", "A;b0"}},
        {"defaults are checked", {"A;b0"}, [](auto& d) { d.CmdSetDefaults->click(); },
         {"TBitBtn;OnClick1", "TButton;OnClick1", "TCustomLabel;Caption1", "TLabel;Caption1", "TUpDown;Associate1"}},
        {"without a semicolon the text stands on both sides", {"TLabel1"}, [](auto&) {}, {"TLabel;TLabel1"}},
    };
    for (const auto& c : cases) {
        TStringList list(std::initializer_list<std::string_view>{});
        for (auto e : c.list) list.Add(e);
        // CmdSetDefaults is hidden in this mode, yet the defaults case can use it: click() works
        // on a hidden button as long as it is enabled.
        TPropertyCheckDialog dialog(list, PropertyValueMode);
        c.steps(dialog);
        dialog.GetChecks(list);
        EXPECT_EQ(list.Texts(), c.result) << c.name;
    }
    // Only the first 100 items are stored.
    TStringList many;
    for (int i = 0; i < 120; ++i) many.Add("T" + std::to_string(i) + ";P1");
    TPropertyCheckDialog dialog(many, MissingPropertyMode);
    // GetChecks replaces the contents of the list it is given. If it appended, the 120 items
    // already there would push the count past 100.
    dialog.GetChecks(many);
    EXPECT_EQ(many.Count(), 100);
}

// The three bad items lack the type, the property and the semicolon. Each is placed behind a good
// one at row 1, so a refused OK must move the selection there from row 0.
TEST_F(PropertyCheckDialogTest, MissingPropertyModeBlocksIncompleteItems) {
    for (const char* bad : {";Caption", "TLabel;", "TLabel"}) {
        TStringList list{"TEdit;Text1"};
        list.Add(std::string(bad) + "1");
        int shown = 0;
        OnExec<TPropertyCheckDialog>([&](TPropertyCheckDialog& d) {
            d.CmdOK->click();
            // OK is clicked inside the callback, so result() tells whether the dialog took it. -1
            // stands for an OK that went through and can't be mistaken for a row.
            shown = d.result() == QDialog::Accepted ? -1 : d.lbItems->currentRow();
            return d.result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        EXPECT_FALSE(EditPropertyChecks(list, false, MissingPropertyMode)) << bad;
        EXPECT_EQ(shown, 1) << bad;
        ASSERT_EQ(fake.Messages.size(), 1u) << bad;
        EXPECT_EQ(fake.Messages[0].Caption, "Error");
        EXPECT_EQ(fake.Messages[0].Text, "You must write both type and property");
        EXPECT_EQ(fake.Messages[0].Icon, TMsgIcon::Information);
        // Each round expects exactly one message, so the one just checked has to go before the
        // next item is tried.
        fake.Messages.clear();
    }
    // Property-value mode stores such items with their empty part.
    TStringList list{";Caption1"};
    OnExec<TPropertyCheckDialog>([](TPropertyCheckDialog& d) {
        d.CmdOK->click();
        return d.result();
    });
    EXPECT_TRUE(EditPropertyChecks(list, false, PropertyValueMode));
    EXPECT_EQ(list.Texts(), std::vector<std::string>{";Caption1"});
    EXPECT_TRUE(fake.Messages.empty());
}

TEST_F(PropertyCheckDialogTest, ButtonsModesAndScreenshots) {
    TStringList list{"TLabel;Caption1", "TEdit;Text0"};
    TPropertyCheckDialog values(list, PropertyValueMode);
    TPropertyCheckDialog missing(list, MissingPropertyMode);
    // The dialogs have not been shown, so isVisible() would be false for all their buttons.
    // isHidden() tells which one was hidden on purpose.
    EXPECT_TRUE(values.CmdSetDefaults->isHidden());
    EXPECT_FALSE(missing.CmdSetDefaults->isHidden());
    // Without the defaults button, Cancel and Help each move one place forward and leave no gap.
    EXPECT_EQ(values.CmdCancel->pos(), missing.CmdSetDefaults->pos());
    EXPECT_EQ(values.CmdHelp->pos(), missing.CmdCancel->pos());
    EXPECT_EQ(values.lbItems->currentRow(), 0);
    EXPECT_EQ(values.lbItems->item(0)->text(), "TLabel;Caption");
    EXPECT_FALSE(values.CmdUp->isEnabled());
    EXPECT_TRUE(values.CmdDown->isEnabled());
    EXPECT_FALSE(values.CmdAdd->isEnabled());
    Select(values, 0);
    // Replace stays off as long as the text would change nothing, and a difference in case alone
    // counts as nothing. "TLabel;Hint" is a real change and switches it on.
    EXPECT_FALSE(values.CmdReplace->isEnabled());
    Type(values, "TLABEL;CAPTION");
    EXPECT_FALSE(values.CmdReplace->isEnabled());
    Type(values, "TLabel;Hint");
    EXPECT_TRUE(values.CmdReplace->isEnabled());
    values.CmdHelp->click();
    EXPECT_EQ(fake.HelpContexts, std::vector<int>{61});
    // Cancel leaves the list alone.
    OnExec<TPropertyCheckDialog>([](TPropertyCheckDialog& d) {
        d.CmdSetDefaults->click();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(EditPropertyChecks(list, false, MissingPropertyMode));
    EXPECT_EQ(list.Texts(), (std::vector<std::string>{"TLabel;Caption1", "TEdit;Text0"}));
    test::SaveScreenshot(values, QStringLiteral("values"));
    test::SaveScreenshot(missing, QStringLiteral("missing"));
}

}  // namespace
}  // namespace vordin
