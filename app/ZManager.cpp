#include "app/ZManager.h"

#include <exception>
#include <utility>

#include "PCodElem.h"
#include "PPasElem.h"
#include "PSrcMod.h"
#include "platform/PathNames.h"
#include "platform/ShellMessages.h"
#include "reports/ZRptCat.h"
#include "reports/ZStatRpt.h"
#include "reports/ZUsesRpt.h"
#include "support/BFile.h"
#include "support/GCustIni.h"
#include "support/GErrors.h"
#include "support/GSList.h"
#include "support/GString.h"

namespace vordin {

namespace {

std::array<TReportClass, MaxReportKind + 1> MakeReportClassTable() {
    std::array<TReportClass, MaxReportKind + 1> table{};
    table[rkStatus] = CreateReport<TStatusReport>;
    table[rkUses] = CreateReport<TUsesReport>;
    return table;
}

using TSectionMaskField = std::int64_t TProjectOptions::*;
using TReportFlagField = bool TProjectOptions::*;

struct TSectionMaskSetting {
    TReportKind Kind;
    TSectionMaskField Mask;
};

struct TReportFlagSetting {
    TReportKind Kind;
    TReportFlagField Flag;
};

using O = TProjectOptions;

constexpr TSectionMaskSetting SectionMaskSettings[] = {
    {3, &O::StrongWarningsReportSections},    {4, &O::WarningsReportSections},
    {5, &O::OptimizationReportSections},      {6, &O::MemoryReportSections},
    {7, &O::ReductionReportSections},         {8, &O::ConventionReportSections},
    {9, &O::InconsistentCaseReportSections},  {11, &O::TotalReportSections},
    {12, &O::ModuleTotalReportSections},      {13, &O::ComplexityReportSections},
    {14, &O::OOMetricsReportSections},        {15, &O::ModulesReportSections},
    {16, &O::IdentifiersReportSections},      {17, &O::DupIdentifiersReportSections},
    {18, &O::SimilarityReportSections},       {19, &O::LiteralStringsReportSections},
    {22, &O::ThirdPartyReportSections},       {27, &O::ExceptionReportSections},
    {30, &O::CondSymbolsReportSections},      {31, &O::DirectivesReportSections},
    {32, &O::TodoReportSections},             {34, &O::UsesReportSections},
    {36, &O::HelpReportSections},             {37, &O::SearchedStringsReportSections},
    {38, &O::MapFileReportSections},          {43, &O::ControlIndexReportSections},
    {44, &O::ControlAlignmentReportSections}, {45, &O::ControlSizeReportSections},
    {46, &O::ControlTabOrderReportSections},  {47, &O::ControlWarningsReportSections},
    {51, &O::EventsReportSections},
};

// In the order they are planned.
constexpr TReportFlagSetting ReportFlagSettings[] = {
    {3, &O::StrongWarnings},  {4, &O::Warnings},          {5, &O::Optimization},     {6, &O::Memory},
    {7, &O::Reduction},       {8, &O::Convention},        {9, &O::InconsistentCase}, {10, &O::Prefix},
    {11, &O::Totals},         {12, &O::ModuleTotals},     {13, &O::Complexity},      {14, &O::OOMetrics},
    {15, &O::Modules},        {16, &O::Identifiers},      {17, &O::DupIdentifiers},  {18, &O::Similarity},
    {19, &O::LiteralStrings}, {20, &O::SubProgramIndex},  {21, &O::Binding},         {22, &O::ThirdParty},
    {23, &O::MostCalled},     {24, &O::CallTree},         {26, &O::ReverseCallTree}, {25, &O::CallIndex},
    {27, &O::Exception},      {36, &O::Help},             {37, &O::SearchedStrings}, {38, &O::MapFile},
    {28, &O::BriefCrossRef},  {29, &O::CrossRef},         {30, &O::CondSymbols},     {31, &O::Directives},
    {32, &O::Todo},           {33, &O::UsedOutside},      {34, &O::Uses},            {35, &O::ModuleCallTree},
    {39, &O::ClassIndex},     {40, &O::ClassSummary},     {41, &O::ClassHier},       {42, &O::ClassOutsideField},
    {43, &O::ControlIndex},   {44, &O::ControlAlignment}, {45, &O::ControlSize},     {46, &O::ControlTabOrder},
    {47, &O::ControlWarnings}, {48, &O::PropertyValue},   {49, &O::MissingProperty}, {50, &O::Form},
    {51, &O::Events},
};

// What stands at path after the run's last save of the Status report failed there; empty when that save
// did not fail or nothing stands.
std::string StatusFileNote(const TReplacedFiles& files, const std::string& path, bool ownFile) {
    if (!files.Failed.contains(path) || !FileExistsNoCase(path)) return {};
    const std::string quoted = "\"" + path + "\"";
    if (files.Replaced.contains(path)) return "The Status report in " + quoted + " was written before this error.";
    return ownFile ? "The Status report of an earlier run stands in " + quoted + "."
                   : "The reports of an earlier run stand in " + quoted + ".";
}

// Positions of the report plan.
constexpr TReportPosition FirstInCombined = 1;
constexpr TReportPosition MiddleInCombined = 2;
constexpr TReportPosition LastInCombined = 3;
constexpr TReportPosition OnlyInCombined = 4;
constexpr TReportPosition FirstOwnFile = 5;
constexpr TReportPosition OtherOwnFile = 6;
constexpr TReportPosition LastOwnFile = 7;

constexpr int DefaultNumReportThreads = 2;

TStringList SortedUniqueList() {
    TStringList list;
    list.Sorted = true;
    list.Duplicates = TDuplicates::dupIgnore;
    return list;
}

// The extension of a file name with its dot, in lower case; empty without one.
std::string LowerExtension(const std::string& fileName) {
    const std::string name(PathName(NormalizePath(fileName)));
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : LowerCaseAscii(name.substr(dot));
}

constexpr const char* StartProjectHint = "To start a project, use File > New Project or File > Run Wizard";

// What a Pascal source of the extension is; null for other files.
const char* PascalSourceKind(const std::string& extension) {
    if (extension == ".dpr") return "a Delphi project source";
    if (extension == ".dpk") return "a Delphi package source";
    if (extension == ".pas") return "a Pascal unit source";
    return nullptr;
}

// Why the bytes of fileName are not a project file's; empty when they are.
std::string ProjectContentFault(const std::string& fileName) {
    std::string bytes;
    try {
        ReadFileBytes(fileName, bytes);
    } catch (const EFileError& e) {
        return e.what();
    }
    return IniTextFault(bytes);
}

// The files that a run wrote are kept in the project file.
constexpr std::string_view LastRunSection = "LastRun";

std::string StampText(const TFileStamp& s) {
    return std::to_string(s.Inode) + ":" + std::to_string(s.Size) + ":" + std::to_string(s.ModifiedNs);
}

TFileStamp StampFromText(const std::string& text) {
    TFileStamp s;
    try {
        std::size_t at = 0, used = 0;
        s.Inode = std::stoull(text, &used);
        at += used + 1;
        s.Size = std::stoll(text.substr(at), &used);
        at += used + 1;
        s.ModifiedNs = std::stoll(text.substr(at));
    } catch (const std::exception&) {
        return {};
    }
    return s;
}

// The stamp of the report file at path; all zero when it is missing.
TFileStamp ReportFileStamp(const std::string& path) {
    const std::string found = FindPathNoCase(path);
    TFileStamp stamp;
    if (found.empty() || !ReadFileStamp(found, stamp)) return {};
    // Only what a new write changes: which file it is, its size and its time.
    return TFileStamp{0, stamp.Inode, stamp.Size, stamp.ModifiedNs, 0};
}

std::vector<TWrittenReport> LoadWrittenReports(const std::string& fileName, std::string& outcome, std::string& error) {
    std::vector<TWrittenReport> reports;
    const TExtendedIniFile ini(fileName);
    for (int i = 1;; ++i) {
        std::string path = ini.ReadString(LastRunSection, "ReportFile" + std::to_string(i), "");
        if (path.empty()) break;
        reports.push_back({std::move(path), StampFromText(ini.ReadString(LastRunSection, "ReportStamp" + std::to_string(i), ""))});
    }
    outcome = ini.ReadString(LastRunSection, "Outcome", "");
    error.clear();
    for (int i = 1;; ++i) {
        const std::string line = ini.ReadString(LastRunSection, "Error" + std::to_string(i), "");
        if (line.empty()) break;
        if (i > 1) error += '\n';
        error += line;
    }
    return reports;
}

void WriteWrittenReports(TExtendedIniFile& ini, const std::vector<TWrittenReport>& reports, const std::string& outcome,
                         const std::string& error) {
    ini.EraseSection(LastRunSection);
    if (!outcome.empty()) ini.WriteString(LastRunSection, "Outcome", outcome);
    int n = 0;
    for (const std::string_view line : SplitLines(error))
        if (!line.empty()) ini.WriteString(LastRunSection, "Error" + std::to_string(++n), std::string(line));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        ini.WriteString(LastRunSection, "ReportFile" + std::to_string(i + 1), reports[i].Path);
        ini.WriteString(LastRunSection, "ReportStamp" + std::to_string(i + 1), StampText(reports[i].Stamp));
    }
}

}  // namespace

