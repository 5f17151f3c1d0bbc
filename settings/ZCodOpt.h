// Project options: the settings of one project, read from and written to its project file (".vdp"),
// with the report settings and the hit counters of the report sections.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "POptions.h"
#include "settings/ReportCodes.h"
#include "settings/ZOptKeys.h"
#include "support/GCustIni.h"
#include "support/StringList.h"

namespace vordin {

// Report output: 0 text, 1 HTML, 2 XML.
using TReportFormat = std::int32_t;
inline constexpr TReportFormat rfText = 0;
inline constexpr TReportFormat rfHTML = 1;
inline constexpr TReportFormat rfXML = 2;

// Current counts at entries 1..197 (index 0..196), previous counts 197 entries further on.
inline constexpr int ProjectHitFamilyCount = 32;
inline constexpr int ProjectCurrentHits = 197;
inline constexpr int ProjectHitCounters = 2 * ProjectCurrentHits;
extern const std::array<THitFamily, ProjectHitFamilyCount> ProjectHitFamilies;

// Entries of the report lists that a save keeps.
inline constexpr int MaxSavedSearchStrings = 100;
inline constexpr int MaxSavedTypeAndPrefix = 500;
inline constexpr int MaxSavedTypeAndPropCheck = 100;
inline constexpr int MaxSavedTypeAndMissingPropCheck = 100;

// The report root folder of new projects: documents/VORDIN/Projects/Output/, empty without a
// documents folder. Set at start-up.
extern std::string DefaultReportDir;

// Plain data; TProjectOptionsHandler gives the defaults. Field order follows the files.
struct TProjectOptions {
    TParserOptions ParserOptions;
    std::string ReportDir;
    bool UseSubFolders{};
    bool MultipleReportFiles{};
    TReportFormat ReportFormat{};
    bool ReportTimeStamp{};
    bool SectionsInTree{};
    bool KeepBackup{};
    bool ShowReportTime{};
    bool RefreshReports{};

    // Report settings.
    std::string ReportHeaderMask;
    std::string ReportHeaderMaskNoHits;
    std::string SectionHeaderMask;
    std::string SectionHeaderMaskNoHits;
    std::int32_t TreePlusDeltaColor{};
    std::int32_t TreeNeutralDeltaColor{};
    std::int32_t TreeMinusDeltaColor{};
    std::int32_t TreeHiLiColor{};
    bool HideZeroItems{};
    bool SuppressedLines{};
    std::string SuppressedLineMarker;
    std::array<std::int32_t, ProjectHitCounters> HitCounters{};

    // Report selections and report options.
    bool Totals{}, TotalsDetails{}, ModuleTotals{}, ModuleTotalsDetails{}, Modules{},
         Identifiers{}, DupIdentifiers{}, Similarity{}, LiteralStrings{}, ClassHier{},
         ClassIndex{}, ClassIndexRepeatMembers{}, ClassSummary{}, ClassOutsideField{},
         SubProgramIndex{}, MostCalled{}, Binding{}, ThirdParty{}, CallTree{},
         CallTreeReportComplete{}, CallIndex{}, ReverseCallTree{},
         ReverseCallTreeReportComplete{}, Uses{}, UsesReportWarningsOnly{}, Exception{},
         Help{}, SearchedStrings{}, MapFile{}, ModuleCallTree{}, StrongWarnings{},
         Warnings{}, Reduction{}, Optimization{}, Memory{}, UsedOutside{},
         BriefCrossRef{}, CrossRef{}, CondSymbols{}, Directives{}, Todo{},
         ControlIndex{}, ControlAlignment{}, ControlALignmentReportLeft{}, ControlSize{},
         ControlTabOrder{}, ControlWarnings{}, PropertyValue{}, MissingProperty{},
         Form{}, Events{}, Convention{}, InconsistentCase{}, Prefix{},
         OOMetrics{}, Complexity{};
    std::int32_t ComplexitySortMode{};
    std::int32_t LenIdentifiers{};
    std::int32_t MaxRatedItems{};
    bool ComplexityCharts{};
    bool AlsoSubFolders{};
    bool ShowConstants{}, ShowClassFields{}, ShowRecFields{}, ShowLabels{},
         ShowParameters{}, ShowProps{}, ShowSubprograms{}, ShowTypes{}, ShowVariables{},
         ShowLocalIds{};
    std::int32_t SortMode{};

    // The record owns its lists: a copy of the record shares none of them.
    TStringList SearchStrings;
    TStringList TypeAndPrefix{SortedNoDuplicates()};
    TStringList TypeAndPropCheck;
    TStringList TypeAndMissingPropCheck;
    std::string HelpReportIncludePath;
    std::string MapReportIncludePath;

