/*
 * Sorts exceptions into ordinary conditions and faults and puts either in a message box. Work
 * started by a timer or a queued call runs inside Guard, whose catch hands the exception to
 * HandleApplicationException; that function asks IsUserCondition which box to use and shows it
 * through Services(). RethrowAsUserCondition acts earlier on the path, in a catch block, and
 * changes the exception's type so that the later test finds a condition.
 */
#include "app/ui/ExceptionGuard.h"

#include <QMetaObject>
#include <QTimer>

#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "platform/ConstExpr.h"
#include "platform/FileIO.h"
#include "support/GErrors.h"

namespace vordin {

bool IsUserCondition(const std::exception& error) {
    return dynamic_cast<const EOwnHandledError*>(&error) || dynamic_cast<const EFileError*>(&error) ||
           dynamic_cast<const EConvertError*>(&error);
}

void RethrowAsUserCondition() {
    try {
        // Raises the exception in flight again so that the handlers below can sort it by type;
        // called with none in flight it would end the program through std::terminate.
        throw;
    } catch (const EVordinError& e) {
        // A bare throw keeps the exception's own type; "throw e" would cut it down to
        // EVordinError.
        if (IsUserCondition(e)) throw;
        throw EOwnHandledError(e.what());
    }
}

void ShowUserCondition(QWidget* owner, const QString& text, bool foreground) {
    Services().MessageBox(owner, ProgramCaption, text, TMsgButtons::Ok, TMsgIcon::Warning, foreground);
}

void HandleApplicationException(std::exception_ptr error) noexcept {
    try {
        QString text;
        bool condition = false;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = ToQ(e.what());
            condition = IsUserCondition(e);
        } catch (...) {
            text = QStringLiteral("Unknown exception");
        }
        if (condition) ShowUserCondition(nullptr, text, true);
        else Services().MessageBox(nullptr, ApplicationErrorCaption, text, TMsgButtons::Ok, TMsgIcon::Error, true);
    } catch (...) {
        // The box itself failed: nothing more can be shown.
    }
}

void GuardedSingleShot(int milliseconds, QObject* context, std::function<void()> work) {
    QTimer::singleShot(milliseconds, context, [work = std::move(work)] { Guard(work); });
}

void GuardedQueued(QObject* context, std::function<void()> work) {
    QMetaObject::invokeMethod(context, [work = std::move(work)] { Guard(work); }, Qt::QueuedConnection);
}

}  // namespace vordin
