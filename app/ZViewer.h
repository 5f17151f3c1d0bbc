// The report viewer: one report file shown read-only as Windows-1252 text, with find, copy, select all
// and printing; the find dialog; and TReportDisplay, which ties the report tree to the viewer.
#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ReportCodes.h"
#include "settings/ZCodOpt.h"
#include "support/GOvc.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

namespace vordin {

class TProjectHandler;
class TReportTree;
struct TZebAppOptions;

// A search of the viewer (it always finds): backwards, case-sensitive, from the start (or the end
// backwards) instead of from the caret.
struct TSearchOptions {
    bool Backward = false;
    bool MatchCase = false;
    bool FromTop = false;
    bool operator==(const TSearchOptions&) const = default;
};

// The find dialog's flags: FindNext is set once the user has asked to find.
struct TFindOptions {
    bool FindNext = false;
    bool Down = true;
    bool MatchCase = false;
};

TSearchOptions FindOptionsToSearchOptions(const TFindOptions& find);

// What a search that found nothing says: no match at all, or none further from the caret.
QString NotFoundText(const QString& text, const TSearchOptions& options);

// The bytes of a report file as the viewer shows them: Windows-1252, lines split on CR LF, LF and CR.
QString ReportBytesToText(std::string_view bytes);

// What marks the start of a report of kind in a combined file of format: its banner.
std::string ReportBannerText(TReportKind kind, TReportFormat format);

// How the project's last run ended, as far as the window knows: not run at all, a run of which only the
// project file tells (or whose report files were elsewhere), or this session's run that ended so; of a
// failed or stopped run, whether it failed writing the report in question.
enum class TRunEnd { NotRun, Unknown, Done, Stopped, Failed, WriteFailed, StoppedWriteFailed };

// How a run ended from its outcome text (RunOutcomeText): NotRun for an empty one.
TRunEnd RunEndOfOutcome(const std::string& outcome);

// What a failed run's error text (a line per failure) says of a report file that the run did not leave:
// writing it failed when a line names the file, or its folder as a whole path (not as the start of a longer
// one); that line tells why. Otherwise the first line tells why the run failed.
struct TReportFailure {
    bool WriteFailed = false;
    std::string Line;
    bool operator==(const TReportFailure&) const = default;
};
TReportFailure ReportFailure(const std::string& error, const std::string& path, const std::string& folder);

// Why a report's file does not show it: there is no such file (Deleted: the last run wrote it), it cannot
// be read, or it is the combined file and holds no such report.
enum class TAbsence { Missing, Deleted, Unreadable, NotInFile };

// What the window says of a report it cannot show: a line for the status bar and the viewer's page, which
// also says how the report comes (a project without a main file cannot run yet). failure is the line of
// the run's error that tells why a failed run left no report.
struct TAbsentReport {
    QString Line;
    QString Page;
};
TAbsentReport AbsentReportTexts(TReportKind kind, const std::string& path, TAbsence absence, TRunEnd end,
                                bool hasMainFile, const std::string& failure = {});

// What the window says of a report file shown that the project's last run did not write (an earlier run's
// or another project's), of date: a line for the status bar and a note above the file's text that tells
// how the last run ended. failure is the line of a failed run's error that tells why.
struct TEarlierReport {
    QString Line;
    QString Notice;
};
TEarlierReport EarlierReportTexts(TReportKind kind, const std::string& path, const QString& date, TRunEnd end,
                                  const std::string& failure = {});

// Narrow and wide letters (and the blank) advance by the same width: report columns line up.
bool HasEqualAdvances(const QFont& font);

// The viewer's font from the settings; a font whose letters advance equally when the named one does
// not exist or its letters differ in width.
QFont ViewerFont(const TZebAppOptions& options);

class TReportViewer : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TReportViewer(QWidget* parent = nullptr);

    // Shows the file; false (the viewer unchanged) when it cannot be read.
    bool OpenFile(const std::string& path);
    // Closes the file (and the page of ShowPage).
    void CloseFile();
    // Shows no file but a page of text in its place.
    void ShowPage(const QString& text);
    QString Page() const { return placeholderText(); }
    // A note above the file's text, outside it (copy, search and print see the file alone); empty removes
    // it, as closing the file does.
    void ShowNotice(const QString& text);
    QString Notice() const;
    bool IsFileOpen() const { return !FFileName.empty(); }
    const std::string& FileName() const { return FFileName; }

    // Selects the match with the caret at its end; false (nothing moved) when not found or text is empty.
    bool Search(const QString& text, const TSearchOptions& options);

    int LineCount() const;
    int TopLine() const;
    // Scrolls so that line is the first one shown (as far as the end of the text allows).
    void SetTopLine(int line);
    int CaretLine() const;
    int CaretColumn() const;
    // Puts the caret there with nothing selected.
    void SetCaret(int line, int column);

