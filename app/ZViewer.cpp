/*
 * Turns a report file into read-only text on screen, and finds the words for the cases where that
 * file is absent, unreadable or older than the last run. A choice in the tree goes through
 * TreeViewChange, ShowNodeReport and ShowReportSection to LoadReport, which opens the file in the
 * viewer or ends in ShowAbsent. The free functions build the texts from plain values, so they need
 * neither a window nor a project. What they say of the last run comes from the state that
 * NoteRunEnd and ForgetRun store and RunEndOf reads, so one of these has to be called whenever the
 * project or its run changes. Searches go from the find dialog's signal or from FindNext to
 * SearchOrSay, which reports a miss.
 */
#include "app/ZViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cctype>

#include "app/ZManager.h"
#include "app/ZTree.h"
#include "app/ui/Colors.h"
#include "app/ui/ExceptionGuard.h"
#include "app/ui/Help.h"
#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "app/ui/ViewerPrint.h"
#include "app/ui/WaitCursor.h"
#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "reports/BAbsRpt.h"
#include "reports/ZRptCat.h"
#include "settings/ZAppOpt.h"
#include "support/GHtml.h"
#include "support/GString.h"

namespace vordin {

// FromTop is the reverse of FindNext: until the user has asked to find, a search covers the whole
// text, and after that it goes on from the caret. For example, FindNext set with Down cleared
// gives Backward true and FromTop false, a search upwards from the caret.
TSearchOptions FindOptionsToSearchOptions(const TFindOptions& find) {
    TSearchOptions options;
    options.Backward = !find.Down;
    options.FromTop = !find.FindNext;
    options.MatchCase = find.MatchCase;
    return options;
}

QString NotFoundText(const QString& text, const TSearchOptions& options) {
    const QString said = QStringLiteral("Cannot find \"") + text + QLatin1Char('"');
    // A search from the top or the end has covered the whole text, so naming a side of the caret
    // would be wrong.
    if (options.FromTop) return said;
    return said + (options.Backward ? QStringLiteral(" above the caret") : QStringLiteral(" below the caret"));
}

QString ReportBytesToText(std::string_view bytes) {
    std::string text;
    // The joined text needs no more room than the bytes, because a line end of one or two bytes
    // becomes a single newline.
    text.reserve(bytes.size());
    bool first = true;
    for (const std::string_view line : SplitLines(bytes)) {
        // The separator goes before a line, not after it, so the joining adds no newline at the
        // end, which the viewer would count as one more line. "a", CR LF, "b" becomes "a",
        // newline, "b".
        if (!first) text += '\n';
        text.append(line);
        first = false;
    }
    return ToQ(text);
}

// LoadReport searches a combined file for this string, matching case, so it has to agree with what
// the report writer puts there; otherwise the report counts as not in the file. Both forms stop
// right after the fixed part, so whatever follows the title in the file does not matter.
std::string ReportBannerText(TReportKind kind, TReportFormat format) {
    if (format == rfXML) return "<report name=\"" + ReportFullTitle(kind) + "\"";
    return ReportFullTitle(kind) + " for";
}

namespace {

// text holds path as a whole: not followed by more of a longer path.
bool NamesWholePath(std::string_view text, std::string_view path) {
    // An empty path would be found at the start of a text, and an unset report folder would then
    // seem to be named by a line of the error.
    if (path.empty()) return false;
    // Past the end it gives 0, which none of the tests below takes for a part of a name, so a path
    // that ends the text counts as whole. The unsigned type matters because std::isalnum is
    // undefined for negative values.
    const auto byteAt = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    // A hit inside a longer path does not end the search. With path "/out" and text "/out/a.txt:
    // no room in /out", the first hit is followed by a slash and passed over, and the second ends
    // the text and returns true.
    for (std::size_t at = text.find(path); at != std::string_view::npos; at = text.find(path, at + 1)) {
        const unsigned char next = byteAt(at + path.size());
        // A dot goes on with a name only when a letter or digit follows ("out.old"), not at a sentence's end.
        const bool goesOn = next == '/' || next == '\\' || next == '_' || next == '-' || std::isalnum(next) ||
                            (next == '.' && std::isalnum(byteAt(at + path.size() + 1)));
        if (!goesOn) return true;
    }
    return false;
}

}  // namespace

// Failed leaves the switch and shares the last return, so an outcome that matches none of the
// cases would also read as a failure.
TRunEnd RunEndOfOutcome(const std::string& outcome) {
    switch (RunOutcomeOf(outcome)) {
        case TRunOutcome::None: return TRunEnd::NotRun;
        case TRunOutcome::Done: return TRunEnd::Done;
        case TRunOutcome::Stopped: return TRunEnd::Stopped;
        case TRunOutcome::Failed: break;
    }
    return TRunEnd::Failed;
}

// The first line that names the file or the folder wins, even when an earlier line tells of
// something else. With the error "Stopped", newline, "Cannot write /r/a.txt", the path "/r/a.txt"
// gives WriteFailed and the second line. The path "/r/b.txt" with the folder "/r" gives no
// WriteFailed and the line "Stopped", since "/r" is only the start of a longer path there.
TReportFailure ReportFailure(const std::string& error, const std::string& path, const std::string& folder) {
    const std::vector<std::string_view> lines = SplitLines(error);
    for (const std::string_view line : lines)
        if (NamesWholePath(line, path) || NamesWholePath(line, folder)) return {true, std::string(line)};
    // The empty error has to be sorted out before lines.front(), which needs at least one line.
    if (error.empty()) return {};
    return {false, std::string(lines.front())};
}

// Picks a short reason for the status bar and a full sentence for the page from the same case,
// then adds how the report can be had. The way the run ended comes first; absence decides only
// where that end does not explain the gap.
TAbsentReport AbsentReportTexts(TReportKind kind, const std::string& path, TAbsence absence, TRunEnd end,
                                bool hasMainFile, const std::string& failure) {
    const QString file = PathToQ(path);
    const QString why = ToQ(failure);
    QString reason, sentence;
    // A failed run's reason and sentence, each followed by the error's line when there is one.
    const auto withWhy = [&](QString shortText, QString longText) {
        reason = shortText;
        sentence = longText;
        // Without an error line the sentence is closed with a full stop; with one, the error's own
        // text ends it.
        if (why.isEmpty()) {
            sentence += QLatin1Char('.');
            return;
        }
        reason += QStringLiteral(": ") + why;
        sentence += QStringLiteral(":\n") + why;
    };
    // Cleared only for the two ends in which writing failed; it selects the advice at the end of
    // the page.
    bool runWillWrite = true;
    // Whatever the run met, a file that it wrote has gone since.
    switch (absence == TAbsence::Deleted ? TRunEnd::Done : end) {
        case TRunEnd::NotRun:
            reason = QStringLiteral("the project has not been run");
            sentence = QStringLiteral("The project has not been run yet.");
            break;
        case TRunEnd::Stopped:
            reason = QStringLiteral("the last run was stopped");
            sentence = QStringLiteral("The last run was stopped before it wrote this report.");
            break;
        case TRunEnd::Failed:
            withWhy(QStringLiteral("the last run failed"),
                    QStringLiteral("The last run failed before it wrote this report"));
            break;
        case TRunEnd::WriteFailed:
            // The next run meets the same fault unless the file can be written by then.
            runWillWrite = false;
            withWhy(QStringLiteral("the last run could not write it"),
                    QStringLiteral("The last run could not write this report"));
            break;
        case TRunEnd::StoppedWriteFailed:
            runWillWrite = false;
            withWhy(QStringLiteral("the last run was stopped and could not write it"),
                    QStringLiteral("The last run was stopped and could not write this report"));
            break;
        case TRunEnd::Unknown:
        case TRunEnd::Done:
            // A run that is unknown or done explains nothing about the gap, so the state of the
            // file itself gives the reason. Deleted always arrives here, because the outer switch
            // treats it as Done.
            switch (absence) {
                case TAbsence::Missing:
                    reason = QStringLiteral("cannot find ") + file;
                    sentence = QStringLiteral("There is no file ") + file + QLatin1Char('.');
                    break;
                case TAbsence::Deleted:
                    reason = QStringLiteral("cannot find ") + file;
                    sentence = QStringLiteral("The last run wrote this report, but there is no file ") + file +
                               QStringLiteral(" now.");
                    break;
                case TAbsence::Unreadable:
                    reason = QStringLiteral("cannot read ") + file;
                    sentence = file + QStringLiteral(" cannot be read.");
                    break;
                case TAbsence::NotInFile:
                    reason = QFileInfo(file).fileName() + QStringLiteral(" holds none");
                    sentence = file + QStringLiteral(" holds no ") + ToQ(ReportFullTitle(kind)) + QLatin1Char('.');
                    break;
            }
            break;
    }
    // Line and Page open with the same heading, so that the status bar and the viewer name the
    // report alike.
    const QString heading = QStringLiteral("No ") + ToQ(ReportTitle(kind)) + QStringLiteral(" report yet");
    QString run;
    if (!runWillWrite)
        run = QStringLiteral("Analysis > Run (Ctrl+R) writes it to ") + file +
              QStringLiteral(" once that can be written, or into another report root folder "
                             "(Options > Project Properties, F11).");
    else
        run = (hasMainFile ? QStringLiteral("Analysis > Run (Ctrl+R) writes it to ")
                           : QStringLiteral("Once the project has a main file (Options > Project Properties, "
                                            "F11), Analysis > Run (Ctrl+R) writes it to ")) +
              file + QLatin1Char('.');
    // Line is the heading and the reason, as in "No ... report yet: the project has not been run".
    // Page is three paragraphs parted by blank lines: the heading, the sentence and the advice.
    return {heading + QStringLiteral(": ") + reason, heading + QStringLiteral(".\n\n") + sentence + QStringLiteral("\n\n") + run};
}

// Only the file's name goes into the status line, to keep it short. Both texts give the date, so
// that the reader can tell which run the shown text belongs to.
TEarlierReport EarlierReportTexts(TReportKind kind, const std::string& path, const QString& date, TRunEnd end,
                                  const std::string& failure) {
    const QString file = QFileInfo(PathToQ(path)).fileName();
    const QString why = ToQ(failure);
    const QString report = QStringLiteral("What follows is the ") + ToQ(ReportTitle(kind)) +
                           QStringLiteral(" report of ") + date;
    QString line = file + QStringLiteral(" of ") + date + QStringLiteral(": not written by this project's last run");
    switch (end) {
        // Both ends read as a failed run here; the error line, when there is one, tells whether it
        // was about this file.
        case TRunEnd::Failed:
        case TRunEnd::WriteFailed:
            line += QStringLiteral(", which failed");
            if (!why.isEmpty()) line += QStringLiteral(": ") + why;
            return {line, (why.isEmpty() ? QStringLiteral("The last run failed.")
                                         : QStringLiteral("The last run failed: ") + why) +
                              QLatin1Char('\n') + report + QStringLiteral(", not written by that run.")};
        // A run that was merely stopped has no fault to explain, so failure is not used in this
        // case.
        case TRunEnd::Stopped:
            return {line + QStringLiteral(", which was stopped"),
                    QStringLiteral("The last run was stopped before it wrote this report.\n") + report +
                        QStringLiteral(", not written by that run.")};
        case TRunEnd::StoppedWriteFailed:
            line += QStringLiteral(", which was stopped and could not write it");
            if (!why.isEmpty()) line += QStringLiteral(": ") + why;
            return {line, QStringLiteral("The last run was stopped and could not write this report") +
                              (why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why) + QLatin1Char('\n') +
                              report + QStringLiteral(", not written by that run.")};
        // Covers NotRun, Unknown and Done: nothing went wrong that could be told, so the note says
        // only that the last run did not write this file.
        default:
            return {line, report + QStringLiteral(", not written by this project's last run.")};
    }
}

// Measures a small sample against the letter W instead of trusting the font's own claim to be
// fixed pitch. One character with another advance is enough to refuse the font.
bool HasEqualAdvances(const QFont& font) {
    const QFontMetrics metrics(font);
    const int wide = metrics.horizontalAdvance(QLatin1Char('W'));
    for (const QChar c : QStringLiteral("il.:M0 "))
        if (metrics.horizontalAdvance(c) != wide) return false;
    // A font that measures nothing would have equal advances of 0, so it is refused as well.
    return wide > 0;
}

namespace {

// A font whose letters advance equally, whatever fontconfig calls "monospace" and whatever Qt reports as
// fixed pitch: the system's fixed font first, then common families, then any installed family.
QFont EqualAdvanceFont() {
    // The search runs once, at the first call, because it may have to measure many installed
    // fonts. Later calls reuse the family found, so fonts installed while the program runs are not
    // considered.
    static const QString chosen = [] {
        QStringList candidates{QFontDatabase::systemFont(QFontDatabase::FixedFont).family(), QStringLiteral("DejaVu Sans Mono"),
                               QStringLiteral("Liberation Mono"), QStringLiteral("Noto Sans Mono"),
                               QStringLiteral("Noto Mono"), QStringLiteral("Courier New")};
        // Families that Qt calls fixed pitch are tried before the full list. A family may stand in
        // the list twice, which costs only a second measurement.
        for (const QString& family : QFontDatabase::families())
            if (QFontDatabase::isFixedPitch(family)) candidates << family;
        candidates << QFontDatabase::families();
        for (const QString& family : candidates)
            if (HasEqualAdvances(QFont(family))) return family;
        // No family passed the measurement: the system's fixed font is the best guess left.
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    QFont font(chosen);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

}  // namespace

// Family and width are settled first, then size and style are laid over whichever font won, so the
// user's size and style also apply to a replacement font.
QFont ViewerFont(const TZebAppOptions& options) {
    const QString family = ToQ(options.FontName);
    // The name is looked up first because QFont accepts an unknown family and quietly shows a
    // substitute.
    QFont font = QFontDatabase::families().contains(family, Qt::CaseInsensitive) ? QFont(family) : EqualAdvanceFont();
    if (!HasEqualAdvances(font)) font = EqualAdvanceFont();
    // Qt takes only point sizes above zero; a setting of 0 or less keeps the font's default size.
    if (options.FontSize > 0) font.setPointSize(options.FontSize);
    font.setBold(options.FontBold);
    font.setItalic(options.FontItalic);
    font.setUnderline(options.FontUnderline);
    font.setStrikeOut(options.FontStrikeOut);
    return font;
}

// The notice label is a child of the viewer itself and not of its viewport, so it stays in place
// while the text scrolls below it.
TReportViewer::TReportViewer(QWidget* parent) : QPlainTextEdit(parent), FNotice(new QLabel(this)) {
    // The notice may hold paths and error texts; as plain text, a character such as "<" in them is
    // shown and not read as markup.
    FNotice->setTextFormat(Qt::PlainText);
    FNotice->setWordWrap(true);
    FNotice->setMargin(6);
    FNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A message, not part of the report: the window's own font on a pale background of its own.
    FNotice->setFont(QApplication::font());
    FNotice->setAutoFillBackground(true);
    QPalette notice = FNotice->palette();
    const QColor background(255, 236, 179);
    notice.setColor(QPalette::Window, background);
    notice.setColor(QPalette::WindowText, ReadableTextColor(Qt::black, background));
    FNotice->setPalette(notice);
    FNotice->hide();
    setReadOnly(true);
    // Has to follow setReadOnly, which sets interaction flags of its own; in the other order
    // selecting by keyboard would be lost.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Without wrapping, one line of the file takes one row, and TopLine and SetTopLine can use the
    // scroll bar's value as a line number.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    setFont(ViewerFont(TZebAppOptions{}));
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { emit StatusChanged(); });
    connect(this, &QPlainTextEdit::selectionChanged, this, [this] { emit StatusChanged(); });
}

// Reads into a local buffer first, so that a failed read leaves the old text and name in place.
// Only EFileError becomes false; other exceptions pass on to the caller. An older page or notice
// is not removed here, which is why LoadReport calls CloseFile before it.
bool TReportViewer::OpenFile(const std::string& path) {
    std::string bytes;
    try {
        ReadFileBytes(path, bytes);
    } catch (const EFileError&) {
        return false;
    }
    setPlainText(ReportBytesToText(bytes));
    FFileName = path;
    SetCaret(0, 0);
    // The signals sent during setPlainText come while FFileName still holds the old name. This one
    // comes when name and text agree, and also when the caret did not move.
    emit StatusChanged();
    return true;
}

// The signal comes last, when text, name, page and notice are gone, so that a listener never sees
// half of the old state.
void TReportViewer::CloseFile() {
    clear();
    FFileName.clear();
    setPlaceholderText({});
    ShowNotice({});
    emit StatusChanged();
}

void TReportViewer::ShowNotice(const QString& text) {
    // The text has to be set before PlaceNotice, which measures the height that this text needs.
    FNotice->setText(text);
    FNotice->setVisible(!text.isEmpty());
    PlaceNotice();
}

// isVisibleTo asks whether the label would show together with the viewer, so the answer is also
// right while the window itself is not on screen.
QString TReportViewer::Notice() const { return FNotice->isVisibleTo(this) ? FNotice->text() : QString(); }

// Reserves a top margin as high as the wrapped notice and puts the label into it. With the notice
// hidden the height is 0 and the text gets the whole area back.
void TReportViewer::PlaceNotice() {
    const QRect area = contentsRect();
    const int height = FNotice->isVisibleTo(this) ? FNotice->heightForWidth(area.width()) : 0;
    setViewportMargins(0, height, 0, 0);
    FNotice->setGeometry(area.left(), area.top(), area.width(), height);
}

void TReportViewer::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // A narrower viewer wraps the notice into more lines, so its height has to be measured again
    // after a change of size.
    Guard([this] { PlaceNotice(); });
}

void TReportViewer::ShowPage(const QString& text) {
    // Has to come before the page is set, because CloseFile clears the placeholder text. It also
    // empties the file name, so IsFileOpen is false while a page shows.
    CloseFile();
    // The page shows while the viewer holds no text.
    setPlaceholderText(text);
}

// Searches one way without wrapping round: from the caret, or from the far end when FromTop is
// set. The match becomes the selection, and a repeated search goes on beyond it instead of finding
// it again.
bool TReportViewer::Search(const QString& text, const TSearchOptions& options) {
    if (text.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (options.Backward) flags |= QTextDocument::FindBackward;
    if (options.MatchCase) flags |= QTextDocument::FindCaseSensitively;
    QTextCursor from = textCursor();
    if (options.FromTop) {
        from = QTextCursor(document());
        // Backwards, "from the top" means from the end of the text; a backward search from
        // position 0 would find nothing.
        if (options.Backward) from.movePosition(QTextCursor::End);
    }
    const QTextCursor found = document()->find(text, from, flags);
    if (found.isNull()) return false;
    setTextCursor(found);
    return true;
}

// An empty document still has one block, so without the test a closed viewer would report one
// line.
int TReportViewer::LineCount() const { return IsFileOpen() ? document()->blockCount() : 0; }

int TReportViewer::TopLine() const { return verticalScrollBar()->value(); }

void TReportViewer::SetTopLine(int line) { verticalScrollBar()->setValue(line); }

int TReportViewer::CaretLine() const { return textCursor().blockNumber(); }

int TReportViewer::CaretColumn() const { return textCursor().positionInBlock(); }

// A line that does not exist leaves the caret where it is, and a column past the end goes to the
// end of the line. The block's length counts its separator: "abc" has length 4, so column 10
// becomes min(10, 3), the place after the c.
void TReportViewer::SetCaret(int line, int column) {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::min(column, block.length() - 1));
    setTextCursor(cursor);
}

void TReportViewer::ApplySettings(const TZebAppOptions& options) {
    setFont(ViewerFont(options));
    // Must be set before SetViewerColor, which reads FTextColor to work out a readable colour for
    // the text.
    FTextColor = StoredColorToQ(options.FontColor);
    SetViewerColor(StoredColorToQ(options.ViewerColor));
}

void TReportViewer::SetViewerColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    // Whatever colours the user picks, the text stays readable, the page of a missing report too.
    p.setColor(QPalette::Text, ReadableTextColor(FTextColor, color));
    p.setColor(QPalette::PlaceholderText, p.color(QPalette::Text));
    setPalette(p);
}

