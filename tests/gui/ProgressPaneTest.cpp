/*
 * Follows progress figures and status texts from the posting side to the screen. CountersToRedraw
 * decides which of two rectangles a change touches, the pane marks them, and TQtShellMessages
 * passes on what is posted through the event loop, so the tests pump events before they look. The
 * two counters and the registered receiver are global, which is why the fixture puts them back
 * after each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "GuiTestUtil.h"
#include "app/PAnaProg.h"
#include "support/GThread.h"

namespace vordin {
namespace {

using test::GuiTest;

// Records the rectangles an update marks.
class TRecordingPane : public TFastStatusPane {
public:
    std::vector<QRect> Marked;
    // Hands out the list and leaves it empty, so each check sees just the rectangles marked since
    // the previous one.
    std::vector<QRect> Take() { return std::exchange(Marked, {}); }

protected:
    void MarkForRedraw(const QRect& rect) override {
        Marked.push_back(rect);
        // Passing the call on keeps the real repaint working, which the image comparison needs.
        TFastStatusPane::MarkForRedraw(rect);
    }
};

TEST(ProgressCounters, WhichRectanglesARedrawMarks) {
    struct Row {
        std::int32_t current, total, lastBefore;
        bool force;
        TCounterRedraw redraw;
        std::int32_t lastAfter;
    };
    // The first flag is the current line, the second the total. The total is redrawn when it
    // differs from the last one or when forced: 40 after 40 leaves it alone, 41 after 40 redraws
    // it and is remembered. A total of 0 redraws both but keeps the old memory, so 7 stays 7.
    for (const Row& r : {Row{0, 0, 7, false, {true, true}, 7}, Row{0, 40, 40, false, {true, false}, 40},
                         Row{0, 40, 30, false, {true, true}, 40}, Row{12, 40, 40, false, {true, false}, 40},
                         Row{12, 40, 40, true, {true, true}, 40}, Row{12, 41, 40, false, {true, true}, 41}}) {
        std::int32_t last = r.lastBefore;
        EXPECT_EQ(CountersToRedraw(r.current, r.total, last, r.force), r.redraw) << r.current << " " << r.total;
        EXPECT_EQ(last, r.lastAfter);
    }
}

class ProgressPaneTest : public GuiTest {
protected:
    ~ProgressPaneTest() override {
        // The receiver is a local of the test body and is gone by now, so the global pointer must
        // not outlast it; counts left over would show up in the next test.
        SetShellMessages(nullptr);
        ProgressCurrentLine = 0;
        ProgressTotalLines = 0;
    }
    QImage Digits(TFastStatusPane& p, const QRect& rect) {
        // repaint() draws at once instead of waiting for the event loop, so the pane has taken in
        // the new counter before the picture is made.
        p.repaint();
        return p.grab(rect).toImage();
    }
    TRecordingPane pane;
};

TEST_F(ProgressPaneTest, CountersMarkTheirRectanglesAndRedrawOnACleanBackground) {
    const std::vector<QRect> both{CurrentLineRect, TotalLinesRect}, line{CurrentLineRect};
    ProgressTotalLines = 99;
    pane.ResetCounters();
    EXPECT_EQ(pane.Take(), both);
    EXPECT_EQ(ProgressTotalLines.load(), 0);

    TQtShellMessages messages;
    messages.Pane = &pane;
    // The second argument is added to the total. Here the total goes from 0 to 1234 and both
    // rectangles are marked; the next call adds 0, so the current line alone is.
    messages.progress(1234, 1234);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !pane.Marked.empty(); }));
    EXPECT_EQ(pane.Take(), both);
    messages.progress(1235, 0);
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !pane.Marked.empty(); }));
    EXPECT_EQ(pane.Take(), line);
    pane.UpdateCounters(true);
    EXPECT_EQ(pane.Take(), both);

    // "7" after "1234" shows as a lone 7, as on a pane that never showed more.
    pane.show();
    ProgressCurrentLine = 1234;
    Digits(pane, CurrentLineRect);
    ProgressCurrentLine = 7;
    const QImage after = Digits(pane, CurrentLineRect);
    TFastStatusPane fresh;
    fresh.show();
    EXPECT_EQ(after, Digits(fresh, CurrentLineRect));
    ProgressCurrentLine = 1234;
    ProgressTotalLines = 56789;
    test::SaveScreenshot(pane);
}

TEST_F(ProgressPaneTest, StatusTextsArriveInOrderBeforeTheWaitReturns) {
    TQtShellMessages messages;
    std::vector<std::string> shown;
    messages.OnStatus = [&](const std::string& a, const std::string& b) { shown.push_back(a + b); };
    // The Post functions take no receiver, so it has to be registered before the work starts.
    SetShellMessages(&messages);
    constexpr int Count = 300;
    const TWaitResult result = RunInWaitThread(
        [] {
            for (int i = 0; i < Count; ++i) {
                PostStatusText("Parsing main module: ", "U" + std::to_string(i));
                PostProgress(i, 1);
            }
            PostStatusText("Done building", "");
        },
        [] {
            QApplication::processEvents();
            return false;
        });
    EXPECT_FALSE(result.Failed);
    // 300 texts and the closing one make 301, none merged or dropped. Nothing pumps events between
    // the wait and this check, so late deliveries would be missed here.
    ASSERT_EQ(shown.size(), static_cast<std::size_t>(Count + 1));
    for (int i = 0; i < Count; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], "Parsing main module: U" + std::to_string(i));
    EXPECT_EQ(shown.back(), "Done building");
    // Each of the 300 posts adds 1 to the total, while the current line is simply the last value
    // posted, 299.
    EXPECT_EQ(ProgressTotalLines.load(), Count);
    EXPECT_EQ(ProgressCurrentLine.load(), Count - 1);

    // Texts are cut at 255 bytes also when the receiver is called directly.
    shown.clear();
    // The limit holds for each text on its own: 300 and 256 bytes both shrink to 255, giving 510
    // together.
    messages.status(std::string(300, 'a'), std::string(256, 'b'));
    ASSERT_TRUE(test::ProcessEventsUntil([&] { return !shown.empty(); }));
    EXPECT_EQ(shown[0], std::string(255, 'a') + std::string(255, 'b'));

    // Joined without a separator of their own, after what was queued before.
    QLabel status;
    shown.clear();
    messages.OnStatus = [&](const std::string& a, const std::string& b) { ShowStatusText(status, a, b); };
    messages.status("Parsing main module: ", "Main.dpr");
    EXPECT_TRUE(test::ProcessEventsUntil([&] { return status.text() == "Parsing main module: Main.dpr"; }));
    messages.status("Parsing main module: ", "Main.dpr");
    ShowStatusText(status, "Done building", "");
    EXPECT_EQ(status.text(), "Done building");
}

}  // namespace
}  // namespace vordin