std::string RunOutcomeText(const std::string& error, std::int64_t linesParsed) {
    if (!error.empty()) return std::string(SplitLines(error).front());
    return "Done: " + std::to_string(linesParsed) + " lines parsed";
}

TRunOutcome RunOutcomeOf(const std::string& outcome) {
    if (outcome.empty()) return TRunOutcome::None;
    if (outcome.rfind("Done: ", 0) == 0) return TRunOutcome::Done;
    if (outcome == ECancelled().what()) return TRunOutcome::Stopped;
    return TRunOutcome::Failed;
}

std::string ProjectFileRefusal(const std::string& fileName) {
    const std::string extension = LowerExtension(fileName);
    if (const char* kind = PascalSourceKind(extension))
        return fileName + " is " + kind + ", not a VORDIN project file (.vdp), and is not opened as one. To analyze it, "
               "start a project with File > New Project or File > Run Wizard and choose it as the main file.";
    if (extension != ".vdp")
        return fileName + " is not a VORDIN project file (.vdp) and is not opened as one. " + StartProjectHint + ".";
    if (const std::string fault = ProjectContentFault(fileName); !fault.empty())
        return fileName + " is not opened: it is not a VORDIN project file, its content is not settings text (" + fault +
               "). " + StartProjectHint + ".";
    return {};
}