// The number of lines is taken now, but their text is read from the live document when asked for.
// The result is therefore good only as long as the viewer exists and keeps the same text.
TViewerText TReportViewer::PrintText() const {
    return {LineCount(), [doc = document()](int i) { return FromQ(doc->findBlockByNumber(i).text()); }};
}

void TReportViewer::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    Guard([this] { emit StatusChanged(); });
}

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Find"));
    SetHelpContext(*this, 6);
    InstallHelpKey(*this);
    setModal(false);
    setFixedSize(350, 100);
    auto* label = new QLabel(QStringLiteral("Fi&nd what:"), this);
    label->setGeometry(8, 14, 70, 16);
    FindText = new QLineEdit(this);
    FindText->setGeometry(80, 11, 170, 22);
    label->setBuddy(FindText);
    MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    MatchCase->setGeometry(8, 66, 110, 20);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    // The group box is the parent of both radio buttons, which makes them exclude each other.
    direction->setGeometry(130, 40, 120, 48);
    DirectionUp = new QRadioButton(QStringLiteral("&Up"), direction);
    DirectionUp->setGeometry(8, 20, 50, 20);
    DirectionDown = new QRadioButton(QStringLiteral("&Down"), direction);
    DirectionDown->setGeometry(60, 20, 58, 20);
    DirectionDown->setChecked(true);
    FindNextButton = new QPushButton(QStringLiteral("&Find Next"), this);
    FindNextButton->setGeometry(262, 10, 80, 25);
    FindNextButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setGeometry(262, 42, 80, 25);
    connect(FindNextButton, &QPushButton::clicked, this, Guarded([this] {
                // Set before the signal, because its receiver reads Options() during the emit. It
                // is not cleared again, so searches of this dialog start at the caret from the
                // first click on.
                FFindNext = true;
                emit Find();
            }));
    // Reject only hides the dialog, so its text and options are still there when it is shown
    // again.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The field starts empty and textChanged reports only changes, so the first state has to be
    // set by hand.
    FindNextButton->setEnabled(false);
    connect(FindText, &QLineEdit::textChanged, this,
            Guarded([this] { FindNextButton->setEnabled(!FindText->text().isEmpty()); }));
}

