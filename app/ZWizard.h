// The analyzer wizard: the main file, the target compiler and the search settings of a first analysis,
// on four pages. Finish hands back both records; any other end only the "show at startup" choice.
#pragma once

#include <QWizard>
#include <QWizardPage>

#include "app/ui/DialogRunners.h"
#include "settings/ZAppOpt.h"
#include "settings/ZCodOpt.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vordin {

// A page whose Next or Finish needs a non-empty main-file text (nothing else is checked).
class TMainFileGatedPage : public QWizardPage {
public:
    bool isComplete() const override;

    const QLineEdit* Path = nullptr;
};

class TAnalyzerWizardDialog : public QWizard {
public:
    enum PageId { WelcomePage, SelectedFilesPage, CompilerPage, PathsPage };

    TAnalyzerWizardDialog(const TZebAppOptions& appOptions, const TProjectOptions& projectOptions,
                          QWidget* parent = nullptr);

    // The controls into the copies (Finish).
    void ControlsToOptions();
    const TZebAppOptions& AppOptions() const { return FAppOptions; }
    const TProjectOptions& ProjectOptions() const { return FProjectOptions; }

    QWizardPage* pgWelcome;
    QLabel* lblWelcomeSubTitle;
    QLabel* lblContinue;
    QCheckBox* chkShowWizard;

    TMainFileGatedPage* pgSelectedFiles;
    QLabel* lblPath;
    QLineEdit* txtPath;
    QPushButton* CmdSelectPath;

    QWizardPage* pgCompiler;
    QGroupBox* gbCompiler;
    QButtonGroup* CompilerItems;

    TMainFileGatedPage* pgPaths;
    QCheckBox* chkBreakOnMissingInc;
    QCheckBox* chkProjSettings;
    QLabel* lblSearchDirs;
    QLineEdit* txtSearchDirs;
    QPushButton* CmdSelSearchDirs;
    QCheckBox* chkDelphiLibPath;
    QCheckBox* chkDelphiBrowsingPath;
    QLabel* lblUnitAliases;
    QLineEdit* txtUnitAliases;
    QPushButton* CmdSelUnitAliases;
    QLabel* lblCondDefines;
    QLineEdit* txtCondDefines;
    QPushButton* CmdSelCondDefines;
    QLabel* lblIfExpression;
    QLineEdit* txtIFExpressions;
    QPushButton* cmdSelIFExpressions;
    QLabel* lblIdExcludeDirs;
    QLineEdit* txtIdExcludeDirs;
    QPushButton* cmdSelIdExcludeDirs;

private:
    void BuildWelcomePage();
    void BuildSelectedFilesPage();
    void BuildCompilerPage();
    void BuildPathsPage();
    void OptionsToControls();
    void CompilerChanged(int target);
    void txtPathChange();
    void CmdSelectPathClick();
    void SelectListInto(QLineEdit* edit, const char* header, const char* caption, bool browse, bool wide);

    TZebAppOptions FAppOptions;
    TProjectOptions FProjectOptions;
};

}  // namespace vordin
