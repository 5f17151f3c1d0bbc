/*
 * Carries status and progress reports from a worker to the GUI and paints the progress counters.
 * TQtShellMessages queues a report to its own thread; there a progress report first goes into the
 * shared counters ProgressCurrentLine and ProgressTotalLines, then the pane is asked to refresh.
 * The pane marks the rectangles that CountersToRedraw picks, and paintEvent loads the counters
 * again, so it shows their values at paint time. FLastDrawnTotal spares an unchanged total from
 * being marked again.
 */
#include "app/PAnaProg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <charconv>

#include "app/ui/ExceptionGuard.h"
#include "app/ui/QtText.h"

namespace vordin {

namespace {

std::string CutStatusText(const std::string& text) { return text.substr(0, MaxStatusTextLength); }

void DrawNumber(QPainter& painter, const QRect& rect, std::int32_t value) {
    char digits[16];
    // An std::int32_t needs at most 11 characters ("-2147483648"), so 16 suffice and the error
    // code can be ignored. to_chars writes no terminator, hence the explicit length below.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    painter.fillRect(rect, painter.background());
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                     QString::fromLatin1(digits, static_cast<qsizetype>(end - digits)));
}

}  // namespace

TCounterRedraw CountersToRedraw(std::int32_t current, std::int32_t total, std::int32_t& lastDrawnTotal, bool force) {
    TCounterRedraw redraw;
    redraw.CurrentLine = true;
    if (current == 0 && total == 0) {
        redraw.Total = true;
        return redraw;
    }
    // With lastDrawnTotal 500, an unforced total of 500 redraws the current line alone; 600
    // redraws both and becomes the new lastDrawnTotal.
    if (force || total != lastDrawnTotal) {
        redraw.Total = true;
        lastDrawnTotal = total;
    }
    return redraw;
}

TFastStatusPane::TFastStatusPane(QWidget* parent) : QWidget(parent) {
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    setFixedSize(160, 22);
    setAccessibleName(QString::fromLatin1(ProgressPaneCaption));
}

void TFastStatusPane::UpdateCounters(bool force) {
    const TCounterRedraw redraw =
        CountersToRedraw(ProgressCurrentLine.load(), ProgressTotalLines.load(), FLastDrawnTotal, force);
    if (redraw.CurrentLine) MarkForRedraw(CurrentLineRect);
    if (redraw.Total) MarkForRedraw(TotalLinesRect);
}

// The counters are zeroed before the update, so that the paint it schedules finds 0 in both.
void TFastStatusPane::ResetCounters() {
    ProgressCurrentLine.store(0);
    ProgressTotalLines.store(0);
    FLastDrawnTotal = 0;
    UpdateCounters(true);
}

// update() only schedules: Qt merges several marks into one later paintEvent.
void TFastStatusPane::MarkForRedraw(const QRect& rect) { update(rect); }

void TFastStatusPane::paintEvent(QPaintEvent* event) {
    Guard([&] {
        QPainter painter(this);
        painter.setBackground(palette().window());
        painter.fillRect(event->rect(), palette().window());
        painter.setPen(palette().color(QPalette::WindowText));
        // The caption's two words end just before their numbers, whatever the font's blanks measure.
        const int gap = 3;
        painter.drawText(QRect(0, CurrentLineRect.top(), CurrentLineRect.left() - gap, CurrentLineRect.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, QStringLiteral("Line:"));
        // QRect::right() is left + width - 1, here 73. The caption's box therefore starts at 74
        // and is 106 - 73 - 1 - 3 = 29 wide, ending 3 pixels before the total.
        painter.drawText(QRect(CurrentLineRect.right() + 1, TotalLinesRect.top(),
                               TotalLinesRect.left() - CurrentLineRect.right() - 1 - gap, TotalLinesRect.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, QStringLiteral("Total:"));
        // Each number on a cleared rectangle: a shorter number leaves no digits of the longer one.
        DrawNumber(painter, CurrentLineRect, ProgressCurrentLine.load());
        DrawNumber(painter, TotalLinesRect, ProgressTotalLines.load());
    });
}

TQtShellMessages::TQtShellMessages(QObject* parent) : QObject(parent) {}

void TQtShellMessages::status(const std::string& text1, const std::string& text2) {
    // The lambda owns shortened copies, since it runs after this call has returned and the
    // caller's strings may be gone.
    GuardedQueued(this, [this, a = CutStatusText(text1), b = CutStatusText(text2)] {
        if (OnStatus) OnStatus(a, b);
    });
}

void TQtShellMessages::progress(std::int32_t current, std::int32_t add) {
    GuardedQueued(this, [this, current, add] {
        // The counters must change first, because UpdateCounters decides from them what to redraw.
        ApplyProgress(current, add);
        if (Pane) Pane->UpdateCounters(false);
    });
}

void ShowStatusText(QLabel& statusPane, const std::string& text1, const std::string& text2) {
    // Texts queued before this one are shown first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    statusPane.setText(ToQ(text1 + text2));
    // setText alone would leave the drawing to the event loop; repaint draws now, even if the
    // caller goes on to keep this thread busy.
    statusPane.repaint();
}

}  // namespace vordin
