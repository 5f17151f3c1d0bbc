// The progress pane of the status bar (the current line and the total of lines processed) and the
// receiver that brings the engine's status texts and progress to the GUI thread.
#pragma once

#include <QObject>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ShellMessages.h"

class QLabel;

namespace vordin {

// Where the two numbers are drawn, in the pane's coordinates: (34, 4)-(74, 16) and (106, 4)-(156, 16).
inline constexpr QRect CurrentLineRect{34, 4, 40, 12};
inline constexpr QRect TotalLinesRect{106, 4, 50, 12};
inline constexpr const char* ProgressPaneCaption = " Line:               Total:   ";

// Which of the two rectangles an update of the counters redraws.
struct TCounterRedraw {
    bool CurrentLine = false;
    bool Total = false;
    bool operator==(const TCounterRedraw&) const = default;
};

// The current line always; the total when forced, when it changed since lastDrawnTotal (which then
// takes it), or when both counters are 0 (lastDrawnTotal kept).
TCounterRedraw CountersToRedraw(std::int32_t current, std::int32_t total, std::int32_t& lastDrawnTotal, bool force);

// The pane: its caption, and the counters ProgressCurrentLine and ProgressTotalLines behind "Line:"
// and "Total:", each drawn on a cleared rectangle.
class TFastStatusPane : public QWidget {
    Q_OBJECT
public:
    explicit TFastStatusPane(QWidget* parent = nullptr);

    // Marks the rectangles CountersToRedraw names for drawing.
    void UpdateCounters(bool force);
    // Both counters and the last drawn total := 0, then a forced update.
    void ResetCounters();
    std::int32_t LastDrawnTotal() const { return FLastDrawnTotal; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Schedules a redraw of rect.
    virtual void MarkForRedraw(const QRect& rect);

private:
    std::int32_t FLastDrawnTotal = 0;
};

// The engine's receiver: both reports are queued to the GUI thread in the order they were made, so they
// are handled there while the GUI thread waits for the worker (its pump processes events) or later.
class TQtShellMessages : public QObject, public IShellMessages {
    Q_OBJECT
public:
    explicit TQtShellMessages(QObject* parent = nullptr);

    // Called on the worker.
    void status(const std::string& text1, const std::string& text2) override;
    void progress(std::int32_t current, std::int32_t add) override;

    // On the GUI thread: the two texts (each at most MaxStatusTextLength bytes).
    std::function<void(const std::string& text1, const std::string& text2)> OnStatus;
    // On the GUI thread after the counters took a progress report; null for none.
    TFastStatusPane* Pane = nullptr;
};

// After the queued events, the status pane shows text1 followed by text2, drawn at once.
void ShowStatusText(QLabel& statusPane, const std::string& text1, const std::string& text2);

}  // namespace vordin
