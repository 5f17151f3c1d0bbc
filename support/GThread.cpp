#include "support/GThread.h"

#include <new>
#include <system_error>

#include "platform/VordinError.h"
#include "support/GErrors.h"

namespace vordin {

std::atomic<bool> StopRequested{false};

void CheckStopRequested() {
    if (StopRequested.exchange(false)) throw ECancelled();
}

TSimpleThread::TSimpleThread(TThreadProc proc, bool createSuspended) : Proc(std::move(proc)) {
    if (!createSuspended) Start();
}

TSimpleThread::~TSimpleThread() {
    if (Thread.joinable()) Thread.join();
}

void TSimpleThread::Start() {
    if (Thread.joinable()) throw EVordinError("Thread already started");
    try {
        Thread = std::thread([this] { Execute(); });
    } catch (const std::system_error&) {
        // The system gives no memory for the thread's stack (nor, rarely, another thread).
        throw std::bad_alloc();
    }
}

bool TSimpleThread::Finished() const {
    std::lock_guard guard(Lock);
    return Done;
}

void TSimpleThread::Execute() {
    bool failed = false;
    std::string error;
    try {
        if (Proc) Proc();
    } catch (...) {
        failed = true;
        error = CurrentExceptionText();
    }
    {
        std::lock_guard guard(Lock);
        Done = true;
        Failed = failed;
        Error = std::move(error);
    }
    Ended.notify_all();
}

TWaitResult TSimpleThread::WaitFor(const TMessagePump& pump) {
    TWaitResult result;
    if (!Thread.joinable()) return result;
    if (pump) {
        std::unique_lock lock(Lock);
        while (!Done) {
            lock.unlock();
            if (pump()) result.QuitRequested = true;
            lock.lock();
            Ended.wait_for(lock, WaitPumpInterval, [this] { return Done; });
        }
    }
    Thread.join();
    if (pump && pump()) result.QuitRequested = true;
    result.Failed = Failed;
    result.Error = Error;
    return result;
}

bool IsThreadTerminated(const TSimpleThread* thread) { return thread && thread->TerminatedFlag().load(); }

bool IsThreadTerminated(const std::atomic<bool>* terminated) { return terminated && terminated->load(); }

TWaitThread::TWaitThread(TThreadProc proc) : TSimpleThread(std::move(proc), true) {}

TWaitResult TWaitThread::RunAndWait(const TMessagePump& pump) {
    FAbort = false;
    AbortFlag = &FAbort;
    Start();
    TWaitResult result = WaitFor(pump);
    if (*AbortFlag) throw EAbort();
    return result;
}

TWaitResult RunInWaitThread(TThreadProc proc, const TMessagePump& pump) {
    TWaitThread thread(std::move(proc));
    return thread.RunAndWait(pump);
}

}  // namespace vordin
