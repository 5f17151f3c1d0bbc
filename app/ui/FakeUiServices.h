// The recording fake of the service layer for tests: every call is recorded, answers come from queues
// filled beforehand (an empty queue gives the Cancel answer), nothing is shown.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "app/ui/UiServices.h"

namespace vordin {

struct TFakeMessage {
    QString Caption, Text;
    TMsgButtons Buttons;
    TMsgIcon Icon;
    bool Foreground;
};

struct TFakeInput {
    QString Caption, Prompt, Value;
    bool StayOnTop;
};

class TFakeUiServices : public TUiServices {
public:
    // Answers, taken from the front.
    std::deque<TMsgResult> MessageAnswers;       // empty: Ok for an OK-only box, else Cancel
    std::deque<QStringList> OpenAnswers;         // empty: Cancel
    std::deque<QString> SaveAnswers;             // empty: Cancel
    std::deque<QString> FolderAnswers;           // empty: Cancel
    std::deque<std::optional<QString>> InputAnswers;
    std::deque<std::optional<QFont>> FontAnswers;
    std::deque<QColor> FontColorAnswers;         // the colour a font answer comes with, when offered
    std::deque<std::optional<QColor>> ColorAnswers;
    std::deque<bool> PrintAnswers;               // print and printer set-up dialogs

    // What was asked, in order.
    std::vector<TFakeMessage> Messages;
    std::vector<TFileDialogArgs> OpenRequests, SaveRequests;
    std::vector<QString> FolderRequests;  // title + "|" + start folder
    std::vector<TFakeInput> Inputs;
    int FontRequests = 0, ColorRequests = 0, PrintRequests = 0, PrinterSetupRequests = 0;
    std::vector<bool> FontColorOffered;
    std::vector<TMakerLink> Links;
    std::vector<int> HelpContexts;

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

}  // namespace vordin
