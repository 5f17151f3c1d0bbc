/*
 * Holds the one shared set of dialog runners and shows modal dialogs through it.
 */
#include "app/ui/DialogRunners.h"

#include <QDialog>

namespace vordin {

TDialogRunners& DialogRunners() {
    static TDialogRunners runners;
    return runners;
}

int ExecDialog(QDialog& dialog, bool stayOnTop) {
    if (stayOnTop) dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (const auto& exec = DialogRunners().ExecDialog) return exec(dialog);
    return dialog.exec();
}

TScopedRunners::TScopedRunners() : saved_(DialogRunners()) {}

// Overwrites whatever was set meanwhile, so nested scopes must end in reverse order.
TScopedRunners::~TScopedRunners() { DialogRunners() = saved_; }

}  // namespace vordin
