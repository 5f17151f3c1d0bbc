/*
 * Lets the user edit a list of "class;property" entries, each with a check mark that the stored
 * text carries as a final '1' or '0'. The constructor cuts that character off and turns it into
 * the item's check state, and GetChecks joins the two again, so both have to agree on the format.
 * In between, the list widget itself holds the data. The editing buttons change it and then let
 * UpdateButtons work out, from the list and the edit, which of them apply. OK tests the entries
 * only in the missing-property mode.
 */
#include "app/ZPropDlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/ui/DialogRunners.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/Icons.h"
#include "app/ui/ListBoxes.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "settings/ZCodOpt.h"
#include "support/GString.h"
#include "support/StringList.h"

namespace vordin {

namespace {

// The dialog's help context and its Help button share this topic number.
constexpr int PropertyCheckHelp = 61;

}  // namespace

TPropertyCheckDialog::TPropertyCheckDialog(const TStringList& checks, int mode, QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("PropertyCheckDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Select properties to check"));
    SetHelpContext(*this, PropertyCheckHelp);
    InstallHelpKey(*this);
    setFixedSize(372, 392);
    lblHeader = NewLabel(this, QStringLiteral("Enter type and property, like \"TLabel;Caption\""), 12, 10);
    lbItems = new QListWidget(this);
    lbItems->setGeometry(12, 30, 300, 240);
    QFont bold = lbItems->font();
    bold.setBold(true);
    bold.setPointSize(10);
    lbItems->setFont(bold);
    CmdUp = new QToolButton(this);
    CmdUp->setIcon(ArrowUpIcon());
    CmdUp->setGeometry(324, 30, 31, 27);
    CmdUp->setEnabled(false);
    CmdDown = new QToolButton(this);
    CmdDown->setIcon(ArrowDownIcon());
    CmdDown->setGeometry(324, 68, 31, 27);
    txtElement = new QLineEdit(this);
    txtElement->setGeometry(12, 280, 300, 21);
    CmdAdd = NewButton(this, QStringLiteral("&Add"), 12, 310);
    CmdDelete = NewButton(this, QStringLiteral("&Delete"), 90, 310);
    CmdReplace = NewButton(this, QStringLiteral("&Replace"), 168, 310);
    CmdOK = NewButton(this, QStringLiteral("OK"), 12, 354);
    CmdSetDefaults = NewButton(this, QStringLiteral("Set defaults"), 90, 354);
    CmdSetDefaults->setFixedWidth(84);
    CmdCancel = NewButton(this, QStringLiteral("Cancel"), 183, 354);
    CmdHelp = NewButton(this, QStringLiteral("&Help"), 261, 354);
    CmdOK->setDefault(true);

    for (const auto& item : checks.Items) {
        const std::string& entry = item.Text;
        // The last character is the mark: "TLabel;Caption1" gives the text "TLabel;Caption",
        // checked. A last character other than '1' is cut off as well and leaves the item
        // unchecked. An empty entry becomes a blank, unchecked item; it is tested first because
        // back() needs a non-empty string.
        AddItem(ToQ(entry.empty() ? entry : entry.substr(0, entry.size() - 1)),
                !entry.empty() && entry.back() == '1');
    }
    {
        const QSignalBlocker quiet(lbItems);
        ListBoxSelectFirst(*lbItems);
    }

    connect(lbItems, &QListWidget::itemClicked, this, Guarded([this] {
                // A click copies the entry into the edit, ready to be changed and put back with
                // Replace. Setting an equal text sends no textChanged, hence the explicit
                // UpdateButtons after it.
                if (ListBoxHasSelection(*lbItems)) txtElement->setText(ListBoxSelectedText(*lbItems));
                UpdateButtons();
            }));
    connect(lbItems, &QListWidget::currentRowChanged, this, Guarded([this] { UpdateButtons(); }));
    connect(txtElement, &QLineEdit::textChanged, this, Guarded([this] { UpdateButtons(); }));
    connect(CmdAdd, &QPushButton::clicked, this, Guarded([this] {
                const QString text = txtElement->text().trimmed();
                // A text that is already listed is not added a second time. The comparison uses
                // the trimmed text, so blanks around it do not make a new entry.
                if (ListBoxIndexOfText(*lbItems, text) < 0) {
                    AddItem(text, true);
                    const QSignalBlocker quiet(lbItems);
                    ListBoxSelectLast(*lbItems);
                }
                UpdateButtons();
            }));
    connect(CmdDelete, &QPushButton::clicked, this, Guarded([this] { MoveSelection(ListBoxDeleteSelected); }));
    connect(CmdUp, &QToolButton::clicked, this, Guarded([this] { MoveSelection(ListBoxMoveUp); }));
    connect(CmdDown, &QToolButton::clicked, this, Guarded([this] { MoveSelection(ListBoxMoveDown); }));
    connect(CmdReplace, &QPushButton::clicked, this, Guarded([this] {
                // Only the text is exchanged; the item keeps its check mark and its place in the
                // list.
                lbItems->currentItem()->setText(txtElement->text());
                UpdateButtons();
            }));
    connect(CmdSetDefaults, &QPushButton::clicked, this, Guarded([this] {
                lbItems->clear();
                TStringList defaults;
                TProjectOptionsHandler::SetDefaultPropertyChecks(defaults);
                // The default entries come without a mark character, so their text is taken whole
                // and each one starts checked.
                for (const auto& item : defaults.Items) AddItem(ToQ(item.Text), true);
                UpdateButtons();
            }));
    connect(CmdHelp, &QPushButton::clicked, this, Guarded([] { Services().ShowHelp(PropertyCheckHelp); }));
    connect(CmdOK, &QPushButton::clicked, this, Guarded([this] { CmdOKClick(); }));
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    if (mode_ == PropertyValueMode) {
        // No defaults for property values: Cancel and Help close the gap.
        CmdSetDefaults->hide();
        // Help has to take Cancel's place before Cancel moves: Help goes to x = 183, then Cancel
        // to x = 90. In the opposite order both buttons would end up at 90.
        CmdHelp->move(CmdCancel->pos());
        CmdCancel->move(CmdSetDefaults->pos());
    }
    UpdateButtons();
}

