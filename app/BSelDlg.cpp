/*
 * Edits a semicolon-separated list in a dialog with a list box and one edit field. The constructor
 * splits the text into rows, the buttons change the rows in the list widget itself, and GetList
 * joins them again, so the widget is the one store of the entries while the dialog is open.
 * Handlers that change rows or the selection end in UpdateButtons, which sets the buttons from the
 * list and the edit text. SelectList is the way in and writes the caller's string from the
 * callback it gives to RunDialog.
 */
#include "app/BSelDlg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/Icons.h"
#include "app/ui/ListBoxes.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "support/GSList.h"

namespace vordin {

namespace {

// Added to the widths of the dialog, the list and the edit, and to the left edge of what stands
// right of them: the dialog is 326 or 526 wide, and the arrows start at 270 or 470.
constexpr int WideExtra = 200;

}  // namespace

// Fills the rows before any signal is connected, so that building the list runs none of the
// handlers.
TSelectDialog::TSelectDialog(const std::string& list, const TSelectListArgs& args, QWidget* parent)
    : QDialog(parent), checkListMode_(args.CheckList) {
    setObjectName(QStringLiteral("SelectDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Folder lists hold whole paths: they get the wide layout too.
    const int extra = args.Wide || args.ShowBrowse ? WideExtra : 0;
    setFixedSize(326 + extra, 349);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 309 + extra, 289);
    lblHeader = new QLabel(this);
    lblHeader->move(28, 24);
    lbItems = new QListWidget(this);
    lbItems->setGeometry(28, 40, 229 + extra, 173);
    // The list normally ends at 40 + 173 = 213, which would cover a label at 204; with a height of
    // 162 it ends at 202, just above it. Without a check label lblCheck stays null.
    if (checkListMode_ && !args.CheckLabel.empty()) {
        lblCheck = NewLabel(this, ToQ(args.CheckLabel), 28, 204);
        lbItems->setFixedHeight(162);
    }
    txtElement = new QLineEdit(this);
    txtElement->setGeometry(28, 230, 229 + extra, 21);
    CmdBrowse = NewBrowseButton(this, 258 + extra, 230);
    CmdBrowse->setVisible(args.ShowBrowse);
    CmdUp = new QToolButton(this);
    CmdUp->setIcon(ArrowUpIcon());
    CmdUp->setGeometry(270 + extra, 30, 31, 27);
    CmdUp->setEnabled(false);
    CmdDown = new QToolButton(this);
    CmdDown->setIcon(ArrowDownIcon());
    CmdDown->setGeometry(270 + extra, 68, 31, 27);
    CmdReplace = NewButton(this, QStringLiteral("&Replace"), 28, 260);
    CmdAdd = NewButton(this, QStringLiteral("&Add"), 108, 260);
    CmdDelete = NewButton(this, QStringLiteral("&Delete"), 188, 260);
    CmdOK = NewButton(this, QStringLiteral("OK"), 12, 312);
    CmdCancel = NewButton(this, QStringLiteral("Cancel"), 92, 312);
    CmdHelp = NewButton(this, QStringLiteral("&Help"), 172, 312);
    CmdOK->setDefault(true);

    // A caption kept with a leading blank in the settings shows without it.
    setWindowTitle(ToQ(args.Caption).trimmed());
    SetHelpContext(*this, args.HelpContext);
    InstallHelpKey(*this);
    lblHeader->setText(ToQ(args.Header));
    lblHeader->adjustSize();

    TStringList entries;
    if (checkListMode_)
        SemicolonTextToMarkedStrings(list, entries);
    else
        SemicolonTextToStrings(list, entries);
    for (int i = 0; i < entries.Count(); ++i) {
        auto* item = new QListWidgetItem(ToQ(entries[i]), lbItems);
        if (checkListMode_) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // The marked parser leaves 1 as the object of an entry that is to be checked; GetList
            // writes the same 1 back.
            item->setCheckState(entries.Object(i) == 1 ? Qt::Checked : Qt::Unchecked);
        }
    }
    {
        // The first row gets selected but the edit field starts empty, because the handlers that
        // copy a row's text are connected further down.
        const QSignalBlocker quiet(lbItems);
        ListBoxSelectFirst(*lbItems);
    }
    setTabOrder(lbItems, txtElement);

    connect(lbItems, &QListWidget::currentRowChanged, this, Guarded([this](int) { lbItemsClick(); }));
    // A click on the row that is already current changes no row, so currentRowChanged stays
    // silent; this signal still brings the row's text back into the edit.
    connect(lbItems, &QListWidget::itemClicked, this, Guarded([this](QListWidgetItem*) { lbItemsClick(); }));
    connect(txtElement, &QLineEdit::textChanged, this, Guarded([this](const QString&) { UpdateButtons(); }));
    connect(CmdAdd, &QPushButton::clicked, this, Guarded([this] { CmdAddClick(); }));
    connect(CmdReplace, &QPushButton::clicked, this, Guarded([this] { CmdReplaceClick(); }));
    connect(CmdDelete, &QPushButton::clicked, this, Guarded([this] { CmdDeleteClick(); }));
    connect(CmdUp, &QToolButton::clicked, this, Guarded([this] { CmdUpClick(); }));
    connect(CmdDown, &QToolButton::clicked, this, Guarded([this] { CmdDownClick(); }));
    connect(CmdBrowse, &QPushButton::clicked, this, Guarded([this] { CmdBrowseClick(); }));
    connect(CmdHelp, &QPushButton::clicked, this, Guarded([this] { Services().ShowHelp(HelpContext()); }));
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Rows are read from top to bottom, so the order made with Up and Down is the order of the result.
std::string TSelectDialog::GetList() const {
    TStringList entries;
    for (int i = 0; i < lbItems->count(); ++i) {
        const QListWidgetItem* item = lbItems->item(i);
        entries.Add(FromQ(item->text()), checkListMode_ && item->checkState() == Qt::Checked ? 1 : 0);
    }
    return checkListMode_ ? MarkedStringsToSemicolonText(entries) : StringsToSemicolonText(entries);
}

void TSelectDialog::UpdateButtons() {
    ListEditorEnableButtons(*lbItems, txtElement->text(), *CmdAdd, *CmdDelete, *CmdReplace, *CmdUp, *CmdDown);
}

void TSelectDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guard([this] { UpdateButtons(); });
}

// Runs one list box operation with the list's signals blocked. Delete, Up and Down share it, and
// since blocked signals reach no handler, the buttons are updated by hand afterwards.
void TSelectDialog::MoveSelection(void (*change)(QListWidget&)) {
    {
        // A selection the dialog makes itself is no click: the edit keeps its text.
        const QSignalBlocker quiet(lbItems);
        change(*lbItems);
    }
    UpdateButtons();
}

void TSelectDialog::lbItemsClick() {
    if (ListBoxHasSelection(*lbItems)) txtElement->setText(ListBoxSelectedText(*lbItems));
    // Setting the edit to the text it already holds emits no textChanged, so the buttons are
    // updated here as well.
    UpdateButtons();
}

// Appends the trimmed text as a new row, unchecked in check-list mode, and selects it. Text that
// is already in the list adds nothing and leaves the selection alone.
void TSelectDialog::CmdAddClick() {
    const QString text = txtElement->text().trimmed();
    if (ListBoxIndexOfText(*lbItems, text) < 0) {
        auto* item = new QListWidgetItem(text, lbItems);
        if (checkListMode_) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
        const QSignalBlocker quiet(lbItems);
        ListBoxSelectLast(*lbItems);
    }
    UpdateButtons();
}

// Changes the text of the current row in place, so its position and check mark stay. It needs a
// current row.
void TSelectDialog::CmdReplaceClick() {
    lbItems->currentItem()->setText(txtElement->text());
    UpdateButtons();
}

void TSelectDialog::CmdDeleteClick() {
    MoveSelection(ListBoxDeleteSelected);
}

void TSelectDialog::CmdUpClick() {
    MoveSelection(ListBoxMoveUp);
}

void TSelectDialog::CmdDownClick() {
    MoveSelection(ListBoxMoveDown);
}

// The chosen folder only goes into the edit field; Add or Replace must still put it in the list. A
// cancelled picker returns an empty string and changes neither the edit nor the remembered folder.
void TSelectDialog::CmdBrowseClick() {
    const QString folder = Services().SelectFolder(this, QStringLiteral("Select a folder"), lastFolder_);
    if (folder.isEmpty()) return;
    lastFolder_ = folder;
    txtElement->setText(ToQ(QToPath(folder)));
}

bool SelectList(std::string& list, const std::string& header, const std::string& caption,
                const std::string& checkLabel, bool showBrowse, bool wide, bool checkList, bool stayOnTop,
                int helpContext) {
    const TSelectListArgs args{header, caption, checkLabel, showBrowse, wide, checkList, stayOnTop, helpContext};
    if (const auto& runner = DialogRunners().SelectList) return runner(list, args);
    return RunDialog<TSelectDialog>(stayOnTop, [&](TSelectDialog& dialog) { list = dialog.GetList(); }, list, args);
}

int TSelectDialog::HelpContext() const { return HelpContextOf(this); }

}  // namespace vordin
