/*
 * Carries out the user-facing services with Qt dialogs and keeps the switch that can replace them.
 * Services() yields the object installed by the latest TScopedServices still alive, or else a
 * shared TQtUiServices. The pickers and the text input build a dialog, run it modally and pass on
 * its result only when it was accepted, so a cancelled one leaves the caller's values alone.
 */
#include "app/ui/UiServices.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include "app/ui/FileFilters.h"
#include "app/ui/FontDialog.h"
#include "app/ui/Help.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/Icons.h"
#include "app/ui/InputQuery.h"

namespace vordin {

namespace {

// Not owned; null means that Services() falls back to TQtUiServices.
TUiServices* installed = nullptr;

QMessageBox::StandardButtons QtButtons(TMsgButtons buttons) {
    switch (buttons) {
        case TMsgButtons::Ok: return QMessageBox::Ok;
        case TMsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case TMsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case TMsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only by a value that is no enumerator; Ok still leaves the user a button to close
    // the box.
    return QMessageBox::Ok;
}

QMessageBox::Icon QtIcon(TMsgIcon icon) {
    switch (icon) {
        case TMsgIcon::None: return QMessageBox::NoIcon;
        case TMsgIcon::Information: return QMessageBox::Information;
        case TMsgIcon::Warning: return QMessageBox::Warning;
        case TMsgIcon::Error: return QMessageBox::Critical;
        case TMsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Common part of OpenFiles and SaveFile, which add the accept and file modes. An empty Directory
// or FileName is not passed on, so Qt's own starting place stands.
void SetUpFileDialog(QFileDialog& dialog, const TFileDialogArgs& args) {
    dialog.setWindowTitle(args.Title);
    dialog.setNameFilters(QtFileFilter(args.Filter));
    if (!args.Directory.isEmpty()) dialog.setDirectory(args.Directory);
    if (!args.FileName.isEmpty()) dialog.selectFile(args.FileName);
    dialog.setDefaultSuffix(args.DefaultSuffix);
}

}  // namespace

QString MakerLinkUrl(TMakerLink link) {
    return link == TMakerLink::Web ? QString(MakerWebAddress) : QStringLiteral("mailto:") + MakerMailAddress;
}

TUiServices::~TUiServices() = default;

TMsgResult TQtUiServices::MessageBox(QWidget* owner, const QString& caption, const QString& text,
                                     TMsgButtons buttons, TMsgIcon icon, bool foreground) {
    QMessageBox box(QtIcon(icon), caption, text, QtButtons(buttons), owner);
    // Also a box without an owner, whose title bar would show no icon.
    box.setWindowIcon(ProgramIcon());
    // The flag is set before exec, because changing window flags on a visible window hides it.
    if (foreground) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // Closing a box that has a Cancel button counts as Cancel, like a result not named here.
    switch (box.exec()) {
        case QMessageBox::Yes: return TMsgResult::Yes;
        case QMessageBox::No: return TMsgResult::No;
        case QMessageBox::Ok: return TMsgResult::Ok;
        default: return TMsgResult::Cancel;
    }
}

QStringList TQtUiServices::OpenFiles(QWidget* owner, const TFileDialogArgs& args) {
    QFileDialog dialog(owner);
    SetUpFileDialog(dialog, args);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(args.Multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // The result is tested first, since selectedFiles can hold names after Cancel too.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString TQtUiServices::SaveFile(QWidget* owner, const TFileDialogArgs& args) {
    QFileDialog dialog(owner);
    SetUpFileDialog(dialog, args);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The caller asks before replacing a file, once it knows the file may be replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // front() on an empty list is undefined, hence the second test.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

QString TQtUiServices::SelectFolder(QWidget* owner, const QString& title, const QString& start) {
    QFileDialog dialog(owner, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().front();
}

bool TQtUiServices::InputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value,
                              bool stayOnTop) {
    TInputQueryDialog dialog(owner, caption, prompt, value, stayOnTop);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Written only after OK, so value keeps its text on Cancel.
    value = dialog.Value();
    return true;
}

bool TQtUiServices::ChooseFont(QWidget* owner, QFont& font, QColor* color) {
    // A null color means that the font alone is wanted; otherwise font and colour come from one
    // dialog and are written together after OK.
    if (!color) {
        QFontDialog dialog(font, owner);
        dialog.setOption(QFontDialog::MonospacedFonts);
        if (dialog.exec() != QDialog::Accepted) return false;
        font = dialog.selectedFont();
        return true;
    }
    TFontColorDialog dialog(font, *color, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.SelectedFont();
    *color = dialog.SelectedColor();
    return true;
}

bool TQtUiServices::ChooseColor(QWidget* owner, QColor& color) {
    QColorDialog dialog(color, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    color = dialog.selectedColor();
    return true;
}

bool TQtUiServices::PrintDialog(QWidget* owner, QPrinter& printer) {
    // The dialog works on the caller's printer, which holds the chosen settings after acceptance.
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<QPrintDialog> NewPrinterSetupDialog(QPrinter& printer, QWidget* owner) {
    auto dialog = std::make_unique<QPrintDialog>(&printer, owner);
    dialog->setWindowTitle(QStringLiteral("Printer Setup"));
    // setOptions replaces the whole set, so choices not listed, such as a page range, are off.
    dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // It only sets the printer up: its button confirms, it does not print.
    for (auto* buttons : dialog->findChildren<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    return dialog;
}

bool TQtUiServices::PrinterSetup(QWidget* owner, QPrinter& printer) {
    return NewPrinterSetupDialog(printer, owner)->exec() == QDialog::Accepted;
}

// Asks Services() for the box instead of calling Qt, so that installed services receive the
// message as well.
void OpenExternalUrl(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) return;
    // Without a desktop launcher the request would vanish: the user learns where to go.
    Services().MessageBox(nullptr, QStringLiteral("VORDIN"),
                          QStringLiteral("No program could open %1. Open it in your web browser or mail program.")
                              .arg(url.toString()),
                          TMsgButtons::Ok, TMsgIcon::Warning);
}

void TQtUiServices::OpenLink(TMakerLink link) { OpenExternalUrl(QUrl(MakerLinkUrl(link))); }

void TQtUiServices::ShowHelp(int context) { HelpWindow().ShowPage(HelpPagePath(context)); }

TUiServices& Services() {
    // Looked up on each call: a reference kept by a caller would miss a later install. The
    // fallback is built at its first use and then shared.
    if (installed) return *installed;
    static TQtUiServices real;
    return real;
}

// previous_ is taken before installed changes. Scopes must end in reverse order: after A then B,
// leaving B restores A, and leaving A restores what was there before. Just the address is kept, so
// services must outlive the scope.
TScopedServices::TScopedServices(TUiServices& services) : previous_(installed) { installed = &services; }

TScopedServices::~TScopedServices() { installed = previous_; }

}  // namespace vordin