TFindOptions TFindDialog::Options() const {
    return {FFindNext, DirectionDown->isChecked(), MatchCase->isChecked()};
}

// Tree and viewer are held by reference and have to outlive this object. Project starts as null
// and is set from outside.
TReportDisplay::TReportDisplay(TReportTree& tree, TReportViewer& viewer, QWidget* owner)
    : QObject(owner), Tree(tree), Viewer(viewer), Printer(std::make_unique<QPrinter>()), FOwner(owner) {
    connect(&Tree, &QTreeWidget::currentItemChanged, this,
            Guarded([this](QTreeWidgetItem* node) { TreeViewChange(node); }));
}

TReportDisplay::~TReportDisplay() {
    // Without an owner the dialog has no parent to release it.
    if (!FOwner) delete FFindDialog;
}

void TReportDisplay::TreeViewChange(QTreeWidgetItem* node) {
    if (Running || !node || FastSameText(FromQ(node->text(0)), "Reports")) return;
    try {
        ShowNodeReport(node);
    } catch (const std::exception&) {
        // A section without a description: the report stays shown without scrolling.
    }
}

void TReportDisplay::ShowNodeReport(QTreeWidgetItem* node) {
    const TReportNodeData data = ReportNodeData(node);
    // A group node carries 0 and stands for no report, so the viewer keeps what it shows.
    if (data == 0) return;
    {
        // The inner block ends the wait object before the signals below reach their listeners.
        TWaitCursor wait;
        ShowReportSection(NodeKind(data), NodeSection(data), true);
    }
    emit ActionsChanged();
    // After the idle status text of ActionsChanged, so that it stays visible.
    if (!FMissingFile.empty()) emit ReportFileMissing(FAbsentLine);
    // The viewer takes the focus only when it holds a file; with a page in its place the focus is
    // left alone.
    if (Viewer.IsFileOpen()) Viewer.setFocus();
}

