#include "app/ui/WaitCursor.h"

#include <QApplication>
#include <QCursor>

namespace vordin {

TWaitCursor::TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

TWaitCursor::~TWaitCursor() { Release(); }

void TWaitCursor::Release() {
    if (!active_) return;
    active_ = false;
    QApplication::restoreOverrideCursor();
}

}  // namespace vordin
