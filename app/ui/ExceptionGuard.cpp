#include "app/ui/ExceptionGuard.h"

#include <QMetaObject>
#include <QTimer>

#include "app/ui/QtText.h"
#include "app/ui/UiServices.h"
#include "platform/ConstExpr.h"

namespace vordin {

void HandleApplicationException(std::exception_ptr error) noexcept {
    try {
        QString text;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            text = ToQ(e.what());
        } catch (...) {
            text = QStringLiteral("Unknown exception");
        }
        Services().MessageBox(nullptr, ApplicationErrorCaption, text, TMsgButtons::Ok, TMsgIcon::Error, true);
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
