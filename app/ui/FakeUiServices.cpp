/*
 * Stands in for the real dialogs: each request is recorded or counted first, and those that need
 * an answer then take one from the front of a queue through Take or Answer. The print and printer
 * set-up dialogs draw on the same queue, so their answers must be queued in the order in which the
 * dialogs will be opened.
 */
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

// Takes the next answer: false when none or a Cancel answer, else true and value := the answer.
template <class T, class V>
bool Answer(std::deque<std::optional<T>>& queue, V& value) {
    // Take wraps one optional in another: the outer is empty when the queue has run out, the inner
    // when the queued answer stands for Cancel. value_or folds both into one empty answer, and
    // value then stays as the caller passed it.
    const auto answer = Take(queue).value_or(std::nullopt);
    if (!answer) return false;
    value = *answer;
    return true;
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
    // Recorded before Answer overwrites value, so the entry holds the text that the dialog was
    // offered.
    Inputs.push_back({caption, prompt, value, stayOnTop});
    return Answer(InputAnswers, value);
}

bool TFakeUiServices::ChooseFont(QWidget*, QFont& font, QColor* color) {
    ++FontRequests;
    FontColorOffered.push_back(color != nullptr);
    if (!Answer(FontAnswers, font)) return false;
    // An accepted font uses up a colour answer even when color is null, and the colour is then
    // dropped; a cancelled font leaves the colour queue alone. With red and blue queued, an
    // accepted request without color takes red and the next one gets blue.
    if (const auto answer = Take(FontColorAnswers); answer && color) *color = *answer;
    return true;
}

bool TFakeUiServices::ChooseColor(QWidget*, QColor& color) {
    ++ColorRequests;
    return Answer(ColorAnswers, color);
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