void TPropertyCheckDialog::AddItem(const QString& text, bool checked) {
    // Passing the list to the item's constructor appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(text, lbItems);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TPropertyCheckDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guard([this] { UpdateButtons(); });
}

void TPropertyCheckDialog::UpdateButtons() {
    ListEditorEnableButtons(*lbItems, txtElement->text(), *CmdAdd, *CmdDelete, *CmdReplace, *CmdUp, *CmdDown);
}

// Runs one of the list-box operations (delete, move up, move down) on the list and refreshes the
// buttons afterwards.
void TPropertyCheckDialog::MoveSelection(void (*change)(QListWidget&)) {
    {
        // The operation may change the current row, which would call UpdateButtons through
        // currentRowChanged while the list is half changed. With the signals blocked it runs once,
        // on the finished list.
        const QSignalBlocker quiet(lbItems);
        change(*lbItems);
    }
    UpdateButtons();
}

// Looks at the trimmed text, so "TLabel; " counts as lacking its property just as ";Caption" lacks
// its class. Blank items are passed over.
int TPropertyCheckDialog::FirstIncompleteItem() const {
    for (int i = 0; i < lbItems->count(); ++i) {
        const std::string text = Trim(FromQ(lbItems->item(i)->text()));
        // An item without ";" names no property either.
        if (!text.empty() && (text.front() == ';' || text.back() == ';' || CharPos(';', text) == 0)) return i;
    }
    return -1;
}

void TPropertyCheckDialog::CmdOKClick() {
    // In the property-value mode the entries are accepted as they stand.
    if (mode_ == MissingPropertyMode) {
        const int bad = FirstIncompleteItem();
        if (bad >= 0) {
            Services().MessageBox(this, QStringLiteral("Error"), QStringLiteral("You must write both type and property"),
                                  TMsgButtons::Ok, TMsgIcon::Information, true);
            // The faulty entry is selected and the dialog stays open, so that the user can correct
            // it.
            ListBoxSelectIndex(*lbItems, bad);
            UpdateButtons();
            return;
        }
    }
    accept();
}

void TPropertyCheckDialog::GetChecks(TStringList& checks) const {
    // Edited entries keep the encoding of the list they came from.
    const std::string shown = checks.Text();
    // The old text has to be copied before this call, because FromQ still needs it for each entry
    // below.
    checks.Clear();
    for (int i = 0; i < lbItems->count() && i < MaxPropertyChecks; ++i) {
        const QListWidgetItem* item = lbItems->item(i);
        const std::string text = FromQ(item->text(), shown);
        // Blanks around either part are dropped: a checked " TLabel ; Caption" is stored as
        // "TLabel;Caption1", the form the constructor reads.
        checks.Add(Trim(TextBefore(text, ";")) + ";" + Trim(TextAfter(text, ";")) +
                   (item->checkState() == Qt::Checked ? "1" : "0"));
    }
}

bool EditPropertyChecks(TStringList& checks, bool stayOnTop, int mode) {
    // An installed runner takes the place of the dialog and its result is returned directly.
    if (const auto& runner = DialogRunners().EditPropertyChecks) return runner(checks, stayOnTop, mode);
    // The dialog starts from checks and the callback writes the edited entries back into the same
    // list.
    return RunDialog<TPropertyCheckDialog>(stayOnTop, [&](TPropertyCheckDialog& dialog) { dialog.GetChecks(checks); },
                                           checks, mode);
}

}  // namespace vordin
