// The free functions that run the modal dialogs, and the runners that replace them in tests.
//
// Each free function first asks its runner: when one is set, the runner answers in place of the dialog.
// Otherwise the real dialog is built and shown through ExecDialog, which tests can also replace to
// drive a real dialog without a modal wait. TScopedRunners puts the previous runners back.
#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/WaitCursor.h"

namespace vordin {

class TStringList;
struct TZebAppOptions;
struct TProjectOptions;
struct TMultiProjectOptions;

struct TSelectListArgs {
    std::string Header, Caption, CheckLabel;
    bool ShowBrowse = false, Wide = false, CheckList = false, StayOnTop = false;
    int HelpContext = 0;
};

struct TSelectFilesArgs {
    std::string Header, Caption, Filter, InitialDir;
    bool StayOnTop = false;
    int HelpContext = 0;
    bool NamesOnly = false;
};

struct TAboutBoxArgs {
    std::string AppName, Title;
    QIcon Icon;
    bool StayOnTop = false;
};

struct TDialogRunners {
    // Shows a built dialog modally and returns its result (QDialog::exec when unset).
    std::function<int(QDialog&)> ExecDialog;

    std::function<bool(std::string& list, const TSelectListArgs&)> SelectList;
    std::function<bool(std::string& list, const TSelectFilesArgs&)> SelectFiles;
    std::function<bool(TZebAppOptions&, TProjectOptions&, TMultiProjectOptions&, int& pageIndex, bool projectMode)>
        EditProjectOptions;
    std::function<bool(TZebAppOptions&, int& pageIndex)> EditPreferences;
    std::function<bool(TZebAppOptions&, TProjectOptions&)> RunAnalyzerWizard;
    std::function<void(const TAboutBoxArgs&)> ShowAboutBox;
    std::function<bool(int kind, std::int64_t& mask, const TProjectOptions&, bool stayOnTop)> SelectSections;
    std::function<bool(TStringList& prefixes, bool stayOnTop)> EditPrefixes;
    std::function<bool(TStringList& checks, bool stayOnTop, int mode)> EditPropertyChecks;
};

TDialogRunners& DialogRunners();

// Shows dialog modally through the runner or QDialog::exec; StayOnTop is set on it before.
int ExecDialog(QDialog& dialog, bool stayOnTop);

// The frame of a free function: builds Dialog(args...) under the hourglass, shows it through
// ExecDialog, and on OK hands it to onOk (which copies its records back) and returns true.
template <class Dialog, class OnOk, class... A>
bool RunDialog(bool stayOnTop, OnOk&& onOk, A&&... args) {
    std::unique_ptr<Dialog> dialog;
    {
        TWaitCursor wait;
        dialog = std::make_unique<Dialog>(std::forward<A>(args)...);
    }
    if (ExecDialog(*dialog, stayOnTop) != QDialog::Accepted) return false;
    onOk(*dialog);
    return true;
}

class TScopedRunners {
public:
    TScopedRunners();
    ~TScopedRunners();
    TScopedRunners(const TScopedRunners&) = delete;
    TScopedRunners& operator=(const TScopedRunners&) = delete;

private:
    TDialogRunners saved_;
};

// The list editors (BSelDlg, BSelFile). True and the edited list on OK; list unchanged otherwise.
bool SelectList(std::string& list, const std::string& header, const std::string& caption,
                const std::string& checkLabel, bool showBrowse, bool wide, bool checkList, bool stayOnTop,
                int helpContext);
bool SelectFiles(std::string& list, const std::string& header, const std::string& caption,
                 const std::string& filter, const std::string& initialDir, bool stayOnTop, int helpContext,
                 bool namesOnly);
// The about box (BAbout).
void ShowAboutBox(const std::string& appName, const std::string& title, const QIcon& icon, bool stayOnTop);

// Dialogs of the windows still to come; each is defined in its dialog's unit and asks its runner first.
bool EditProjectOptions(TZebAppOptions& appOptions, TProjectOptions& projectOptions,
                        TMultiProjectOptions& multiOptions, int& pageIndex, bool projectMode);
bool EditPreferences(TZebAppOptions& appOptions, int& pageIndex);
bool RunAnalyzerWizard(TZebAppOptions& appOptions, TProjectOptions& projectOptions);
bool SelectSections(int kind, std::int64_t& mask, const TProjectOptions& projectOptions, bool stayOnTop);
bool EditPrefixes(TStringList& prefixes, bool stayOnTop);
bool EditPropertyChecks(TStringList& checks, bool stayOnTop, int mode);

}  // namespace vordin
