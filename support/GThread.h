// Worker threads, the wait that keeps the GUI thread alive, and the process-wide stop flag.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vordin {

// Set by the Stop action, cleared by the Run action and by CheckStopRequested.
extern std::atomic<bool> StopRequested;

// When a stop was requested: clears the flag and raises ECancelled.
void CheckStopRequested();

using TThreadProc = std::function<void()>;

// Called over and over by a waiting thread to serve its own work (the GUI passes one that processes
// its pending events). Returns true when it met a request to quit the program.
using TMessagePump = std::function<bool()>;

// How long a waiting thread sleeps between two calls of its pump when the worker does not end.
inline constexpr std::chrono::milliseconds WaitPumpInterval{10};

struct TWaitResult {
    // The pump reported a quit request during the wait; the caller must pass it on.
    bool QuitRequested = false;
    // An exception left the procedure; Error holds its message.
    bool Failed = false;
    std::string Error;
};

// Runs one procedure on a thread of its own. No exception leaves the thread: one that escapes the
// procedure ends it and is kept as Failed and Error (memory that ran out as "Out of memory"). The
// destructor waits for the thread to end.
class TSimpleThread {
public:
    TSimpleThread(TThreadProc proc, bool createSuspended);
    TSimpleThread(const TSimpleThread&) = delete;
    TSimpleThread& operator=(const TSimpleThread&) = delete;
    virtual ~TSimpleThread();

    // Starts a thread created suspended; only once. Raises std::bad_alloc when the system cannot start
    // one (no memory for its stack).
    void Start();
    bool Finished() const;
    // Asks the thread to stop; the procedure decides when it looks (IsThreadTerminated).
    void Terminate() { Terminated = true; }
    // Set by Terminate; reports that run on the thread are handed this flag.
    const std::atomic<bool>& TerminatedFlag() const { return Terminated; }

protected:
    // Waits until the started thread has ended, calling pump (when set) meanwhile and once more
    // after the end, so that everything posted by the procedure is served before the return.
    TWaitResult WaitFor(const TMessagePump& pump);

private:
    void Execute();

    TThreadProc Proc;
    std::thread Thread;
    mutable std::mutex Lock;
    std::condition_variable Ended;
    bool Done = false;
    bool Failed = false;
    std::string Error;
    std::atomic<bool> Terminated{false};
};

// True when someone asked the thread to stop; false for no thread.
bool IsThreadTerminated(const TSimpleThread* thread);
// The same test on a thread's terminated flag (TSimpleThread::TerminatedFlag); false for none.
bool IsThreadTerminated(const std::atomic<bool>* terminated);

// A thread that its starter waits for.
class TWaitThread : public TSimpleThread {
public:
    explicit TWaitThread(TThreadProc proc);
    // Starts the thread and returns when it has ended; an empty pump waits without serving anything.
    // Raises EAbort when the flag that AbortFlag points to was set meanwhile.
    TWaitResult RunAndWait(const TMessagePump& pump);

    // Null until RunAndWait points it at a flag of its own, cleared before the thread starts; whoever
    // sets that flag makes RunAndWait end with EAbort once the thread has ended.
    std::atomic<bool>* AbortFlag = nullptr;

private:
    std::atomic<bool> FAbort{false};
};

// Runs proc on a new TWaitThread while the calling thread waits and keeps calling pump.
TWaitResult RunInWaitThread(TThreadProc proc, const TMessagePump& pump);

}  // namespace vordin
