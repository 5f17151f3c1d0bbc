// Helpers of the gui tests: the recording services, screenshots, and event processing.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>
#include <functional>

#include "app/ui/DialogRunners.h"
#include "app/ui/FakeUiServices.h"

namespace vordin::test {

// The fake services and a fresh set of runners for the length of a test.
class GuiTest : public testing::Test {
protected:
    TFakeUiServices fake;
    TScopedServices services{fake};
    TScopedRunners runners;

    // Every file and folder picker that a test opened says what is picked.
    void TearDown() override {
        for (const auto* requests : {&fake.OpenRequests, &fake.SaveRequests})
            for (const TFileDialogArgs& r : *requests) EXPECT_FALSE(r.Title.isEmpty()) << "a file picker without a caption";
        for (const QString& r : fake.FolderRequests) EXPECT_FALSE(r.startsWith(QLatin1Char('|'))) << "a folder picker without a caption";
    }
};

// Saves what widget shows as <build>/screenshots/<platform>/<Suite>.<Test>[-suffix].png, for review.
inline QString SaveScreenshot(QWidget& widget, const QString& suffix = {}) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    const QString folder = QStringLiteral(VORDIN_SCREENSHOT_DIR "/") + QApplication::platformName();
    QDir().mkpath(folder);
    QString name = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info->name());
    if (!suffix.isEmpty()) name += QLatin1Char('-') + suffix;
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
    widget.hide();
    return path;
}

// Processes events until done() holds or the time (ten seconds: a loaded machine is slow) has passed.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace vordin::test
