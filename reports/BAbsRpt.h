// The report base: one sequence of calls writes a report as plain text, HTML or XML.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "settings/ZCodOpt.h"
#include "support/GThread.h"
#include "support/GTimer.h"
#include "support/GXmlStrm.h"
#include "support/StringList.h"

namespace vordin {

class IReportOwner;

// Where a report stands in the output of a run: 1, 2, 3 first, middle and last report of one combined
// file; 4 the only report of a combined file; 5, 6, 7 first, other and last report with a file of its
// own; 8 is accepted but unused.
using TReportPosition = std::int32_t;

// Status texts of a report; may raise ECancelled when the user asked to stop.
using TReportStatusEvent = std::function<void(const std::string& text1, const std::string& text2)>;
// The current date and time as the reports print it.
using TDateTimeText = std::function<std::string()>;

inline constexpr std::string_view CancelledReportLine = "Cancelled by user, report may be incomplete!";

// "txt", "htm", "xml" for formats 0..2, empty otherwise; withDot puts a "." in front.
std::string ReportFileExtension(TReportFormat format, bool withDot);
// mask with "%C" := code, "%H" := heading, "%1" := count, "%2" := oldCount, in this order; a negative
// count reads "unknown".
std::string ApplyHeadingMask(std::string_view heading, int count, int oldCount, std::string_view mask,
                             std::string_view code);
// With a mask: ApplyHeadingMask; else "(count) " and " [oldCount] " (each unless -1) when showCounts, then
// the heading. addColon appends ":".
std::string FormatSectionHeading(std::string_view heading, int count, bool showCounts, bool addColon, int oldCount,
                                 std::string_view mask, std::string_view code);
// The combined report file of a project: the report folder ("ReportDir"; DefaultReportDir when empty;
// taken relative to the project file's folder when relative or still empty), with "UseSubFolders" the
// subfolder named after the project file (after the main file for a project without one), then the
// project file's name with the format's extension. Names may be written with "\\" or "/".
std::string ReportFilePath(const TProjectOptions& options, std::string_view projectFileName);
// The folder part of ReportFilePath: where every report file of the project goes.
std::string ReportFolder(const TProjectOptions& options, std::string_view projectFileName);
// The report files of one run: those it has replaced (a report saved twice in a run keeps as its backup
// the file that stood before the run) and those whose last save failed (they hold what stood before).
struct TReplacedFiles {
    std::set<std::string> Replaced;
    std::set<std::string> Failed;
    // The file holds what the run's last save of it wrote.
    bool Written(const std::string& fileName) const {
        return Replaced.contains(fileName) && !Failed.contains(fileName);
    }
    void Clear() {
        Replaced.clear();
        Failed.clear();
    }
};
// Writes the lines (CR LF ends) through a temporary file of its own (ReplaceFile), keepBackup keeping
// the older file under its backup name unless the run has replaced fileName already; a missing folder
// is created first. Raises EVordinError 'Cannot create file "<fileName>". <reason>' with the reason of
// the step that failed (the folder's creation, the temporary file, the rename), leaving an older file
// as it was, or EBackupError when only the backup could not be kept (the new file stands). Notes the
// outcome in replaced.
void SaveReportText(const std::string& fileName, const TStringList& lines, bool keepBackup = false,
                    TReplacedFiles* replaced = nullptr);
// The local time as "yyyy-mm-dd hh:nn:ss".
std::string CurrentDateTimeText();

// Everything a report is created with; every report class takes the same.
struct TReportArgs {
    IReportOwner* Owner = nullptr;
    std::string ProductName = "VORDIN";
    // The catalogue title followed by " Report".
    std::string Title;
    // The project's main file as the project names it.
    std::string MainFile;
    TReportStatusEvent OnStatus;
    // The shared list of a combined file; nullptr gives the report a list and a file of its own.
    TStringList* Lines = nullptr;
    TReportFormat Format = rfText;
    TReportPosition Position = 5;
    bool UsesFrames = false;
    bool UseFrameBorder = false;
    bool KeepBackup = false;
    // The run's files written so far (see SaveReportText); nullptr for none.
    TReplacedFiles* ReplacedFiles = nullptr;
    bool ReportTimeStamp = false;
    std::string OutputFolder;
    std::string StyleSheetPath;
    std::string HeaderIncludePath;
    std::string FooterIncludePath;
    std::string IndexFrameStyleSheetPath;
    std::string IndexFrameHeaderIncludePath;
    std::string IndexFrameFooterIncludePath;
    bool ShowReportTime = false;
    // The user's word for "subprogram"; empty leaves texts as they are.
    std::string SubprogramTerm;
    bool ShowImplLineNumber = false;
    // Set when the worker that runs the report is asked to terminate; nullptr for none.
    const std::atomic<bool>* Thread = nullptr;
};

class TAbstractReport {
public:
    explicit TAbstractReport(const TReportArgs& args);
    virtual ~TAbstractReport() = default;
    TAbstractReport(const TAbstractReport&) = delete;
    TAbstractReport& operator=(const TAbstractReport&) = delete;

