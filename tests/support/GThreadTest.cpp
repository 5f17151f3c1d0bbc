#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>

#include "platform/ShellMessages.h"
#include "support/GErrors.h"
#include "support/GThread.h"

using namespace vordin;

namespace {

// Installs a queued receiver for the length of a test, with the counters at zero.
struct ShellFixture {
    TRecordingShellMessages Shell;
    ShellFixture() {
        ProgressCurrentLine = 0;
        ProgressTotalLines = 0;
        ParsedLines = 0;
        StopRequested = false;
        SetShellMessages(&Shell);
    }
    ~ShellFixture() { SetShellMessages(nullptr); }
    // The waiting side: delivers what the worker posted.
    TMessagePump Pump() {
        return [this] {
            Shell.Deliver();
            return false;
        };
    }
};

// Waits (bounded) until flag is set by the other thread.
bool AwaitFlag(const std::atomic<bool>& flag) {
    for (int i = 0; i < 5000 && !flag; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return flag;
}

}  // namespace

TEST(WaitThread, PumpsWhileTheWorkerRunsAndDeliversInOrder) {
    ShellFixture f;
    std::atomic<bool> firstDelivered{false};
    std::thread::id workerId;
    TMessagePump pump = [&] {
        f.Shell.Deliver();
        if (!f.Shell.Received.empty()) firstDelivered = true;
        return false;
    };
    TWaitResult r = RunInWaitThread(
        [&] {
            workerId = std::this_thread::get_id();
            PostStatusText("Loading ", "a.pas");
            // Goes on only when the waiting thread has served the first report: it pumps during the wait.
            ASSERT_TRUE(AwaitFlag(firstDelivered));
            for (int i = 1; i <= 50; ++i) PostProgress(i * 10, 10);
            PostStatusText("Parsing unit interface: ", "a.pas");
            PostProgress(0, 0);
        },
        pump);
    EXPECT_FALSE(r.Failed);
    EXPECT_FALSE(r.QuitRequested);
    EXPECT_NE(workerId, std::this_thread::get_id());
    // Everything posted is delivered by the time the wait returns.
    ASSERT_EQ(f.Shell.Received.size(), 53u);
    EXPECT_TRUE(f.Shell.Received[0].IsStatus);
    EXPECT_EQ(f.Shell.Received[0].Text1 + f.Shell.Received[0].Text2, "Loading a.pas");
    for (int i = 1; i <= 50; ++i) {
        EXPECT_FALSE(f.Shell.Received[static_cast<std::size_t>(i)].IsStatus);
        EXPECT_EQ(f.Shell.Received[static_cast<std::size_t>(i)].Current, i * 10);
    }
    EXPECT_EQ(f.Shell.Received[51].Text1, "Parsing unit interface: ");
    EXPECT_EQ(ProgressTotalLines, 500);
    EXPECT_EQ(ProgressCurrentLine, 0);
    EXPECT_EQ(ParsedLines, 500);
}

TEST(WaitThread, StopRequestEndsTheRunWithCancelledByUser) {
    ShellFixture f;
    std::string errorText;
    int reports = 0;
    bool stopClicked = false;
    TMessagePump pump = [&] {
        // The Stop action, clicked once while waiting (the last pump after the run still delivers).
        if (f.Shell.Deliver() > 0 && !stopClicked) {
            stopClicked = true;
            StopRequested = true;
        }
        return false;
    };
    TWaitResult r = RunInWaitThread(
        [&] {
            try {
                for (;;) {
                    CheckStopRequested();
                    PostStatusText("Parsing ", "unit");
                    ++reports;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            } catch (const std::exception& e) {
                errorText = e.what();
            }
        },
        pump);
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(errorText, "Cancelled by user");
    EXPECT_GE(reports, 1);
    EXPECT_FALSE(StopRequested);
    // The flag is clear again, so the next run starts normally.
    EXPECT_NO_THROW(CheckStopRequested());
}

TEST(WaitThread, EscapingExceptionIsKeptNotRaised) {
    StopRequested = true;
    TWaitResult r = RunInWaitThread([] { CheckStopRequested(); }, [] { return false; });
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Error, "Cancelled by user");
    EXPECT_FALSE(StopRequested);

    r = RunInWaitThread([] { throw EOwnHandledError("Cannot find C:\\x.dpr"); }, {});
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Error, "Cannot find C:\\x.dpr");