// Loads first and scrolls afterwards, moving the caret by searches: to the section's anchor in
// HTML, then to its title. The kind is stored before the load, since LoadReport and the texts of a
// missing report read it.
void TReportDisplay::ShowReportSection(TReportKind kind, int section, bool scroll) {
    CurrentReportKind = kind;
    if (!LoadReport()) return;
    // May raise, but the report is loaded by then; TreeViewChange catches the exception and the
    // report stays on screen.
    const std::string title = SectionDescription(kind, section);
    // A report of its own file opens at its top (the HTML page head holds the title too).
    if (section == 0 && !FStartsAtCaret) return;
    TSearchOptions options;
    options.MatchCase = true;
    // In a combined file the search goes on from the banner, so that the same title in an earlier
    // report is not taken for this one.
    options.FromTop = !FStartsAtCaret;
    // The section index of an HTML report names the sections first: the section starts at its anchor.
    if (section > 0 && Project->Options.Options.ReportFormat == rfHTML &&
        Viewer.Search(ToQ(HtmlAnchor(HtmlAnchorName(title), 0)), options))
        options.FromTop = false;
    // When an anchor was found, this search starts behind it; otherwise it starts where the
    // options first said. A title that is not found leaves the report open without scrolling to
    // it.
    if (!Viewer.Search(ToQ(title), options)) return;
    QTextCursor cursor = Viewer.textCursor();
    cursor.setPosition(cursor.selectionStart());
    Viewer.setTextCursor(cursor);
    if (!scroll) return;
    const int line = std::max(0, Viewer.CaretLine() - 1);
    if (Viewer.CaretLine() > 0) Viewer.SetTopLine(line);
    Viewer.SetCaret(line, 0);
}

