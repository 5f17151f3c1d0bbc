// One open project and its analysis run: the parse on a worker, the report building, the module lists
// of the project file and the release of the run's data.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PManager.h"
#include "platform/FileIO.h"
#include "reports/BAbsRpt.h"
#include "reports/ZRptOwner.h"
#include "settings/ZAppOpt.h"
#include "settings/ZCodOpt.h"
#include "support/GDynArr.h"
#include "support/GErrors.h"
#include "support/GThread.h"
#include "support/GTimer.h"
#include "support/StringList.h"

namespace vordin {

// The report class of each kind; only the kinds this program builds have one.
extern const std::array<TReportClass, MaxReportKind + 1> ReportClassTable;

// Status texts of the window (two texts) and its progress (current line, lines to add).
using TShellStatusEvent = std::function<void(const std::string& text1, const std::string& text2)>;
using TShellProgressEvent = std::function<void(std::int32_t current, std::int32_t increment)>;
// Shows the error text of a run to the user.
using TRunErrorEvent = std::function<void(const std::string& text)>;

// Why fileName cannot be opened as a project file (it is a Pascal source or another kind of file, its
// content is not INI text, or it cannot be read), with what to do instead; empty when it can.
std::string ProjectFileRefusal(const std::string& fileName);
// Why a project cannot be saved as fileName (not a ".vdp" name, or a file that is not a project file);
// empty when it can.
std::string ProjectSaveRefusal(const std::string& fileName);

// How a run went, as the status bar tells it: the first line of the run's error text, or the lines parsed.
std::string RunOutcomeText(const std::string& error, std::int64_t linesParsed);
// How a run went, read back from its RunOutcomeText: None for an empty text.
enum class TRunOutcome { None, Done, Stopped, Failed };
TRunOutcome RunOutcomeOf(const std::string& outcome);

// The project file could not be saved after a run (AutoSave): the run itself ended as it did. The
// message is the save's.
class EAutoSaveError : public EOwnHandledError {
public:
    using EOwnHandledError::EOwnHandledError;
};

// A report file that a run wrote, with the stamp it left.
struct TWrittenReport {
    std::string Path;
    TFileStamp Stamp;
};

class TProjectHandler : public IReportOwner {
public:
    // Without a file name the project starts from the template settings of appOptions (or the
    // defaults when there is none); with one, its settings and module lists are read from the file.
    TProjectHandler(std::string fileName, TZebAppOptionsHandler* appOptions, TShellStatusEvent onStatus,
                    TShellProgressEvent onProgress, bool buildReports);
    TProjectHandler(const TProjectHandler&) = delete;
    TProjectHandler& operator=(const TProjectHandler&) = delete;
    ~TProjectHandler() override;

    // Path of the project file; empty for a project never saved.
    std::string FileName;
    bool Modified = false;
    // The user's settings; not owned, may be null (defaults then).
    TZebAppOptionsHandler* AppOptions;
    std::unique_ptr<TCodeHandler> CodeHandler;
    // When false, Run ends after the parse and its message.
    bool BuildReports;
    TShellStatusEvent OnStatus;
    TShellProgressEvent OnProgress;
    // Shows the run's error text; empty shows nothing.
    TRunErrorEvent OnRunError;
    // Served by the calling thread while a worker runs (the window processes its events); empty waits.
    TMessagePump Pump;
    // The pump met a request to quit the program during the last run.
    bool QuitRequested = false;
    // The clock of the report time and the reports' date texts; empty means the real ones.
    TDateTimeClock Clock;
    TDateTimeText DateTimeText;

    TProjectOptionsHandler Options{false};
    // Titles of the reports of the current plan.
    TStringList ReportTitles;
    std::array<TReportPosition, MaxReportKind + 1> ReportPositions{};
    std::array<std::uint64_t, MaxReportKind + 1> ReportSectionMasks{};
    bool MultipleReportFiles = false;
    bool ShowReportTime = false;
    // The combined report file while one is being built; null otherwise.
    std::unique_ptr<TStringList> CombinedLines;
    // The search strings of Options; handed to the code handler.
    const TStringList* SearchStrings = nullptr;
    // Search hits, search misses and repeated lines: sorted, duplicates ignored; filled by the run.
    std::array<TStringList, 3> ResultLists;
    // The section "Modules" of the project file: names and paths at the same index.
    TStringList ModuleNames;
    TStringList ModulePaths;
    // Elements taken out of tables that own them; the tables still free them at the release.
    TDynPointerArray FreeLaterElements{64, 64};

