// The main window: menus and tool bar, the report tree and viewer, the status bar with the progress
// pane, the project life cycle with the reopen list, and the analysis run with its stop.
#pragma once

#include <QMainWindow>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/ExceptionGuard.h"
#include "settings/ZAppOpt.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;

namespace vordin {

class TFastStatusPane;
class TProjectHandler;
class TQtShellMessages;
class TReportDisplay;
class TReportTree;
class TReportViewer;

inline constexpr int MaxReopenEntries = 10;
inline constexpr const char* ApplicationTitle = ProgramCaption;

// The reopen list: at most ten paths, the newest first.
class TReopenList {
public:
    // A path already listed (letter case ignored) moves to the top; a new one goes on top, the tenth
    // entry dropping out.
    void Add(const std::string& path);
    // Drops the entry of path; false when it is not listed.
    bool Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return FPaths; }
    // The menu caption of entry index (from 0): "&1 path" ... "1&0 path".
    static std::string Caption(int index, const std::string& path);

private:
    std::vector<std::string> FPaths;
};

// A reopen caption without its three-character prefix, trimmed.
std::string StripReopenPrefix(std::string_view caption);

// The window caption: the product title, then " - [file]" or " - [noname]" with a project.
std::string MainCaption(bool hasProject, const std::string& projectFile);

// What the enabled states of the actions depend on.
struct TActionInputs {
    bool Running = false;
    bool HasProject = false;
    bool Modified = false;
    bool HasMainFile = false;
    bool ViewerOpen = false;
    bool ViewerHasLines = false;
    bool ViewerHasSelection = false;
    bool HasReopenEntries = false;
};

struct TActionStates {
    bool Idle = false;     // the tree, New, Open, Printer Setup, Wizard, Exit, view, help, Preferences
    bool Save = false;
    bool Project = false;  // Save As, Close, viewer font and colour, Project Properties, Set as Template
    bool Print = false;
    bool SelectAll = false;
    bool Copy = false;
    bool Find = false;     // Find and Search Again
    bool Run = false;
    bool Stop = false;
    bool Reopen = false;   // the Reopen submenu: only with entries
    bool Display = false;  // the display actions of the tree's menu: only with a tree
    bool operator==(const TActionStates&) const = default;
};

TActionStates ActionStates(const TActionInputs& in);

// The splitter at start-up from the stored percentage: 1 or less collapses the report list, which then
// comes back at 30 percent.
struct TSplitterStart {
    int Percent = 25;
    bool Collapsed = false;
    bool operator==(const TSplitterStart&) const = default;
};
TSplitterStart StartSplitter(int storedPercent);

// Where the window opens (the frame's corner and the inner size) from the stored bounds, on a screen whose
// free area is available: whole on that area. A stored size that does not fit there gives the default size
// (fitted to it), centred; a corner of -1 (none stored, or not a number) or a place where the window would
// not lie on the free area centres the window.
QRect StartBounds(const QPoint& corner, const QSize& size, const QSize& defaultSize, const QRect& available);

// Waits one to two seconds (the whole-second tick count rises by two), processing nothing.
void StartupPause();

// What the window is created with.
struct TMainWindowArgs {
    TSettingsFolders Folders;
    TScreenSize Screen;
    // The command-line parameters after Qt took its own options.
    std::vector<std::string> Params;
    // Run at the end of the creation; empty for none.
    std::function<void()> Pause;
};

class TMF : public QMainWindow {
    Q_OBJECT
public:
    explicit TMF(TMainWindowArgs args, QWidget* parent = nullptr);
    ~TMF() override;

    std::unique_ptr<TProjectHandler> ProjectHandler;
    std::unique_ptr<TZebAppOptionsHandler> Settings;
    bool Running = false;
    int LastPropertiesPage = 0;
    bool Started = false;
    QTimer* StartupTimer = nullptr;

    QToolBar* ToolBar;
    QMenu* ReopenMenu;
    QLabel* ViewerPosPane;
    QLabel* StatusPane;
    TFastStatusPane* ProgressPane;
    QSplitter* Splitter;
    TReportTree* TreeView;
    TReportViewer* ReportViewer;
    TReportDisplay* Display;
    TQtShellMessages* Shell;