std::string ProjectSaveRefusal(const std::string& fileName) {
    if (LowerExtension(fileName) != ".vdp")
        return "The project is not saved as " + fileName + ": the name of a VORDIN project file ends in .vdp.";
    if (!FileExistsNoCase(fileName)) return {};
    if (const std::string fault = ProjectContentFault(fileName); !fault.empty())
        return "The project is not saved over " + fileName + ": that file is not a VORDIN project file (" + fault + ").";
    return {};
}

const std::array<TReportClass, MaxReportKind + 1> ReportClassTable = MakeReportClassTable();

TProjectHandler::TProjectHandler(std::string fileName, TZebAppOptionsHandler* appOptions, TShellStatusEvent onStatus,
                                 TShellProgressEvent onProgress, bool buildReports)
    : FileName(std::move(fileName)),
      AppOptions(appOptions),
      BuildReports(buildReports),
      OnStatus(std::move(onStatus)),
      OnProgress(std::move(onProgress)),
      ResultLists{SortedUniqueList(), SortedUniqueList(), SortedUniqueList()} {
    if (!FileName.empty()) {
        Options.LoadFromFile(FileName);
        TProjectOptionsHandler::LoadModules(FileName, ModuleNames, ModulePaths);
        LastRunReports = LoadWrittenReports(FileName, LastRunOutcome, LastRunError);
    } else if (AppOptions) {
        CopyProjectOptions(AppOptions->TemplateOptions.Options, Options.Options);
    }
    SearchStrings = &Options.Options.SearchStrings;
    const TProjectOptions& o = Options.Options;
    CodeHandler = std::make_unique<TCodeHandler>(FileName, o.ParserOptions, o.SuppressedLines, o.SuppressedLineMarker,
                                                 SearchStrings, &ResultLists[0], &ResultLists[1], &ResultLists[2]);
    // Between runs the handler holds no run data.
    CodeHandler->Cleanup();
}

