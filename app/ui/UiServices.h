// The user-facing services every window uses instead of Qt's static dialogs: message boxes, pickers,
// text input, font and colour choice, printing dialogs, the maker's links and help. Tests install a
// recording fake (FakeUiServices.h) with TScopedServices, so no test waits on a modal dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QWidget;
class QFont;
class QColor;
class QPrinter;
class QPrintDialog;
class QUrl;

namespace vordin {

enum class TMsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class TMsgIcon { None, Information, Warning, Error, Question };
enum class TMsgResult { Ok, Cancel, Yes, No };

// An open or save dialog. Filter is in the stored form ("Delphi files (*.pas)|*.pas|..."), turned
// into Qt's form by QtFileFilter.
struct TFileDialogArgs {
    QString Title;
    std::string Filter;
    QString Directory;
    QString FileName;
    QString DefaultSuffix;
    bool Multi = false;
};

// The maker's fixed addresses; nothing else is opened from a link.
enum class TMakerLink { Web, Mail };
inline constexpr const char* MakerWebAddress = "https://www.quendal.example/vordin/";
inline constexpr const char* MakerMailAddress = "vordin-support@quendal.example";
QString MakerLinkUrl(TMakerLink link);

class TUiServices {
public:
    virtual ~TUiServices();
    // Shows a message box; Foreground makes it modal to the whole application and raises it.
    virtual TMsgResult MessageBox(QWidget* owner, const QString& caption, const QString& text,
                                  TMsgButtons buttons, TMsgIcon icon, bool foreground = false) = 0;
    // The chosen files, empty on Cancel (one at most unless args.Multi).
    virtual QStringList OpenFiles(QWidget* owner, const TFileDialogArgs& args) = 0;
    // The chosen file, empty on Cancel. It does not ask before replacing a file: the caller does.
    virtual QString SaveFile(QWidget* owner, const TFileDialogArgs& args) = 0;
    // The chosen folder, empty on Cancel.
    virtual QString SelectFolder(QWidget* owner, const QString& title, const QString& start) = 0;
    // A one-line input dialog; true and value := the text on OK.
    virtual bool InputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value,
                           bool stayOnTop) = 0;
    // The viewer font: fixed-pitch fonts only; with color, its colour too.
    virtual bool ChooseFont(QWidget* owner, QFont& font, QColor* color) = 0;
    virtual bool ChooseColor(QWidget* owner, QColor& color) = 0;
    // The print dialog before printing, and the printer set-up dialog.
    virtual bool PrintDialog(QWidget* owner, QPrinter& printer) = 0;
    virtual bool PrinterSetup(QWidget* owner, QPrinter& printer) = 0;
    virtual void OpenLink(TMakerLink link) = 0;
    // Shows the help page of a context number (Help.h) in the help window.
    virtual void ShowHelp(int context) = 0;
};

// The Qt dialogs, the help window and QDesktopServices.
class TQtUiServices : public TUiServices {
public:
    TMsgResult MessageBox(QWidget* owner, const QString& caption, const QString& text, TMsgButtons buttons,
                          TMsgIcon icon, bool foreground) override;
    QStringList OpenFiles(QWidget* owner, const TFileDialogArgs& args) override;
    QString SaveFile(QWidget* owner, const TFileDialogArgs& args) override;
    QString SelectFolder(QWidget* owner, const QString& title, const QString& start) override;
    bool InputText(QWidget* owner, const QString& caption, const QString& prompt, QString& value,
                   bool stayOnTop) override;
    bool ChooseFont(QWidget* owner, QFont& font, QColor* color) override;
    bool ChooseColor(QWidget* owner, QColor& color) override;
    bool PrintDialog(QWidget* owner, QPrinter& printer) override;
    bool PrinterSetup(QWidget* owner, QPrinter& printer) override;
    void OpenLink(TMakerLink link) override;
    void ShowHelp(int context) override;
};

// Hands a web or mail address to the desktop; says so in a box when no program takes it.
void OpenExternalUrl(const QUrl& url);

// The printer set-up of TQtUiServices: the printer or a PDF file to print into, and the page.
std::unique_ptr<QPrintDialog> NewPrinterSetupDialog(QPrinter& printer, QWidget* owner);

// The services in use: the installed ones, else one TQtUiServices.
TUiServices& Services();

// Installs services for its lifetime and puts the previous ones back.
class TScopedServices {
public:
    explicit TScopedServices(TUiServices& services);
    ~TScopedServices();
    TScopedServices(const TScopedServices&) = delete;
    TScopedServices& operator=(const TScopedServices&) = delete;

private:
    TUiServices* previous_;
};

}  // namespace vordin