    QAction *acNewProject, *acSelectOpenProject, *acSaveProject, *acSaveProjectAs, *acCloseProject,
        *acRunWizard, *acPrint, *acPrinterSetup, *acExit, *acCopy, *acSelectAll, *acFind, *acFindNext,
        *acShowReportList, *acShowToolbar, *acRunAnalysis, *acStopAnalysis, *acProjectProperties,
        *acSetAsTemplate, *acReportViewerFont, *acReportViewerColor, *acPreferences, *acHelpContents,
        *acBrowseQuendal, *acAbout;
    std::array<QAction*, MaxReopenEntries> ReopenActions{};

    // The start-up steps once the window is shown: the wizard timer, the command-line project, the
    // last project. Runs once; showing the window calls it.
    void FormShow();

    // The project life cycle. CloseProject is false when the user cancelled its save question (or the
    // Save As it led to); the project then stays open.
    // The file is read before the open project is closed: a file that cannot be read leaves that project
    // open (and raises).
    void CreateProject(const std::string& fileName);
    bool CloseProject();
    // A file that is missing (raiseIfMissing), refused or cannot be read leaves the reopen list and the
    // open project stays.
    void OpenProject(const std::string& fileName, bool raiseIfMissing);
    bool HasProject() const { return ProjectHandler != nullptr; }
    bool IsProjectModified() const;
    std::string GetProjectFileName() const;
    void AddToReopenList(const std::string& fileName);
    // The reopen paths in menu order.
    std::vector<std::string> ReopenPaths() const;

    // The actions.
    void NewProject();
    void SelectOpenProject();
    void ReOpenProject(int index);
    // True when the project was written.
    bool SaveProject();
    bool SaveProjectAs();
    void RunWizard();
    void RunAnalysis();
    void StopAnalysis();
    void ProjectProperties();
    void SetAsTemplate();
    void Preferences();
    void ReportViewerFont();
    void ReportViewerColor();
    void ShowReportList(bool show);
    void ShowToolbar(bool show);
    void About();

    void UpdateActions();
    void ShowIdleStatus();
    // The context menu of the tool bar and the menu bar: Show Toolbar and Show Report List themselves,
    // so that the settings follow.
    QMenu* createPopupMenu() override;
    void RefreshReportTree();
    void ShowReportViewer();
    // The splitter's percentage of the left side (0 when collapsed).
    int SplitterPercent() const;
    void SetSplitterPercent(int percent);
    // Writes the settings file with the reopen list and the window bounds.
    void SaveSettings();
    // The bounds stored at exit: the frame's top-left corner and the inner size of the normal window.
    QRect StoredBounds() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void RebuildReopenMenu();
    void DropReopenEntry(const std::string& fileName);
    void SplitterMoved();
    // The save question; Yes saves (false when that save did not happen). False on Cancel.
    bool AskSaveAndSave();
    void ShowStatus(const std::string& text1, const std::string& text2);
    // A warning box captioned with the program's name.
    void ShowRefusal(const std::string& text);
    // Says why fileName is not opened as a project file; false (nothing said) when it is one.
    bool RefusedAsProject(const std::string& fileName);
    // A handler of the project in fileName (read from it unless empty), wired to the window.
    std::unique_ptr<TProjectHandler> NewProjectHandler(const std::string& fileName);
    // Asked when the window is closed during a run: Yes stops the run, and the window closes after it.
    void AskStopAndClose();

    TReopenList FReopen;
    std::vector<std::string> FParams;
    bool FShown = false;
    int FRestorePercent = 30;
    // The pump's quit request: the window closes once the run ended.
    bool FQuitDuringRun = false;
    // Closing was asked for during this run (the stop needs no box then); the question is open.
    bool FCloseAfterRun = false;
    bool FAskingToStop = false;
    // The idle text after the last run; the error text of that run.
    std::string FRunStatus;
    std::string FRunError;
};

}  // namespace vordin
