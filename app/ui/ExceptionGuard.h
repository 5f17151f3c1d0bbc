// Nothing lets an exception reach Qt's event loop: slots, event handlers, timers and queued calls run
// their work through Guard, which shows the "Application Error" box and lets the program go on.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

class QObject;

namespace vordin {

inline constexpr const char* ApplicationErrorCaption = "Application Error";

// Shows the exception in the "Application Error" box (error icon, in the foreground), range errors
// included. Never throws.
void HandleApplicationException(std::exception_ptr error) noexcept;

template <class F>
void Guard(F&& work) noexcept {
    try {
        std::forward<F>(work)();
    } catch (...) {
        HandleApplicationException(std::current_exception());
    }
}

// A slot that runs its work through Guard: connect(button, &QPushButton::clicked, this, Guarded(...)).
// It takes only the signal arguments the work accepts, so Qt can connect it to longer signals.
template <class F>
struct TGuarded {
    F Work;
    template <class... A>
        requires std::invocable<F&, A...>
    void operator()(A&&... args) {
        Guard([&] { Work(std::forward<A>(args)...); });
    }
};

template <class F>
TGuarded<F> Guarded(F work) {
    return {std::move(work)};
}

// A single-shot timer and a queued call on context's thread, both guarded; nothing runs once context
// is gone.
void GuardedSingleShot(int milliseconds, QObject* context, std::function<void()> work);
void GuardedQueued(QObject* context, std::function<void()> work);

}  // namespace vordin
