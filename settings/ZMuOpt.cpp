/*
 * Resets, loads, saves and copies the options of a set of projects by walking tables of keys,
 * where each row ties a key name to a field of the options and its default. The same tables serve
 * all four jobs, so a row added to one of them takes part in each. The hit counters stand outside
 * the tables and go through MultiHitFamilies instead. Loading a file first sets the defaults and
 * then lets ReadFrom lay the file's values over them; an unreadable section mask is raised only
 * after the remaining keys have been read.
 */
#include "settings/ZMuOpt.h"

#include <vector>

#include "platform/PathNames.h"
#include "platform/UserFolders.h"

namespace vordin {

// Each row holds the key stem, the number of sections, the report kind and the first counter
// entry, counted from 1. The ranges must not overlap and must end within MultiCurrentHits: 2 + 1 +
// 4 + 3 sections fill entries 1 to 10, with Uses taking 8 to 10.
const std::array<THitFamily, 4> MultiHitFamilies = {{
    {"Warnings", 2, 52, 1},
    {"Optimization", 1, 53, 3},
    {"Reduction", 4, 54, 4},
    {"Uses", 3, 55, 8},
}};

namespace {

using M = TMultiProjectOptions;
using K = TOptionKey<M>;

constexpr std::string_view GeneralSection = "MultiGeneral";
constexpr std::string_view ReportsSection = "MultiReports";
constexpr std::string_view FormatSection = "MultiFormat";
constexpr std::string_view ModulesSection = "MultiModules";

// In the row of the project list the number is the count of entries a save keeps, not a default
// value.
const K FolderKeys[] = {
    {"ProjectPaths", &M::ProjectPaths, MaxSavedProjectPaths},
    {"ReportDir", &M::ReportDir, 0, "", kfKeepIfEmpty},
    {"ExcludeDirs", &M::ExcludeDirs, 0, "", kfKeepIfEmpty},
};

// Before the hit counters.
const K HeadingKeys[] = {
    {"ReportHeaderMask", &M::ReportHeaderMask, 0, "%C-%H (%1, was %2)"},
    {"ReportHeaderMaskNoHits", &M::ReportHeaderMaskNoHits, 0, "%C-%H"},
    {"SectionHeaderMask", &M::SectionHeaderMask, 0, "%C-%H (%1, was %2)"},
    {"SectionHeaderMaskNoHits", &M::SectionHeaderMaskNoHits, 0, "%C-%H"},
    {"TreePlusDeltaColor", &M::TreePlusDeltaColor, 0},
    {"TreeNeutralDeltaColor", &M::TreeNeutralDeltaColor, 0},
    {"TreeMinusDeltaColor", &M::TreeMinusDeltaColor, 0},
    {"TreeHiLiColor", &M::TreeHiLiColor, 65535},
    {"HideZeroItems", &M::HideZeroItems, 1},
    {"SuppressedLines", &M::SuppressedLines, 0},
    {"SuppressedLineMarker", &M::SuppressedLineMarker, 0, "ZEBOFF"},
};

// The kfReport flag selects the rows that SetDefaultReports resets; a row without it keeps its
// current value there.
const K SelectionKeys[] = {
    {"Warnings", &M::Warnings, 1, "", kfReport},
    {"Reduction", &M::Reduction, 1, "", kfReport},
    {"Optimization", &M::Optimization, 1, "", kfReport},
    {"Uses", &M::Uses, 1, "", kfReport},
};

// The default reports leave the optimization sections as they are.
const K MaskKeys[] = {
    {"WarningsReportSections", &M::WarningsReportSections, 3, "", kfReport},
    {"ReductionReportSections", &M::ReductionReportSections, 15, "", kfReport},
    {"OptimizationReportSections", &M::OptimizationReportSections, 1},
    {"UsesReportSections", &M::UsesReportSections, 7, "", kfReport},
};

std::span<const K> GeneralKeys() {
    // Joined on the first call and kept until the program ends, so the returned span stays valid
    // for callers.
    static const std::vector<K> keys = JoinKeys<M>({FolderKeys, OutputKeysOf<M>()});
    return keys;
}

// After the hit counters.
std::span<const K> ReportKeys() {
    // In the masks bit s-1 stands for section s: the default 15 of ReductionReportSections turns
    // on sections 1 to 4, which is as many as its hit family has.
    static const std::vector<K> keys = JoinKeys<M>({SelectionKeys, IdentifierListKeysOf<M>(), MaskKeys});
    return keys;
}

}  // namespace

std::string ProgramFolder() { return std::string(PathFolder(ExecutablePath())); }

TMultiProjectOptionsHandler::TMultiProjectOptionsHandler(std::string exeFolder) : ExeFolder(std::move(exeFolder)) {
    SetDefaults();
}

void TMultiProjectOptionsHandler::SetDefaults() {
    SetKeyDefaults<M>(Options, GeneralKeys());
    // Has to follow the general keys, because their table default for ReportDir is empty and would
    // wipe out the folder.
    Options.ReportDir = ExeFolder;
    SetKeyDefaults<M>(Options, HeadingKeys);
    SetKeyDefaults<M>(Options, ReportKeys());
    SetKeyDefaults<M>(Options, FormatKeysOf<M>());
    FillHitCounters(Options.HitCounters.data(), MultiHitCounters);
    SetDefaultReports(Options);
}

void TMultiProjectOptionsHandler::SetDefaultReports(TMultiProjectOptions& options) {
    SetKeyDefaults<M>(options, ReportKeys(), kfReport);
}

void TMultiProjectOptionsHandler::LoadFromFile(const std::string& fileName) {
    SetDefaults();
    const TExtendedIniFile ini(fileName);
    ReadFrom(ini);
}

void TMultiProjectOptionsHandler::ReadFrom(const TExtendedIniFile& ini) {
    // The defaults leave the project list alone, so it is emptied here; otherwise entries from an
    // earlier load would stay in front of the file's own.
    Options.ProjectPaths.Clear();
    ReadKeys<M>(ini, GeneralSection, Options, GeneralKeys(), false);
    ReadKeys<M>(ini, ReportsSection, Options, HeadingKeys, false);
    // A counter whose key is absent becomes 0, so the -2 set by the defaults does not outlast a
    // load.
    ReadHitCounters(ini, ReportsSection, MultiHitFamilies, Options.HitCounters, 0);
    ReadKeys<M>(ini, ReportsSection, Options, ReportKeys(), false);
    // A bad section mask keeps its default; the keys after it are still read.
    std::string errors;
    // Second pass over the same keys, this time for the section masks. Conversion errors are
    // gathered in the text instead of leaving the function, so the format section below is still
    // read.
    ReadNotingErrors(errors, [&] { ReadKeys<M>(ini, ReportsSection, Options, ReportKeys(), true); });
    ReadKeys<M>(ini, FormatSection, Options, FormatKeysOf<M>(), false);
    // Throws only when something was gathered; by then Options already holds all that could be
    // read.
    RaiseReadErrors(errors);
}

void TMultiProjectOptionsHandler::WriteTo(TExtendedIniFile& ini) const {
    WriteKeys<M>(ini, GeneralSection, Options, GeneralKeys());
    WriteKeys<M>(ini, ReportsSection, Options, HeadingKeys);
    WriteHitCounters(ini, ReportsSection, MultiHitFamilies, Options.HitCounters);
    WriteKeys<M>(ini, ReportsSection, Options, ReportKeys());
    WriteKeys<M>(ini, FormatSection, Options, FormatKeysOf<M>());
}

void TMultiProjectOptionsHandler::SaveToFile(const std::string& fileName, bool keep, const TStringList* moduleNames,
                                             const TStringList* modulePaths) const {
    SaveSettingsFile(fileName, keep, [this](TExtendedIniFile& ini) { WriteTo(ini); }, ModulesSection, moduleNames,
                     modulePaths);
}

void TMultiProjectOptionsHandler::LoadModules(const std::string& fileName, TStringList& names, TStringList& paths) {
    LoadModuleFile(fileName, ModulesSection, names, paths);
}

void TMultiProjectOptionsHandler::SaveModules(const std::string& fileName, const TStringList& names,
                                              const TStringList& paths) {
    SaveModuleFile(fileName, ModulesSection, names, paths);
}

std::int32_t TMultiProjectOptionsHandler::GetReportHits(TReportKind kind, int section) const {
    return HitCount(MultiHitFamilies, Options.HitCounters, kind, section, false);
}

std::int32_t TMultiProjectOptionsHandler::GetOldReportHits(TReportKind kind, int section) const {
    return HitCount(MultiHitFamilies, Options.HitCounters, kind, section, true);
}

void CopyMultiProjectOptions(const TMultiProjectOptions& source, TMultiProjectOptions& dest) {
    // The counters have no row in these tables, so dest keeps its own counts.
    CopyKeys<M>(source, dest, GeneralKeys());
    CopyKeys<M>(source, dest, HeadingKeys);
    CopyKeys<M>(source, dest, ReportKeys());
    CopyKeys<M>(source, dest, FormatKeysOf<M>());
}

}  // namespace vordin