    r = RunInWaitThread([] { throw 42; }, [] { return false; });
    EXPECT_TRUE(r.Failed);
    EXPECT_FALSE(r.Error.empty());

    r = RunInWaitThread([] { throw std::bad_alloc(); }, {});
    EXPECT_TRUE(r.Failed);
    EXPECT_EQ(r.Error, "Out of memory");

    r = RunInWaitThread([] {}, [] { return false; });
    EXPECT_FALSE(r.Failed);
    EXPECT_EQ(r.Error, "");
}

TEST(WaitThread, QuitDuringTheWaitIsPassedOnAfterTheWorkerEnds) {
    std::atomic<bool> quitSeen{false};
    std::atomic<bool> workerDone{false};
    int calls = 0;
    TWaitResult r = RunInWaitThread(
        [&] {
            ASSERT_TRUE(AwaitFlag(quitSeen));
            workerDone = true;
        },
        [&] {
            ++calls;
            if (calls == 1) {
                quitSeen = true;
                return true;
            }
            return false;
        });
    EXPECT_TRUE(r.QuitRequested);
    EXPECT_TRUE(workerDone);
    EXPECT_FALSE(r.Failed);
}

TEST(SimpleThread, RunsAtOnceOrWhenStarted) {
    std::atomic<int> runs{0};
    {
        TSimpleThread t([&] { ++runs; }, false);
    }  // the destructor waits for the end
    EXPECT_EQ(runs, 1);
    TSimpleThread suspended([&] { ++runs; }, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(suspended.Finished());
    suspended.Start();
    EXPECT_THROW(suspended.Start(), EVordinError);
}

TEST(OwnErrors, MessagesAndRoot) {
    EXPECT_STREQ(ECancelled().what(), "Cancelled by user");
    EXPECT_STREQ(EIncludeBroken().what(), "");
    try {
        throw EOwnHandledError("Owner type missing");
    } catch (const EVordinError& e) {
        EXPECT_STREQ(e.what(), "Owner type missing");
    }
}

TEST(WaitThread, AbortFlagSetDuringTheRunEndsTheWaitWithEAbort) {
    // The flag belongs to the run: null before, cleared at the start, tested after the thread ended.
    TWaitThread quiet([] {});
    EXPECT_EQ(quiet.AbortFlag, nullptr);
    EXPECT_FALSE(quiet.RunAndWait({}).Failed);
    ASSERT_NE(quiet.AbortFlag, nullptr);
    EXPECT_FALSE(*quiet.AbortFlag);

    std::atomic<bool> ended{false};
    TWaitThread* self = nullptr;
    TWaitThread aborting([&] {
        *self->AbortFlag = true;
        ended = true;
    });
    self = &aborting;
    EXPECT_THROW(aborting.RunAndWait({}), EAbort);
    EXPECT_TRUE(ended);  // the wait ended with the thread, not before
}

TEST(WaitThread, TerminateIsSeenByTheThreadThroughIsThreadTerminated) {
    EXPECT_FALSE(IsThreadTerminated(static_cast<const TSimpleThread*>(nullptr)));
    EXPECT_FALSE(IsThreadTerminated(static_cast<const std::atomic<bool>*>(nullptr)));
    TWaitThread* self = nullptr;
    int rounds = 0;
    TWaitThread worker([&] {
        while (!IsThreadTerminated(self) && rounds < 100000) {
            ++rounds;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    self = &worker;
    EXPECT_FALSE(IsThreadTerminated(&worker));
    // The waiting side asks the worker to stop from its pump.
    const TWaitResult r = worker.RunAndWait([&] {
        worker.Terminate();
        return false;
    });
    EXPECT_FALSE(r.Failed);
    EXPECT_LT(rounds, 100000);
    EXPECT_TRUE(IsThreadTerminated(&worker));
    EXPECT_TRUE(IsThreadTerminated(&worker.TerminatedFlag()));
}
