// The preferences dialog: the per-user settings for start-up, the project folder and saving before a
// run. One page is shown; the hidden controls still load and save their settings.
#pragma once

#include <QDialog>

#include "app/ui/DialogRunners.h"
#include "app/ui/RadioGroup.h"
#include "settings/ZAppOpt.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace vordin {

// The code that, typed into the project-folder edit, raises "TEST" when the edit is left.
inline constexpr const char* PreferencesTestCode = "qx4073618295";

class TPreferencesDialog : public QDialog {
public:
    TPreferencesDialog(const TZebAppOptions& appOptions, int pageIndex, QWidget* parent = nullptr);

    // The controls written back into the copy, then the copy.
    TZebAppOptions GetOptions();
    int PageIndex() const;
    int HelpContext() const;
    bool Shown() const { return FShown; }

    QTabWidget* PageControl;
    QWidget* tsGeneral;
    QWidget* tsSourceCode;
    // General page.
    QGroupBox* gbStartup;
    QCheckBox* chkLoadProject;
    QCheckBox* chkShowWizard;
    QGroupBox* gbProjectLocation;
    QLabel* lblProjectDir;
    QLineEdit* txtProjectDir;
    QPushButton* CmdSelFolderDir;
    QCheckBox* chkSuggestMainFileFolder;
    QGroupBox* gbAnalyzing;
    QCheckBox* chkAutoSave;
    QLabel* lblNumReportThreads;
    QSpinBox* txtNumReportThreads;
    TRadioGroup* rbReportListDisplay;
    QCheckBox* chkInformNewVersions;
    QGroupBox* gbMiscellaneous;
    QLabel* lblSubprogramDisplay;
    QLineEdit* txtSubprogramDisplay;
    QCheckBox* chkShowImplLineNumber;
    // Source code page.
    TRadioGroup* rgSourceViewMode;
    QButtonGroup* SourceViewModeItems;  // rgSourceViewMode's buttons
    QGroupBox* gbSourceViewer;
    QCheckBox* chkBufferedViewer;
    QCheckBox* chkShowLineNumbers;
    QLabel* lblTabExpand;
    QSpinBox* txtTabExpand;
    QGroupBox* gbExternalCommand;
    QLabel* lblExternalPath;
    QLineEdit* txtExternalPath;
    QLabel* lblExternalCommand;
    QLineEdit* txtExternalCommand;
    // Buttons.
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OptionsToControls();
    void ControlsToOptions();
    void UpdateSourceViewControls();
    void PageControlChange();
    void CmdSelFolderDirClick();
    void chkLoadProjectClick();
    void chkShowWizardClick();
    void ChangeAction();
    void txtProjectDirExit();

    TZebAppOptions FAppOptions;
    bool FShown = false;
};

}  // namespace vordin
