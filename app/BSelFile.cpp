/*
 * Edits a semicolon-separated list of files, with the list widget holding the entries while the
 * dialog is open. The constructor splits the incoming text into sorted rows, CmdAddClick merges in
 * what the user picks, and GetList joins the rows again. SelectFiles is the way in: a registered
 * runner takes the whole call, else the caller's string is written from the callback given to
 * RunDialog.
 */
#include "app/BSelFile.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/FormWidgets.h"
#include "app/ui/ListBoxes.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "support/GSList.h"

namespace vordin {

// The filter, the start folder and the two flags are copied into members because CmdAddClick needs
// them long after construction. Rows go in through ListBoxAddSorted, so the order of the incoming
// text is not kept.
TSelectFilesDialog::TSelectFilesDialog(const std::string& list, const TSelectFilesArgs& args, QWidget* parent)
    : QDialog(parent),
      namesOnly_(args.NamesOnly),
      stayOnTop_(args.StayOnTop),
      filter_(args.Filter),
      initialDir_(PathToQ(args.InitialDir)) {
    setObjectName(QStringLiteral("SelectFilesDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(587, 399);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 569, 337);
    lblHeader = NewLabel(this, ToQ(args.Header), 20, 29);
    lbFiles = new QListWidget(this);
    lbFiles->setGeometry(19, 48, 542, 238);
    CmdAdd = NewButton(this, QStringLiteral("&Add"), 20, 308);
    CmdRemove = NewButton(this, QStringLiteral("&Remove"), 100, 308);
    CmdRemoveAll = NewButton(this, QStringLiteral("Remove All"), 180, 308);
    CmdOK = NewButton(this, QStringLiteral("OK"), 20, 360);
    CmdCancel = NewButton(this, QStringLiteral("Cancel"), 100, 360);
    CmdHelp = NewButton(this, QStringLiteral("&Help"), 180, 360);
    CmdOK->setDefault(true);
    setWindowTitle(ToQ(args.Caption).trimmed());
    SetHelpContext(*this, args.HelpContext);
    InstallHelpKey(*this);

    TStringList entries;
    SemicolonTextToStrings(list, entries);
    for (int i = 0; i < entries.Count(); ++i) ListBoxAddSorted(*lbFiles, ToQ(entries[i]));

    // Connected after the rows are in, so filling the list calls no handler; the first button
    // states come from showEvent.
    connect(lbFiles, &QListWidget::currentRowChanged, this, Guarded([this](int) { UpdateButtons(); }));
    connect(CmdAdd, &QPushButton::clicked, this, Guarded([this] { CmdAddClick(); }));
    connect(CmdRemove, &QPushButton::clicked, this, Guarded([this] { CmdRemoveClick(); }));
    connect(CmdRemoveAll, &QPushButton::clicked, this, Guarded([this] { CmdRemoveAllClick(); }));
    connect(CmdHelp, &QPushButton::clicked, this, Guarded([this] { Services().ShowHelp(HelpContext()); }));
    connect(CmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(CmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::string TSelectFilesDialog::GetList() const {
    TStringList entries;
    for (int i = 0; i < lbFiles->count(); ++i) entries.Add(FromQ(lbFiles->item(i)->text()));
    return StringsToSemicolonText(entries);
}

void TSelectFilesDialog::UpdateButtons() {
    CmdRemove->setEnabled(ListBoxHasSelection(*lbFiles));
    CmdRemoveAll->setEnabled(ListBoxHasItems(*lbFiles));
}

void TSelectFilesDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Guard([this] { UpdateButtons(); });
}

// Lets the user pick several files and adds those not yet listed. The picker opens in the folder
// of the last pick, or in the initial folder before there was one.
void TSelectFilesDialog::CmdAddClick() {
    TFileDialogArgs open;
    // What the list is of: "Select excluded files".
    open.Title = windowTitle().isEmpty() ? QStringLiteral("Select Files") : windowTitle();
    open.Filter = filter_;
    open.Directory = lastFolder_.isEmpty() ? initialDir_ : lastFolder_;
    open.Multi = true;
    // A topmost editor would cover the picker: it steps back while the picker is up.
    const bool lower = stayOnTop_ && isVisible();
    // Qt hides a window when its flags change, so show() must follow each change. The isVisible()
    // test above keeps a dialog that is not on screen from being shown by this.
    if (lower) {
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
        show();
    }
    const QStringList files = Services().OpenFiles(this, open);
    if (lower) {
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
    }
    for (const QString& file : files) {
        // With namesOnly_ a pick of /src/a/Main.pas is stored as Main.pas. The duplicate test then
        // compares bare names, so a later /src/b/Main.pas adds no second row.
        const QString entry = ToQ(QToPath(namesOnly_ ? QFileInfo(file).fileName() : file));
        if (ListBoxIndexOfText(*lbFiles, entry) < 0) ListBoxAddSorted(*lbFiles, entry);
    }
    // A cancelled picker gives no files, and the remembered folder stays as it was.
    if (!files.isEmpty()) lastFolder_ = QFileInfo(files.front()).absolutePath();
    UpdateButtons();
}

void TSelectFilesDialog::CmdRemoveClick() {
    ListBoxDeleteSelected(*lbFiles);
    UpdateButtons();
}

void TSelectFilesDialog::CmdRemoveAllClick() {
    // Takes effect on the widget at once, but the caller's string is untouched until GetList is
    // read.
    lbFiles->clear();
    UpdateButtons();
}

bool SelectFiles(std::string& list, const std::string& header, const std::string& caption,
                 const std::string& filter, const std::string& initialDir, bool stayOnTop, int helpContext,
                 bool namesOnly) {
    const TSelectFilesArgs args{header, caption, filter, initialDir, stayOnTop, helpContext, namesOnly};
    if (const auto& runner = DialogRunners().SelectFiles) return runner(list, args);
    return RunDialog<TSelectFilesDialog>(stayOnTop, [&](TSelectFilesDialog& dialog) { list = dialog.GetList(); },
                                         list, args);
}

int TSelectFilesDialog::HelpContext() const { return HelpContextOf(this); }

}  // namespace vordin