    // Font and text colour, viewer colour.
    void ApplySettings(const TZebAppOptions& options);
    void SetViewerColor(const QColor& color);
    // The lines as the printing reads them.
    TViewerText PrintText() const;

signals:
    // The caret, the selection or the file changed, or a mouse button went up.
    void StatusChanged();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The note takes the top of the viewer's area, the text the rest.
    void PlaceNotice();

    std::string FFileName;
    QLabel* FNotice;
    // The text colour of the settings; the viewer shows it where it stands out from the background.
    QColor FTextColor{Qt::black};
};

// The modeless find dialog: the text, "Match case", the direction and "Find Next".
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QLineEdit* FindText;
    QCheckBox* MatchCase;
    QRadioButton* DirectionUp;
    QRadioButton* DirectionDown;
    QPushButton* FindNextButton;
    QPushButton* CancelButton;

    TFindOptions Options() const;

signals:
    // "Find Next" was clicked (FindNext is set from then on); it is enabled while there is a text.
    void Find();

private:
    bool FFindNext = false;
};

// The report operations of the main window on its tree and viewer.
class TReportDisplay : public QObject {
    Q_OBJECT
public:
    TReportDisplay(TReportTree& tree, TReportViewer& viewer, QWidget* owner);
    ~TReportDisplay() override;

    TReportTree& Tree;
    TReportViewer& Viewer;
    // The open project (not owned); null without one.
    TProjectHandler* Project = nullptr;
    // A run is active: the tree's choices do nothing.
    bool Running = false;
    TReportKind CurrentReportKind = 2;
    // The viewer the find dialog searches; set by Find.
    TReportViewer* SearchViewer = nullptr;
    // The printer of Print and PrinterSetup.
    std::unique_ptr<QPrinter> Printer;

    // The tree's change signal: nothing while running, for "Reports" or for a group node.
    void TreeViewChange(QTreeWidgetItem* node);
    void ShowNodeReport(QTreeWidgetItem* node);
    // Loads the report of kind and makes the line before the section's title the top line, the caret
    // at its start. Raises for a section without a description.
    void ShowReportSection(TReportKind kind, int section, bool scroll);
    // Loads the current report's file; in a combined file the caret then stands at the report's banner.
    // False when the file does not hold the report: the viewer then shows a page that says why
    // (MissingFile set).
    bool LoadReport();
    // The file of the current report: its own file, or the combined file. Empty without a project.
    std::string ReportFileName() const;
    // The report shown (or its page) follows when its file is now another one: after a Save As under
    // another name or a change of the report folder.
    void FollowReportFile();
    // The file in which the last LoadReport did not find its report; empty after a load.
    const std::string& MissingFile() const { return FMissingFile; }
    // What the status bar says about the report chosen: that it does not exist yet and why, or that
    // its file is not what the project's last run wrote (an older file or another project's). Empty for
    // a report of the last run.
    QString ShownReportNote() const;
    // How the project's last run ended, with its error text as stored; the report files of the project
    // then are the ones it was to write. Forgotten when the project changes.
    void NoteRunEnd(TRunEnd end, const std::string& error = {});
    // The project changed or has run: its last run is the one it keeps (LastRunOutcome and LastRunError,
    // also from its project file), if any.
    void ForgetRun();
    // How the run that was to write path ended (WriteFailed or StoppedWriteFailed when it failed writing
    // that file).
    TRunEnd RunEndOf(const std::string& path) const;
    void CloseReportViewer();
    // A report file is shown and no run is active: the edit and search actions act on it, wherever the
    // focus is.
    bool HasReport() const;

    // The actions.
    void Copy();
    void SelectAll();
    void Find();
    // Search Again; without a text to search for it opens the find dialog.
    bool FindNext();
    bool FindDialogFind();
    // Prints every line of the viewer; the number of pages. Printed into a file, it says where.
    int Print();
    bool PrinterSetup();
    TFindDialog& FindDialog();

signals:
    // The enabled state of the actions may have changed.
    void ActionsChanged();
    // The report chosen cannot be shown: the text for the status bar.
    void ReportFileMissing(const QString& text);

private:
    // Shows the page of a report that the file at path does not hold; false.
    bool ShowAbsent(const std::string& path, TAbsence absence);
    // The line of a failed or stopped run's error that tells why it left no report at path (the line that
    // names the file, else the first); empty after other runs.
    std::string FailureLine(const std::string& path, TRunEnd end) const;
    // Searches the find dialog's text in viewer; says so when it finds nothing.
    bool SearchOrSay(TReportViewer& viewer, const TSearchOptions& options);

    QWidget* FOwner;
    TFindDialog* FFindDialog = nullptr;
    std::string FMissingFile;
    QString FAbsentLine;
    TRunEnd FRunEnd = TRunEnd::NotRun;
    std::string FRunError;
    // The report folder and files of that run.
    std::string FRunFolder;
    std::vector<std::string> FRunFiles;
    // The note on the file shown, and that file.
    QString FNote;
    std::string FNoteFile;
    // The report starts at the caret (combined file), not at the top.
    bool FStartsAtCaret = false;
};

}  // namespace vordin
