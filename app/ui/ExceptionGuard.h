// Nothing lets an exception reach Qt's event loop: slots, event handlers, timers and queued calls run
// their work through Guard, which shows the exception in a box and lets the program go on: an ordinary
// condition in the program's warning box, anything else in the "Application Error" box.
#pragma once

#include <concepts>
#include <exception>
#include <functional>
#include <utility>

class QObject;
class QString;
class QWidget;

namespace vordin {

inline constexpr const char* ApplicationErrorCaption = "Application Error";
// The caption of the boxes that tell of ordinary conditions, the program's name.
inline constexpr const char* ProgramCaption = "VORDIN";

// An ordinary condition that the user can meet, not a fault of the program: a file that cannot be
// opened, read or written, a stored value that cannot be read, no printer (EOwnHandledError, EFileError,
// EConvertError).
bool IsUserCondition(const std::exception& error);
// In a catch block: a condition and anything that is not one of the system's errors are rethrown as they
// are; any other of the system's errors becomes a condition with its message (EOwnHandledError).
[[noreturn]] void RethrowAsUserCondition();

// The box of an ordinary condition: captioned with the program's name, warning icon.
void ShowUserCondition(QWidget* owner, const QString& text, bool foreground = false);

// Shows an ordinary condition in the program's warning box (in the foreground), anything else in the
// "Application Error" box (error icon, in the foreground), range errors included. Never throws.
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
