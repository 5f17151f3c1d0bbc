#include "app/ui/FakeUiServices.h"

namespace vordin {

namespace {

template <class T>
std::optional<T> Take(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

}  // namespace

TMsgResult TFakeUiServices::MessageBox(QWidget*, const QString& caption, const QString& text,
                                       TMsgButtons buttons, TMsgIcon icon, bool foreground) {
    Messages.push_back({caption, text, buttons, icon, foreground});
    return Take(MessageAnswers).value_or(buttons == TMsgButtons::Ok ? TMsgResult::Ok : TMsgResult::Cancel);
}

QStringList TFakeUiServices::OpenFiles(QWidget*, const TFileDialogArgs& args) {
    OpenRequests.push_back(args);
    return Take(OpenAnswers).value_or(QStringList());
}

QString TFakeUiServices::SaveFile(QWidget*, const TFileDialogArgs& args) {
    SaveRequests.push_back(args);
    return Take(SaveAnswers).value_or(QString());
}

QString TFakeUiServices::SelectFolder(QWidget*, const QString& title, const QString& start) {
    FolderRequests.push_back(title + QLatin1Char('|') + start);
    return Take(FolderAnswers).value_or(QString());
}

bool TFakeUiServices::InputText(QWidget*, const QString& caption, const QString& prompt, QString& value,
                                bool stayOnTop) {
    Inputs.push_back({caption, prompt, value, stayOnTop});
    const auto answer = Take(InputAnswers).value_or(std::nullopt);
    if (!answer) return false;
    value = *answer;
    return true;
}

bool TFakeUiServices::ChooseFont(QWidget*, QFont& font) {
    ++FontRequests;
    const auto answer = Take(FontAnswers).value_or(std::nullopt);
    if (!answer) return false;
    font = *answer;
    return true;
}

bool TFakeUiServices::ChooseColor(QWidget*, QColor& color) {
    ++ColorRequests;
    const auto answer = Take(ColorAnswers).value_or(std::nullopt);
    if (!answer) return false;
    color = *answer;
    return true;
}

bool TFakeUiServices::PrintDialog(QWidget*, QPrinter&) {
    ++PrintRequests;
    return Take(PrintAnswers).value_or(false);
}

bool TFakeUiServices::PrinterSetup(QWidget*, QPrinter&) {
    ++PrinterSetupRequests;
    return Take(PrintAnswers).value_or(false);
}

void TFakeUiServices::OpenLink(TMakerLink link) { Links.push_back(link); }

void TFakeUiServices::ShowHelp(int context) { HelpContexts.push_back(context); }

}  // namespace vordin