    bool FirstSection = true;
    bool KeepBackup;
    TReplacedFiles* ReplacedFiles;
    std::unique_ptr<TTimeMeasurer> ReportTimer;
    std::unique_ptr<TTimeMeasurer> SectionTimer;
    // Bit s-1 wants section s.
    std::uint64_t SectionMask = 0;
    // Something was written in the current section (for the reports that need to know).
    bool ContentFlag = false;
    std::string CurrentSectionTitle;
    bool OwnsLines;
    std::string SubprogramTerm;
    bool ShowImplLineNumber;
    TStringList* Lines;
    TReportFormat Format;
    TReportPosition Position;
    IReportOwner* Owner;
    std::unique_ptr<TXmlStreamWriter> Xml;
    std::string ProductName;
    std::string MainFile;
    std::string Title;
    int TextWidth;
    // HTML: lines in Lines after the report header; the section index goes there.
    int HeaderEndIndex = 0;
    bool UsesFrames;
    bool UseFrameBorder;
    bool ReportTimeStamp;
    bool ShowReportTime;
    TReportStatusEvent OnStatus;
    std::string OutputFolder;
    std::string StyleSheetPath, HeaderIncludePath, FooterIncludePath;
    std::string IndexFrameStyleSheetPath, IndexFrameHeaderIncludePath, IndexFrameFooterIncludePath;
    // HTML class names; empty writes no class attribute.
    std::string ClassAttention, ClassIdN, ClassIdT, ClassIdL, ClassContents, ClassLabel, ClassLegend,
        ClassNumeric, ClassMainHeader, ClassReportHeader, ClassSectionHeader, ClassTableBorder, ClassTableLegend;
    const std::atomic<bool>* Thread;
    // Source of the date and time texts and of the timers; tests fix them.
    TDateTimeText DateTimeText = CurrentDateTimeText;
    TDateTimeClock TimerClock;

    // Output primitives; in XML, and once the report is finished, they write nothing.
    void AddLine(std::string_view s);
    void AddRawLine(std::string_view s);
    void AddEmptyLine();
    void AddTwoEmptyLines();
    void AddDoubleRule();
    void AddBannerLine(std::string_view s);
    void AddNoneLine();
    void AddNotExaminedLine(std::string_view reason);
    void AddSpacerRow(int columns);
    // Text: a line per item; HTML: a line per item, encoded; XML: "item" elements numbered from 1
    // (an empty item writes nothing but takes its number). checkStop has no effect.
    void AddItems(const TStringList& items, bool checkStop = false);

    bool IsSectionWanted(std::uint64_t bits) const;
    virtual void WriteSectionHeading(const std::string& title, int count, bool showCounts, bool anchor,
                                     int oldCount, const std::string& code, const std::string& mask);
    void EndSection();
    void StartSectionTimer();
    void FreeSectionTimer() { SectionTimer.reset(); }
    void StartReportTimer();
    // Stops the timer; returns label + " " + seconds and, with write, writes it.
    std::string WriteSectionTime(std::string_view label, bool write);
    std::string WriteReportTime(std::string_view label, bool write);

    std::string ApplySubprogramTerm(std::string_view s) const;

    virtual void WriteStyleBlock();
    virtual void WriteHtmlHead(const std::string& productName, const std::string& styleSheetPath,
                               const std::string& headerIncludePath);
    virtual void WriteBody() = 0;
    virtual std::string GetReportFileName() const = 0;
    virtual void GetIndexLines(TStringList& lines) = 0;
    virtual void Run() = 0;

    void WriteReportHead();
    void WriteReportTail();

    // Marks the report as cut short by the user; Finish then says so.
    void SetCancelled() { FCancelled = true; }
    bool Cancelled() const { return FCancelled; }
    bool ThreadTerminated() const { return IsThreadTerminated(Thread); }

    // Ends the output, whatever happened before: the cancel line when cut short, the HTML page end,
    // every open XML element closed; then an own list is saved through a temporary file (the old file
    // kept as the backup with KeepBackup), a shared list receives the XML text. Runs once; later calls
    // do nothing. Raises when the file cannot be written.
    void Finish();
    bool Finished() const { return FFinished; }

private:
    bool FCancelled = false;
    bool FFinished = false;
    bool FPageHeadWritten = false;
    // Open XML elements below this report's "report" element.
    int FXmlBaseDepth = 0;
    TStringList FFooterLines;
    std::unique_ptr<TStringList> FOwnLines;

    void AddIncludeLines(const TStringList& lines);
    void WritePageFoot();
    void SaveOwnLines();
};

// Makes a report of one class from the arguments every report class takes; the shell keeps one per
// report kind.
using TReportClass = std::unique_ptr<TAbstractReport> (*)(const TReportArgs& args);

template <class TReport>
std::unique_ptr<TAbstractReport> CreateReport(const TReportArgs& args) {
    return std::make_unique<TReport>(args);
}

// Runs the report (with the report time when showReportTime), then finishes it, also when Run raised;
// an error of the run is passed on in preference to one of the finish.
void RunReport(TAbstractReport& report, bool showReportTime);

}  // namespace vordin
