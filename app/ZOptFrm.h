// The project-properties dialog: main file, report folder and the other General settings, the parser
// options and the compiler switches of a project, edited on copies of the records. The Reports and
// Format pages are built and loaded too; project mode hides them.
#pragma once

#include <QDialog>
#include <QLabel>
#include <cstdint>
#include <functional>
#include <vector>

#include "settings/ZAppOpt.h"
#include "settings/ZCodOpt.h"
#include "settings/ZMuOpt.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace vordin {

class TCompilerSwitchFrame;
class TParserFrame;
class TRadioGroup;

// The pages in order.
enum TOptionPage { opGeneral, opReports, opFormat, opParser, opSwitches, OptionPageCount };
// The help topic of a page; 0 for any other index.
int OptionPageHelpContext(int page);

// Sets the "RefreshReports" flag of new options that are to replace old ones: a refresh still pending
// stays, and any change that shapes the reports asks for one. Call it before the new options are
// installed.
void SetRefreshReports(TProjectOptions& newOptions, const TProjectOptions& oldOptions);

// A caption that runs a click handler (the report labels of the Reports page).
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& caption, QWidget* parent);
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The label's colour: black while the box is unchecked; red with no section selected; blue with fewer
// sections than sectionCount; black otherwise.
void ColorReportLabel(int sectionCount, const QCheckBox& box, QLabel& label, std::int64_t mask);

// One row of the Reports page: the report's check box with its icon and caption, and the
// sub-option check box when the report has one.
struct TReportRowWidgets {
    QCheckBox* Check = nullptr;
    QLabel* Icon = nullptr;
    QLabel* Caption = nullptr;  // a TLinkLabel for the reports with a section picker
    QCheckBox* SubOption = nullptr;
    int Kind = 0;               // the report kind of the section picker; 0 without one
};

class TOptionDialog : public QDialog {
public:
    TOptionDialog(const TZebAppOptions& appOptions, const TProjectOptions& projectOptions,
                  const TMultiProjectOptions& multiOptions, int pageIndex, bool projectMode,
                  QWidget* parent = nullptr);

    TZebAppOptions GetAppOptions() const { return appOptions_; }
    // Reads the controls first.
    TProjectOptions GetProjectOptions();
    TMultiProjectOptions GetMultiProjectOptions() const { return multiOptions_; }
    int ActivePage() const;
    int HelpContext() const;
    // The next (by 1) or previous (by -1) shown page, the focus on its first control: Ctrl+Tab and
    // Ctrl+Shift+Tab wherever the focus is.
    void StepPage(int by);

    void UpdateControls();
    // The row of a report by its selection flag's key ("Uses", "Warnings", ...); nullptr when unknown.
    const TReportRowWidgets* ReportRow(const char* key) const;

    QTabWidget* PageControl;
    QWidget* tsGeneral;
    QWidget* tsReports;
    QWidget* tsFormat;
    QWidget* tsParser;
    QWidget* tsSwitches;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
    QPushButton* CmdHelp;

    // General page.
    QLabel* lblMainPath;
    QLineEdit* txtMainPath;
    QPushButton* CmdSelMainPath;
    TRadioGroup* rbSelectedFiles;
    QLabel* lblReportDir;
    QLineEdit* txtReportDir;
    QPushButton* CmdSelReportDir;
    QCheckBox* chkKeepBackup;
    QFrame* Bevel;
    QCheckBox* chkUsesReportWarningsOnly;
    std::vector<QCheckBox*> ShowBoxes;  // "Show constants" .. "Show local identifiers"
    TRadioGroup* gbSortMode;
    QWidget* gbSuppressLines;
    QCheckBox* chkSuppressedLines;
    QLabel* lblSuppressedLineMarker;
    QLineEdit* txtSuppressedLineMarker;

    // Parser and Switches pages.
    TParserFrame* ParserFrame;
    TCompilerSwitchFrame* CompilerSwitchFrame;
    QPushButton* CmdSwitchDefaults;

    // Reports page.
    std::vector<TReportRowWidgets> ReportRows;
    QSpinBox* spnLenIdentifiers;
    QSpinBox* spnMaxRatedItems;
    QComboBox* cbComplexitySortMode;
    QLabel* lblLenIdentifiers;
    QLabel* lblMaxRatedItems;
    QLabel* lblComplexitySortMode;
    QPushButton* CmdSelPrefixes;
    QPushButton* CmdSelProps;
    QPushButton* CmdSelMissingProps;
    QPushButton* CmdSelStrings;
    QPushButton* CmdSelHelpFile;
    QPushButton* CmdSelMapFile;
    QPushButton* CmdDefaultReports;
    QPushButton* CmdSelectAll;
    QPushButton* CmdDeselectAll;
    QCheckBox* chkHideZeroItems;

    // Format page.
    TRadioGroup* rgReportFormat;
    QCheckBox* chkMultipleReportFiles;
    QCheckBox* chkUseSubFolders;
    QCheckBox* chkReportTimeStamp;
    QCheckBox* chkSectionsInTree;
    QCheckBox* chkShowReportTime;
    QCheckBox* chkUseFrames;
    QCheckBox* chkUseFrameBorder;
    QCheckBox* chkShowSectionIndex;
    QWidget* gbClassTags;
    std::vector<QCheckBox*> ClassTagBoxes;
    QWidget* gbHtmlFiles;
    std::vector<QLabel*> HtmlPathLabels;
    std::vector<QLineEdit*> HtmlPathEdits;
    std::vector<QPushButton*> HtmlPathButtons;
    std::vector<QLineEdit*> MaskEdits;
    std::vector<QPushButton*> ColorButtons;  // plus, minus, neutral, selected

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildGeneralPage();
    void BuildReportsPage();
    void BuildFormatPage();
    void SetUpProjectMode();
    void ProjectOptionsToControls();
    void ControlsToProjectOptions();
    void ReportFlagsToControls();
    void CompilerChanged();
    void ChangeAction();
    void CmdSelMainPathClick();
    void CmdSelReportDirClick();
    void CmdSwitchDefaultsClick();
    void SelectReportSections(const TReportRowWidgets& row);
    void SetAllReports(bool on);
    void EditCheckList(const char* key, TStringList& list, int mode);
    void CmdSelStringsClick();
    void SelectIncludeFile(std::string& path, const char* title, const char* filter);
    void SelectHtmlPath(QLineEdit* edit, bool styleSheet);
    void CmdColorClick(QPushButton* button);

    bool shown_ = false;
    bool projectMode_;
    TZebAppOptions appOptions_;
    TProjectOptions projectOptions_;
    TMultiProjectOptions multiOptions_;
};

}  // namespace vordin
