// Multi-project options: a set of project files reported on together, read from and written to a
// multi-project file (".vdm") and to the settings file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "settings/ZCodOpt.h"
#include "settings/ZOptKeys.h"
#include "support/GCustIni.h"
#include "support/StringList.h"

namespace vordin {

// Current counts at entries 1..10 (index 0..9), previous counts 10 entries further on.
inline constexpr int MultiCurrentHits = 10;
inline constexpr int MultiHitCounters = 2 * MultiCurrentHits;
extern const std::array<THitFamily, 4> MultiHitFamilies;

// Entries of the project list that a save keeps.
inline constexpr int MaxSavedProjectPaths = 50;

// Plain data; TMultiProjectOptionsHandler gives the defaults. Field order follows the files.
struct TMultiProjectOptions {
    TStringList ProjectPaths;
    std::string ReportDir;
    std::string ExcludeDirs;
    bool UseSubFolders{}, MultipleReportFiles{};
    TReportFormat ReportFormat{};
    bool ReportTimeStamp{}, SectionsInTree{}, KeepBackup{}, ShowReportTime{}, RefreshReports{};
    std::string ReportHeaderMask;
    std::string ReportHeaderMaskNoHits;
    std::string SectionHeaderMask;
    std::string SectionHeaderMaskNoHits;
    std::int32_t TreePlusDeltaColor{}, TreeNeutralDeltaColor{}, TreeMinusDeltaColor{}, TreeHiLiColor{};
    bool HideZeroItems{};
    bool SuppressedLines{};
    std::string SuppressedLineMarker;
    std::array<std::int32_t, MultiHitCounters> HitCounters{};
    bool Warnings{}, Reduction{}, Optimization{}, Uses{};
    bool ShowConstants{}, ShowClassFields{}, ShowRecFields{}, ShowLabels{}, ShowParameters{}, ShowProps{},
        ShowSubprograms{}, ShowTypes{}, ShowVariables{}, ShowLocalIds{};
    std::int32_t SortMode{};
    std::int64_t WarningsReportSections{}, ReductionReportSections{}, OptimizationReportSections{},
        UsesReportSections{};
    bool UseFrames{}, UseFrameBorder{}, ShowSectionIndex{}, UseClassAttention{}, UseClassIDName{},
        UseClassIDType{}, UseClassIDLocation{}, UseClassContents{}, UseClassLabel{}, UseClassLegend{},
        UseClassNumeric{}, UseClassMainHeader{}, UseClassReportHeader{}, UseClassSectionHeader{},
        UseClassTableBorder{}, UseClassTableLegend{};
    std::string StyleSheetPath;
    std::string HeaderIncludePath;
    std::string FooterIncludePath;
    std::string IndexFrameStyleSheetPath;
    std::string IndexFrameHeaderIncludePath;
    std::string IndexFrameFooterIncludePath;
};

// The folder of the running program, no trailing "/".
std::string ProgramFolder();

class TMultiProjectOptionsHandler {
public:
    // exeFolder: the default report folder.
    explicit TMultiProjectOptionsHandler(std::string exeFolder = ProgramFolder());

    TMultiProjectOptions Options;

    // Every field but the project list.
    void SetDefaults();
    // The report selections, the identifier-list settings and three of the four section masks.
    static void SetDefaultReports(TMultiProjectOptions& options);

    // Defaults, then the file; the project list holds the file's entries alone. A section mask that is
    // no integer keeps its default; once every other key is read, EConvertError names it.
    void LoadFromFile(const std::string& fileName);
    // One save of the whole file; keep and the module lists as for the project options.
    void SaveToFile(const std::string& fileName, bool keep, const TStringList* moduleNames = nullptr,
                    const TStringList* modulePaths = nullptr) const;
    static void LoadModules(const std::string& fileName, TStringList& names, TStringList& paths);
    static void SaveModules(const std::string& fileName, const TStringList& names, const TStringList& paths);

    void ReadFrom(const TExtendedIniFile& ini);
    void WriteTo(TExtendedIniFile& ini) const;

    // Kinds 52 to 55; 0 for any other kind or section.
    std::int32_t GetReportHits(TReportKind kind, int section) const;
    std::int32_t GetOldReportHits(TReportKind kind, int section) const;

private:
    std::string ExeFolder;
};

// Every field but the hit counters; the project list by content.
void CopyMultiProjectOptions(const TMultiProjectOptions& source, TMultiProjectOptions& dest);

}  // namespace vordin