    // One analysis run. Raises only what escapes the set-up or the save; anything else ends as the code
    // handler's ErrorText, shown once through OnRunError when the run has ended. The run's data is always
    // released. A save after the run (AutoSave) that fails raises EAutoSaveError once the run is complete:
    // its outcome and reports stand, and the project stays modified.
    virtual void Run();
    // Refills ModuleNames and ModulePaths from the run's modules.
    virtual void CollectModuleFiles();
    // Writes the project file with its module lists; false (and nothing written, Modified unchanged)
    // for a project without a file name. Raises what the settings writer raises.
    bool Save();
    // Shows a non-empty ErrorText through OnRunError; true when there was one.
    bool ShowRunError();

    std::string GetMainFile() const;
    // The combined report file; a project without a file name takes the main file's name.
    std::string GetReportFilePath() const;
    // The folder of GetReportFilePath: where every report file goes.
    std::string GetReportFolder() const;
    // The file that holds the report of kind: its own file, or the combined file.
    std::string ReportFile(TReportKind kind) const;

    // The report files that the project's last run wrote (kept in the project file): what the run
    // left is known from what may be an older file of another run or another project.
    std::vector<TWrittenReport> LastRunReports;
    // The file at path is still the one that the project's last run wrote.
    bool LastRunWrote(const std::string& path) const;
    // How the project's last run went (RunOutcomeText), kept in the project file with its reports; empty
    // before the first run.
    std::string LastRunOutcome;
    // That run's error text, a line per failure (kept with it): what the window says of a report it left.
    std::string LastRunError;

    // Takes out of the run's symbol tables every element the reports must not see.
    void PurgeElements();
    // Empties FreeLaterElements and releases everything the run created; the code handler stays.
    void ReleaseRunData();

    // Builds one report kind that has a class in ReportClassTable; thread is handed to the report.
    void BuildReport(TReportKind kind, const std::atomic<bool>* thread);
    // Plans a report of the catalogue when flag is set.
    void PlanReport(TReportKind kind, bool flag);
    // "Done building" was reached by the last report building.
    bool BuildingDone() const { return FBuildingDone; }

    // What the reports read.
    const std::string& ProjectFileName() const override { return FileName; }
    const TReportRunView& RunView() const override { return FView; }
    TProjectOptionsHandler& OptionsHandler() override { return Options; }
    const TStringList& ReportTitleList() const override { return ReportTitles; }
    const std::string& ReportTime() const override { return FReportTime; }

private:
    friend void BuildProjectReports(TProjectHandler& handler);

    void RunSteps();
    // The files the reports of a run may write.
    std::vector<std::string> RunReportFiles() const;
    // LastRunReports := the report files that the run's last save of each wrote, with their stamps.
    void NoteWrittenReports();
    void FillRunView();
    // A worker that ended with an escaped exception leaves its message as the run's error text.
    void NoteWaitResult(const TWaitResult& result);
    bool IsElementKept(const TAbsElement* element) const;

    TReportRunView FView;
    TStringList FExcludedFolders;
    std::string FReportTime;
    // The report files this report building has written.
    TReplacedFiles FReplacedFiles;
    bool FBuildingDone = false;
    // The reports are built on the calling thread (after a failed parse).
    bool FBuildingHere = false;
};

// Plans and builds the reports of the handler's last run: the Uses report after a clean parse, the
// Status report always and last. The message of every report that failed becomes a line of the run's
// error text (after the parse's error); the Status report is built once that text is known, and again
// when its own build failed. When the Status file could not be written, the error text says what
// stands in its place. Only a failure of the repeated Status report leaves it.
void BuildProjectReports(TProjectHandler& handler);

}  // namespace vordin