TProjectHandler::~TProjectHandler() = default;

std::string TProjectHandler::GetMainFile() const { return Options.Options.ParserOptions.Path; }

std::string TProjectHandler::GetReportFilePath() const {
    std::string path = ReportFilePath(Options.Options, FileName);
    if (FileName.empty()) {
        // The combined file of an unnamed project is named after its main file.
        std::string name(PathName(NormalizePath(GetMainFile())));
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.erase(dot);
        if (name.empty()) name = "Project";
        path.insert(path.size() - ReportFileExtension(Options.Options.ReportFormat, true).size(), name);
    }
    return path;
}

std::string TProjectHandler::GetReportFolder() const {
    const std::string path = GetReportFilePath();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string TProjectHandler::ReportFile(TReportKind kind) const {
    const TProjectOptions& o = Options.Options;
    if (!o.MultipleReportFiles) return NormalizePath(GetReportFilePath());
    return NormalizePath(GetReportFolder() + "/" + ReportTitle(kind) + ReportFileExtension(o.ReportFormat, true));
}

bool TProjectHandler::LastRunWrote(const std::string& path) const {
    for (const auto& report : LastRunReports)
        if (report.Path == path) return report.Stamp.Inode != 0 && ReportFileStamp(path) == report.Stamp;
    return false;
}

std::vector<std::string> TProjectHandler::RunReportFiles() const {
    std::vector<std::string> files;
    for (const TReportKind kind : {rkUses, rkStatus}) {
        std::string path = ReportFile(kind);
        if (files.empty() || files.back() != path) files.push_back(std::move(path));
    }
    return files;
}

void TProjectHandler::NoteWrittenReports() {
    LastRunReports.clear();
    // What the writer did, not what the folder shows: a file may have been written and then failed to
    // take the run's last content.
    for (const std::string& path : RunReportFiles())
        if (FReplacedFiles.Written(path)) LastRunReports.push_back({path, ReportFileStamp(path)});
}

bool TProjectHandler::ShowRunError() {
    const std::string& error = CodeHandler->ErrorText;
    if (error.empty()) return false;
    if (OnRunError) OnRunError(error);
    return true;
}

bool TProjectHandler::Save() {
    if (FileName.empty()) return false;
    // One save of the whole file, the reports of the last run with it.
    Options.SaveToFile(FileName, false, &ModuleNames, &ModulePaths,
                       [this](TExtendedIniFile& ini) {
                           WriteWrittenReports(ini, LastRunReports, LastRunOutcome, LastRunError);
                       });
    Modified = false;
    return true;
}

void TProjectHandler::CollectModuleFiles() {
    ModuleNames.Clear();
    ModulePaths.Clear();
    if (!CodeHandler || !CodeHandler->Modules) return;
    TStringList entries = SortedUniqueList();
    CodeHandler->Modules->ListFiles(entries);
    for (const auto& entry : entries.Items) {
        const std::string name = TextBefore(entry.Text, ";");
        if (name.empty()) continue;
        ModuleNames.Add(name);
        ModulePaths.Add(TextAfter(entry.Text, ";"));
    }
}

void TProjectHandler::NoteWaitResult(const TWaitResult& result) {
    if (result.QuitRequested) QuitRequested = true;
    if (result.Failed) CodeHandler->ErrorText = result.Error.empty() ? std::string("Unknown exception") : result.Error;
}

void TProjectHandler::FillRunView() {
    const TCodeHandler& h = *CodeHandler;
    FView = TReportRunView{};
    FView.Modules = h.Modules.get();
    FView.ParseOrder = h.ParseOrder.get();
    FView.Context = h.Context.Empty() ? nullptr : &h.Context;
    FView.ErrorText = h.ErrorText;
    FView.Target = h.Target;
    FView.LinesParsed = ParsedLines.load();
    FView.ElapsedText = h.ElapsedText;
    FView.RateText = h.SpeedText;
    FView.EnvVariables = &h.MacroLog;
    FView.SearchFolders = h.SearchDirs;
    FExcludedFolders.Clear();
    if (h.ExcludedSearchFolders)
        SemicolonTextToStrings(MarkedStringsToSemicolonText(*h.ExcludedSearchFolders), FExcludedFolders);
    FView.ExcludedSearchFolders = &FExcludedFolders;
    FView.ExcludedFiles = h.ExcludedFiles;
    FView.UnitAliases = h.UnitAliases;
    FView.Defines = h.Defines;
    FView.Switches = h.Switches.get();
}

void TProjectHandler::Run() {
    FReplacedFiles.Clear();
    LastRunReports.clear();
    LastRunOutcome.clear();
    LastRunError.clear();
    try {
        RunSteps();
    } catch (...) {
        // The run's data goes first: memory that ran out is free again for what follows.
        ReleaseRunData();
        NoteWrittenReports();
        throw;
    }
    ReleaseRunData();
}

void TProjectHandler::RunSteps() {
    const TProjectOptions& o = Options.Options;
    FBuildingDone = false;
    CodeHandler->Setup(FileName, o.ParserOptions, o.SuppressedLines, o.SuppressedLineMarker);
    NoteWaitResult(RunInWaitThread([this] { CodeHandler->Run(); }, Pump));
    FillRunView();
    const bool parseFailed = !CodeHandler->ErrorText.empty();
    if (!BuildReports) {
        ShowRunError();
        return;
    }

    CodeHandler->FreeParsers();
    if (parseFailed) {
        FBuildingHere = true;  // until ReleaseRunData
        // As on the worker: what escapes the reports ends as the run's error, and the run is still kept.
        try {
            BuildProjectReports(*this);
        } catch (...) {
            CodeHandler->ErrorText = CurrentExceptionText();
        }
    } else {
        PurgeElements();
        NoteWaitResult(RunInWaitThread([this] { BuildProjectReports(*this); }, Pump));
    }
    // Shown on the calling thread once the reports' own messages have been served.
    if (FBuildingDone && OnStatus) OnStatus("Done building", "");
    // One message for the whole run: the parse's error with the reports' failures after it.
    ShowRunError();
    NoteWrittenReports();

    LastRunOutcome = RunOutcomeText(CodeHandler->ErrorText, ParsedLines.load());
    LastRunError = CodeHandler->ErrorText;
    // A failed parse saw only part of the project: the stored module lists stay as they were.
    if (!parseFailed) CollectModuleFiles();
    Options.Options.RefreshReports = false;
    Modified = true;
    if (!AppOptions || !AppOptions->Options.AutoSave) return;
    try {
        Save();
    } catch (const EVordinError& e) {
        throw EAutoSaveError(e.what());
    }
}

bool TProjectHandler::IsElementKept(const TAbsElement* e) const {
    if (!e->HasSourceLocation()) return false;
    const TSourceModule* module = CodeHandler->Modules->FindModule(e->GetModuleIndex());
    if (!module || !module->Reported) return false;
    if (ElementIs<TModule>(e)) return true;
    if (e->IsPredefined()) return false;
    if (e->Attributes.LowestIn(esSystem, esLocal) == esLocal && !Options.Options.ShowLocalIds) return false;
    const TSourceLocation start = e->GetStartLocation();
    if (start.Module != -1 && start.Line != -1 && module->IsLineSuppressed(start.Line)) return false;
    return true;
}

void TProjectHandler::PurgeElements() {
    if (!CodeHandler->Modules || CodeHandler->Context.Empty()) return;
    for (int slot = 0; slot < ContextTableCount; ++slot) {
        if (slot == csFormObjects || slot == csRecordDestructors) continue;
        TPascalElements* table = CodeHandler->Context.Table(slot);
        if (!table) continue;
        for (int i = 0; i < table->Count(); ++i) {
            TAbsElement* e = table->Item(i);
            if (!e || (!e->IsPredefined() && IsElementKept(e))) continue;
            table->ClearItem(i);
            if (!table->DoesNotOwn) FreeLaterElements.Append(e);
        }
        table->Pack();
    }
}

void TProjectHandler::ReleaseRunData() {
    // The tables that own the purged elements free them with the run's data.
    FreeLaterElements.Clear();
    FBuildingHere = false;
    FView = TReportRunView{};
    FExcludedFolders.Clear();
    CombinedLines.reset();
    CodeHandler->Cleanup();
}

void TProjectHandler::PlanReport(TReportKind kind, bool flag) {
    if (!flag) return;
    ReportPositions[static_cast<std::size_t>(kind)] = MultipleReportFiles ? OtherOwnFile : MiddleInCombined;
    ReportTitles.Add(MultipleReportFiles ? ReportTitle(kind) : ReportFullTitle(kind));
}

void TProjectHandler::BuildReport(TReportKind kind, const std::atomic<bool>* thread) {
    const TReportClass create = ReportClassTable[static_cast<std::size_t>(kind)];
    if (!create) return;
    // On the calling thread the pending work of the window is served between the reports.
    if (FBuildingHere && Pump && Pump()) QuitRequested = true;
    const TProjectOptions& o = Options.Options;
    FView.ErrorText = CodeHandler->ErrorText;
    TReportArgs args;
    args.Owner = this;
    args.ProductName = "VORDIN";
    args.Title = ReportFullTitle(kind);
    // As stored: on a case-sensitive file system an upper-cased path names another file.
    args.MainFile = GetMainFile();
    TCodeHandler* codeHandler = CodeHandler.get();
    args.OnStatus = [codeHandler](const std::string& a, const std::string& b) { codeHandler->PostStatusText(a, b); };
    args.Lines = CombinedLines.get();
    args.Format = o.ReportFormat;
    args.Position = ReportPositions[static_cast<std::size_t>(kind)];
    args.UsesFrames = Options.UsesFrames();
    args.UseFrameBorder = o.UseFrameBorder;
    args.KeepBackup = o.KeepBackup;
    args.ReplacedFiles = &FReplacedFiles;
    args.ReportTimeStamp = o.ReportTimeStamp;
    args.OutputFolder = GetReportFolder();
    args.StyleSheetPath = o.StyleSheetPath;
    args.HeaderIncludePath = o.HeaderIncludePath;
    args.FooterIncludePath = o.FooterIncludePath;
    args.IndexFrameStyleSheetPath = o.IndexFrameStyleSheetPath;
    args.IndexFrameHeaderIncludePath = o.IndexFrameHeaderIncludePath;
    args.IndexFrameFooterIncludePath = o.IndexFrameFooterIncludePath;
    args.ShowReportTime = ShowReportTime;
    if (AppOptions) {
        args.SubprogramTerm = AppOptions->Options.SubprogramDisplay;
        args.ShowImplLineNumber = AppOptions->Options.ShowImplLineNumber;
    }
    args.Thread = thread;
    const std::unique_ptr<TAbstractReport> report = create(args);
    report->SectionMask = ReportSectionMasks[static_cast<std::size_t>(kind)];
    if (DateTimeText) report->DateTimeText = DateTimeText;
    if (Clock) report->TimerClock = Clock;
    RunReport(*report, ShowReportTime);
}

void BuildProjectReports(TProjectHandler& h) {
    h.FBuildingDone = false;
    h.FReplacedFiles.Clear();
    const TProjectOptions& o = h.Options.Options;
    // The messages of the reports that failed, a line each: every one of them is named.
    std::string failures;
    const auto noteFailure = [&failures] {
        const std::string text = CurrentExceptionText();
        if (("\n" + failures + "\n").find("\n" + text + "\n") != std::string::npos) return;
        if (!failures.empty()) failures += '\n';
        failures += text;
    };
    const std::string parseError = h.CodeHandler->ErrorText;
    // The Status report that stands was built with every error of the run.
    bool statusShowsErrors = false;
    // The parse's own error stays in front.
    const auto errorText = [&] { return parseError.empty() ? failures : parseError + "\n" + failures; };
    try {
        ForceDirectory(NormalizePath(h.GetReportFolder()));
        h.MultipleReportFiles = o.MultipleReportFiles;
        h.ShowReportTime = o.ShowReportTime;
        const TReportFormat format = o.ReportFormat;

        h.ReportTitles.Clear();
        h.ReportPositions.fill(0);
        h.ReportSectionMasks.fill(0);
        for (const auto& s : SectionMaskSettings)
            h.ReportSectionMasks[static_cast<std::size_t>(s.Kind)] = static_cast<std::uint64_t>(o.*s.Mask);

        if (format == rfHTML) h.ReportPositions[1] = h.MultipleReportFiles ? FirstOwnFile : FirstInCombined;
        h.ReportPositions[rkStatus] = h.MultipleReportFiles ? LastOwnFile : LastInCombined;
        h.ReportTitles.Add(h.MultipleReportFiles ? ReportTitle(rkStatus) : ReportFullTitle(rkStatus));
        for (const auto& f : ReportFlagSettings) h.PlanReport(f.Kind, o.*f.Flag);
        if (format != rfHTML) {
            for (TReportKind kind = 3; kind <= MaxReportKind; ++kind) {
                TReportPosition& position = h.ReportPositions[static_cast<std::size_t>(kind)];
                if (position != MiddleInCombined && position != OtherOwnFile) continue;
                position = position == MiddleInCombined ? FirstInCombined : FirstOwnFile;
                break;
            }
        }
        if (!h.MultipleReportFiles) h.CombinedLines = std::make_unique<TStringList>();
        const bool parseFailed = !parseError.empty();

        try {
            std::unique_ptr<TTimeMeasurer> timer;
            StartTimeMeasure(timer, h.Clock);
            if (!parseFailed) {
                // In a combined file the Uses report comes first, so that the file stays one document.
                h.ReportPositions[rkUses] = h.MultipleReportFiles ? LastOwnFile : FirstInCombined;
                h.ReportSectionMasks[rkUses] = ~std::uint64_t{0};
                h.BuildReport(rkUses, nullptr);
            }
            h.FReportTime = StopTimeMeasure(timer) + " seconds";
        } catch (...) {
            noteFailure();
        }
        // The Status report shows what failed so far: what stands after a write that fails later is
        // then never a report of a clean run.
        if (!failures.empty()) h.CodeHandler->ErrorText = errorText();
        // Alone in a combined file, the Status report makes the whole document.
        if (h.CombinedLines && parseFailed) h.ReportPositions[rkStatus] = OnlyInCombined;
        h.BuildReport(rkStatus, nullptr);
        if (h.CombinedLines) {
            SaveReportText(NormalizePath(h.GetReportFilePath()), *h.CombinedLines, false, &h.FReplacedFiles);
            h.CombinedLines.reset();
        }
        statusShowsErrors = true;
    } catch (...) {
        noteFailure();
    }
    if (!failures.empty()) {
        h.CombinedLines.reset();
        h.CodeHandler->ErrorText = errorText();
        // What stands where the Status report could not be written, said after the errors.
        const auto withStatusNote = [&h] {
            const std::string path = NormalizePath(h.ReportFile(rkStatus));
            const std::string note = StatusFileNote(h.FReplacedFiles, path, h.MultipleReportFiles);
            return note.empty() ? h.CodeHandler->ErrorText : h.CodeHandler->ErrorText + "\n" + note;
        };
        const int threads = h.AppOptions ? h.AppOptions->Options.NumReportThreads : DefaultNumReportThreads;
        if (!statusShowsErrors && h.MultipleReportFiles && threads > 1) {
            h.ReportPositions[rkStatus] = FirstOwnFile;
            try {
                h.BuildReport(rkStatus, nullptr);
            } catch (...) {
                noteFailure();
                h.CodeHandler->ErrorText = errorText();
                h.CodeHandler->ErrorText = withStatusNote();
                throw EVordinError(h.CodeHandler->ErrorText);
            }
        } else if (!statusShowsErrors) {
            h.CodeHandler->ErrorText = withStatusNote();
        }
    }
    h.FBuildingDone = true;
}

}  // namespace vordin