    // Section masks: bit s-1 set produces section s.
    std::int64_t ModulesReportSections{}, IdentifiersReportSections{}, LiteralStringsReportSections{},
                 ThirdPartyReportSections{}, UsedOutsideReportSections{}, UsesReportSections{},
                 ExceptionReportSections{}, HelpReportSections{}, SearchedStringsReportSections{},
                 MapFileReportSections{}, StrongWarningsReportSections{}, WarningsReportSections{},
                 ReductionReportSections{}, OptimizationReportSections{}, MemoryReportSections{},
                 DupIdentifiersReportSections{}, SimilarityReportSections{}, CondSymbolsReportSections{},
                 DirectivesReportSections{}, TodoReportSections{}, ControlIndexReportSections{},
                 ControlAlignmentReportSections{}, ControlSizeReportSections{},
                 ControlTabOrderReportSections{}, ControlWarningsReportSections{}, EventsReportSections{},
                 ConventionReportSections{}, InconsistentCaseReportSections{}, ComplexityReportSections{},
                 TotalReportSections{}, ModuleTotalReportSections{}, OOMetricsReportSections{},
                 PropertyReportSections{}, MissingPropertyReportSections{};

    // HTML layout.
    bool UseFrames{}, UseFrameBorder{}, ShowSectionIndex{}, UseClassAttention{},
         UseClassIDName{}, UseClassIDType{}, UseClassIDLocation{}, UseClassContents{},
         UseClassLabel{}, UseClassLegend{}, UseClassNumeric{}, UseClassMainHeader{},
         UseClassReportHeader{}, UseClassSectionHeader{}, UseClassTableBorder{},
         UseClassTableLegend{};
    std::string StyleSheetPath;
    std::string HeaderIncludePath;
    std::string FooterIncludePath;
    std::string IndexFrameStyleSheetPath;
    std::string IndexFrameHeaderIncludePath;
    std::string IndexFrameFooterIncludePath;

    static TStringList SortedNoDuplicates();
};

// The keys of the sections, in the order written.
std::span<const TOptionKey<TProjectOptions>> ProjectGeneralKeys();
std::span<const TOptionKey<TProjectOptions>> ProjectReportKeys();
std::span<const TOptionKey<TProjectOptions>> ProjectFormatKeys();

class TProjectOptionsHandler {
public:
    // The template of the settings file (isAppDefault) never reads or writes the main-file path.
    explicit TProjectOptionsHandler(bool isAppDefault);

    bool IsAppDefault;
    TProjectOptions Options;

    // The report lists keep their content: their defaults come from loading.
    void SetDefaults(bool clearPath);

    // Defaults, then every key of the file. A "Compiler" that is not a known target and a section mask
    // that is no integer keep their defaults; once every other key is read, EConvertError names each such
    // key with its file.
    void LoadFromFile(const std::string& fileName);
    // Writes every setting in one save of the whole file (a temporary file renamed over it). keep: the
    // file's other sections stay; else the file holds the options alone, and the module lists when given.
    // more: writes the caller's own sections into the same save.
    void SaveToFile(const std::string& fileName, bool keep, const TStringList* moduleNames = nullptr,
                    const TStringList* modulePaths = nullptr,
                    const std::function<void(TExtendedIniFile&)>& more = {}) const;

    // Section "Modules": the lists are appended to / written from; they belong to the caller.
    static void LoadModules(const std::string& fileName, TStringList& names, TStringList& paths);
    static void SaveModules(const std::string& fileName, const TStringList& names, const TStringList& paths);

    // The parts of a file, for the files that hold more than one kind of settings.
    void ReadFrom(const TExtendedIniFile& ini);
    void WriteTo(TExtendedIniFile& ini) const;

    bool UsesFrames() const;

    // The layout keys of "Reports" with the lists and their defaults. Without an ini the named file is
    // opened for the duration of the call. The lists are emptied first.
    void LoadReportOptions(const TExtendedIniFile* ini, const std::string& fileName);
    void SaveReportOptions(TExtendedIniFile& ini) const;

    static void SetDefaultReports(TProjectOptions& options);
    static void SetDefaultPrefixes(TStringList& list);
    static void SetDefaultPropertyChecks(TStringList& list);

    // 0 for a kind or section without counters; storing there does nothing.
    std::int32_t GetReportHits(TReportKind kind, int section) const;
    std::int32_t GetOldReportHits(TReportKind kind, int section) const;
    void SetReportHits(TReportKind kind, int section, std::int32_t hits);
};

// Copies every setting but the hit counters and TodoReportSections; lists by content.
void CopyProjectOptions(const TProjectOptions& source, TProjectOptions& dest);
// True when a setting that changes the reports differs.
bool ProjectOptionsChanged(const TProjectOptions& a, const TProjectOptions& b);
// True when every stored setting is the same, also those that leave the reports alone.
bool ProjectOptionsEqual(const TProjectOptions& a, const TProjectOptions& b);

// The kind's code followed by the section number; the code alone for section -1.
std::string ReportSectionCode(TReportKind kind, int section);
// Whether counts are shown for a section (-1: the report as a whole).
bool ReportSectionHasHits(TReportKind kind, int section);

}  // namespace vordin