// Returns true only when the viewer holds the current report. The other ways out leave a page with
// the reason, except for an empty path or an exception, which set none.
bool TReportDisplay::LoadReport() {
    TWaitCursor wait;
    // Cleared before anything can fail, so that a value from an earlier combined file does not
    // steer the next search.
    FStartsAtCaret = false;
    try {
        const std::string path = NormalizePath(ReportFileName());
        // An empty path, as there is without a project, leaves the viewer untouched. ShowAbsent
        // and the steps below use Project without testing it.
        if (path.empty()) return false;
        // Never the text of another report: the viewer shows the chosen one or says why it cannot.
        if (!FileExistsNoCase(path)) return ShowAbsent(path, TAbsence::Missing);
        // OpenFile does not remove an older notice or page, so the viewer is emptied first.
        Viewer.CloseFile();
        if (!Viewer.OpenFile(path)) return ShowAbsent(path, TAbsence::Unreadable);
        if (!Project->Options.Options.MultipleReportFiles) {
            // One file holds every report: this one starts at its banner.
            TSearchOptions options;
            options.MatchCase = true;
            options.FromTop = true;
            FStartsAtCaret = Viewer.Search(ToQ(ReportBannerText(CurrentReportKind, Project->Options.Options.ReportFormat)),
                                          options);
            if (!FStartsAtCaret) return ShowAbsent(path, TAbsence::NotInFile);
            // The caret goes to the start of the banner and loses its selection, so that a search
            // from the caret can still find a title within the banner itself.
            QTextCursor cursor = Viewer.textCursor();
            cursor.setPosition(cursor.selectionStart());
            Viewer.setTextCursor(cursor);
        }
        FMissingFile.clear();
        // Remembers which file the note belongs to; ShownReportNote compares this with the file in
        // the viewer.
        FNoteFile = path;
        FNote.clear();
        if (!Project->LastRunWrote(path)) {
            // An older file never reads as the last run's result: the page and the status bar say what it is.
            const TRunEnd end = RunEndOf(path);
            const TEarlierReport texts = EarlierReportTexts(
                CurrentReportKind, path,
                QFileInfo(PathToQ(path)).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), end,
                FailureLine(path, end));
            FNote = texts.Line;
            Viewer.ShowNotice(texts.Notice);
        }
        Viewer.setFocus();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TReportDisplay::ReportFileName() const { return Project ? Project->ReportFile(CurrentReportKind) : std::string(); }

std::string TReportDisplay::FailureLine(const std::string& path, TRunEnd end) const {
    // Other ends have no fault to explain, so a leftover error text is not shown for them.
    if (end != TRunEnd::Failed && end != TRunEnd::WriteFailed && end != TRunEnd::StoppedWriteFailed) return {};
    return ReportFailure(FRunError, path, FRunFolder).Line;
}

// Gathers the texts, puts the page into the viewer and tells the status bar. The result is always
// false, so that LoadReport can return it directly as its own.
bool TReportDisplay::ShowAbsent(const std::string& path, TAbsence absence) {
    const TRunEnd end = RunEndOf(path);
    const auto& written = Project->LastRunReports;
    // Only a missing file can turn into a deleted one, and only when the project lists exactly
    // this path among the reports of its last run.
    if (absence == TAbsence::Missing &&
        std::any_of(written.begin(), written.end(), [&](const TWrittenReport& r) { return r.Path == path; }))
        absence = TAbsence::Deleted;
    const TAbsentReport texts = AbsentReportTexts(CurrentReportKind, path, absence, end,
                                                  !Project->GetMainFile().empty(), FailureLine(path, end));
    // Stored before the signal, so that a listener that calls ShownReportNote already gets the new
    // line.
    FMissingFile = path;
    FAbsentLine = texts.Line;
    Viewer.ShowPage(texts.Page);
    emit ReportFileMissing(FAbsentLine);
    return false;
}

// Compares the path shown, or the one found missing, with the path the project gives now, and
// loads again only when they differ. With neither there is nothing to follow.
void TReportDisplay::FollowReportFile() {
    // This refers to a string that LoadReport replaces or clears, so it must not be read after
    // that call.
    const std::string& shown = Viewer.IsFileOpen() ? Viewer.FileName() : FMissingFile;
    if (shown.empty() || shown == NormalizePath(ReportFileName())) return;
    LoadReport();
    emit ActionsChanged();
}

QString TReportDisplay::ShownReportNote() const {
    if (!FMissingFile.empty()) return FAbsentLine;
    // The note counts only for the file it was made for; with another file or none in the viewer
    // the answer is empty.
    return Viewer.IsFileOpen() && Viewer.FileName() == FNoteFile ? FNote : QString();
}

// Keeps the folder and the report files as they are at this moment. RunEndOf needs the old paths
// to notice that the project's reports have since moved elsewhere.
void TReportDisplay::NoteRunEnd(TRunEnd end, const std::string& error) {
    FRunEnd = end;
    FRunError = error;
    FRunFiles.clear();
    FRunFolder = Project ? NormalizePath(Project->GetReportFolder()) : std::string();
    // Both kinds may share one combined file; the path then stands in the list twice, which does
    // no harm to a plain lookup.
    if (Project)
        for (const TReportKind kind : {rkStatus, rkUses}) FRunFiles.push_back(NormalizePath(Project->ReportFile(kind)));
}

// Clears the notes first and then fills them from what the project keeps, so nothing of an earlier
// project remains when there is no new project or it has no outcome.
void TReportDisplay::ForgetRun() {
    FRunEnd = TRunEnd::NotRun;
    FRunError.clear();
    FRunFolder.clear();
    FRunFiles.clear();
    if (!Project) return;
    const TRunEnd end = RunEndOfOutcome(Project->LastRunOutcome);
    if (end == TRunEnd::NotRun) return;
    // A run that ended well gets no error text. For the other ends the stored error is used, or
    // the outcome text when no error was stored, so that there is still a line to show.
    NoteRunEnd(end, end == TRunEnd::Done         ? std::string()
                    : Project->LastRunError.empty() ? Project->LastRunOutcome
                                                    : Project->LastRunError);
}

// Narrows the end of the run down to one file. For a stopped run whose error has a line naming
// path, the answer is StoppedWriteFailed for that file and stays Stopped for another file that no
// line names.
TRunEnd TReportDisplay::RunEndOf(const std::string& path) const {
    // No end was noted, but written reports listed in the project show that there was a run, so
    // the answer is Unknown and not NotRun.
    if (FRunEnd == TRunEnd::NotRun)
        return Project && Project->LastRunReports.empty() ? TRunEnd::NotRun : TRunEnd::Unknown;
    // After a Save As under another name or a change of the report folder the run wrote elsewhere.
    if (std::find(FRunFiles.begin(), FRunFiles.end(), path) == FRunFiles.end()) return TRunEnd::Unknown;
    // A stopped run may also have failed to write the report it was building when it stopped.
    if ((FRunEnd == TRunEnd::Failed || FRunEnd == TRunEnd::Stopped) && ReportFailure(FRunError, path, FRunFolder).WriteFailed)
        return FRunEnd == TRunEnd::Stopped ? TRunEnd::StoppedWriteFailed : TRunEnd::WriteFailed;
    return FRunEnd;
}

void TReportDisplay::CloseReportViewer() {
    Viewer.CloseFile();
    // Without this, FollowReportFile would load a report again into a viewer that was closed on
    // purpose.
    FMissingFile.clear();
}

bool TReportDisplay::HasReport() const { return !Running && Viewer.IsFileOpen(); }

void TReportDisplay::Copy() {
    if (HasReport()) Viewer.copy();
}

void TReportDisplay::SelectAll() {
    if (HasReport()) Viewer.selectAll();
}

void TReportDisplay::Find() {
    if (!HasReport()) return;
    // Set before the dialog can send its signal, because FindDialogFind does nothing while this is
    // null.
    SearchViewer = &Viewer;
    TFindDialog& dialog = FindDialog();
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    // Typing replaces the last text; Enter finds.
    dialog.FindText->setFocus();
    dialog.FindText->selectAll();
}

bool TReportDisplay::FindNext() {
    if (!HasReport()) return false;
    if (FindDialog().FindText->text().isEmpty()) {
        Find();
        return false;
    }
    TSearchOptions options = FindOptionsToSearchOptions(FindDialog().Options());
    // The button may not have been clicked yet, in which case the dialog's options would ask for a
    // search from the top; searching again has to go on from the caret.
    options.FromTop = false;
    return SearchOrSay(Viewer, options);
}

// Takes the options as the dialog gives them. The button sets FindNext before its signal, so a
// click searches from the caret; a direct call before the first click searches from the top.
bool TReportDisplay::FindDialogFind() {
    if (!SearchViewer || FindDialog().FindText->text().isEmpty()) return false;
    return SearchOrSay(*SearchViewer, FindOptionsToSearchOptions(FindDialog().Options()));
}

bool TReportDisplay::SearchOrSay(TReportViewer& viewer, const TSearchOptions& options) {
    // FindDialog() creates the dialog when there is none yet, which is what makes the use of
    // FFindDialog below valid.
    const QString text = FindDialog().FindText->text();
    if (viewer.Search(text, options)) return true;
    // As editors do: "not found" is told apart from "nothing happened".
    QWidget* owner = FFindDialog->isVisible() ? static_cast<QWidget*>(FFindDialog) : FOwner;
    Services().MessageBox(owner, QStringLiteral("Find"), NotFoundText(text, options), TMsgButtons::Ok,
                          TMsgIcon::Information);
    return false;
}

int TReportDisplay::Print() {
    // The number of pages is also used for the message, as in "Printed 1 page into" or "Printed 3
    // pages into" and the file's name. The name is filled in last, so that a percent sign and
    // digit within it are not taken for a place to fill.
    const int pages = PrintViewerText(*Printer, ToQ(ProductTitle), Viewer.PrintText(), Viewer.font());
    // A file is not seen coming out of a printer: the user learns where it is.
    if (!Printer->outputFileName().isEmpty())
        Services().MessageBox(FOwner, QStringLiteral("Print"),
                              QStringLiteral("Printed %1 %2 into %3")
                                  .arg(pages)
                                  .arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"))
                                  .arg(Printer->outputFileName()),
                              TMsgButtons::Ok, TMsgIcon::Information);
    return pages;
}

bool TReportDisplay::PrinterSetup() { return Services().PrinterSetup(FOwner, *Printer); }

TFindDialog& TReportDisplay::FindDialog() {
    // Created at the first use and then kept, so the text and options last from one search to the
    // next and the signal is connected only once.
    if (!FFindDialog) {
        FFindDialog = new TFindDialog(FOwner);
        connect(FFindDialog, &TFindDialog::Find, this, Guarded([this] { FindDialogFind(); }));
    }
    return *FFindDialog;
}

}  // namespace vordin
