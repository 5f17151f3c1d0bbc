#include "settings/ZCodOpt.h"

#include <algorithm>
#include <optional>

namespace vordin {

std::string DefaultReportDir;

const std::array<THitFamily, ProjectHitFamilyCount> ProjectHitFamilies = {{
    {"Modules", 5, 15, 1},          {"Identifiers", 3, 16, 6},     {"LiteralStrings", 4, 19, 9},
    {"ThirdParty", 4, 22, 13},      {"UsedOutside", 1, 33, 17},    {"Uses", 7, 34, 18},
    {"MostCalled", 1, 23, 25},      {"StrongWarnings", 2, 3, 26},  {"Warnings", 48, 4, 28},
    {"Reduction", 16, 7, 76},       {"Convention", 21, 8, 92},     {"Optimization", 6, 5, 113},
    {"Memory", 7, 6, 119},          {"CondSymbols", 7, 30, 126},   {"Directives", 5, 31, 133},
    {"Todo", 2, 32, 138},           {"ControlIndex", 1, 43, 140},  {"ControlAlignment", 2, 44, 141},
    {"ControlSize", 2, 45, 143},    {"ControlTabOrder", 2, 46, 145}, {"ControlWarnings", 8, 47, 147},
    {"Events", 2, 51, 155},         {"InconsistentCase", 3, 9, 157}, {"Complexity", 24, 13, 160},
    {"PropertyValue", 1, 48, 184},  {"MissingProperty", 1, 49, 185}, {"DupIdentifiers", 2, 17, 186},
    {"Similarity", 1, 18, 188},     {"Exception", 2, 27, 189},     {"Help", 3, 36, 191},
    {"SearchedStrings", 2, 37, 194}, {"MapFile", 2, 38, 196},
}};

TStringList TProjectOptions::SortedNoDuplicates() {
    TStringList list;
    list.Sorted = true;
    list.Duplicates = TDuplicates::dupIgnore;
    return list;
}

namespace {

using P = TProjectOptions;
using K = TOptionKey<P>;

constexpr unsigned R = kfReport;
constexpr unsigned Ignored = kfNoCompare;

const K ReportDirKey[] = {
    {"ReportDir", &P::ReportDir, 0, "", kfKeepIfEmpty | Ignored},
};

const K ReportLayoutKeys[] = {
    {"ReportHeaderMask", &P::ReportHeaderMask, 0, "%H (%1, was %2)"},
    {"ReportHeaderMaskNoHits", &P::ReportHeaderMaskNoHits, 0, "%H"},
    {"SectionHeaderMask", &P::SectionHeaderMask, 0, "%H (%1, was %2)"},
    {"SectionHeaderMaskNoHits", &P::SectionHeaderMaskNoHits, 0, "%H"},
    {"TreePlusDeltaColor", &P::TreePlusDeltaColor, 0},
    {"TreeNeutralDeltaColor", &P::TreeNeutralDeltaColor, 0},
    {"TreeMinusDeltaColor", &P::TreeMinusDeltaColor, 0},
    {"TreeHiLiColor", &P::TreeHiLiColor, 65535},
    {"HideZeroItems", &P::HideZeroItems, 0},
    {"SuppressedLines", &P::SuppressedLines, 0},
    {"SuppressedLineMarker", &P::SuppressedLineMarker, 0, "ZEBOFF"},

    {"Totals", &P::Totals, 1, "", R},
    {"TotalsDetails", &P::TotalsDetails, 1, "", R},
    {"ModuleTotals", &P::ModuleTotals, 1, "", R},
    {"ModuleTotalsDetails", &P::ModuleTotalsDetails, 1, "", R},
    {"Modules", &P::Modules, 1, "", R},
    {"Identifiers", &P::Identifiers, 1, "", R},
    {"DupIdentifiers", &P::DupIdentifiers, 1, "", R},
    {"Similarity", &P::Similarity, 1, "", R},
    {"LiteralStrings", &P::LiteralStrings, 1, "", R},
    {"ClassHier", &P::ClassHier, 1, "", R},
    {"ClassIndex", &P::ClassIndex, 1, "", R},
    {"ClassIndexRepeatMembers", &P::ClassIndexRepeatMembers, 0, "", R},
    {"ClassSummary", &P::ClassSummary, 1, "", R},
    {"ClassOutsideField", &P::ClassOutsideField, 1, "", R},
    {"SubProgramIndex", &P::SubProgramIndex, 1, "", R},
    {"MostCalled", &P::MostCalled, 1, "", R},
    {"Binding", &P::Binding, 1, "", R},
    {"ThirdParty", &P::ThirdParty, 1, "", R},
    {"CallTree", &P::CallTree, 1, "", R},
    {"CallTreeReportComplete", &P::CallTreeReportComplete, 0, "", R},
    {"CallIndex", &P::CallIndex, 1, "", R},
    {"ReverseCallTree", &P::ReverseCallTree, 1, "", R},
    {"ReverseCallTreeReportComplete", &P::ReverseCallTreeReportComplete, 0, "", R},
    {"Uses", &P::Uses, 1, "", R},
    {"UsesReportWarningsOnly", &P::UsesReportWarningsOnly, 0, "", R},
    {"Exception", &P::Exception, 1, "", R},
    {"Help", &P::Help, 1, "", R},
    {"SearchedStrings", &P::SearchedStrings, 1, "", R},
    {"MapFile", &P::MapFile, 1, "", R},
    {"ModuleCallTree", &P::ModuleCallTree, 1, "", R},
    {"StrongWarnings", &P::StrongWarnings, 1, "", R},
    {"Warnings", &P::Warnings, 1, "", R},
    {"Reduction", &P::Reduction, 1, "", R},
    {"Optimization", &P::Optimization, 1, "", R},
    {"Memory", &P::Memory, 1, "", R},
    {"UsedOutside", &P::UsedOutside, 1, "", R},
    {"BriefCrossRef", &P::BriefCrossRef, 1, "", R},
    {"CrossRef", &P::CrossRef, 0, "", R},
    {"CondSymbols", &P::CondSymbols, 1, "", R},
    {"Directives", &P::Directives, 1, "", R},
    {"Todo", &P::Todo, 1, "", R | Ignored},
    {"ControlIndex", &P::ControlIndex, 1, "", R},
    {"ControlAlignment", &P::ControlAlignment, 1, "", R},
    {"ControlALignmentReportLeft", &P::ControlALignmentReportLeft, 1, "", R},
    {"ControlSize", &P::ControlSize, 1, "", R},
    {"ControlTabOrder", &P::ControlTabOrder, 1, "", R},
    {"ControlWarnings", &P::ControlWarnings, 1, "", R},
    {"PropertyValue", &P::PropertyValue, 1, "", R},
    {"MissingProperty", &P::MissingProperty, 1, "", R},
    {"Form", &P::Form, 1, "", R},
    {"Events", &P::Events, 1, "", R},
    {"Convention", &P::Convention, 1, "", R},
    {"InconsistentCase", &P::InconsistentCase, 1, "", R},
    {"Prefix", &P::Prefix, 1, "", R},
    {"Complexity", &P::Complexity, 1, "", R},
    {"ComplexitySortMode", &P::ComplexitySortMode, 0, "", R},
    {"LenIdentifiers", &P::LenIdentifiers, 15, "", R},
    {"Max rated items", &P::MaxRatedItems, 10, "", R},
    {"ComplexityCharts", &P::ComplexityCharts, 1, "", R},
    {"AlsoSubFolders", &P::AlsoSubFolders, 0, "", R},
    {"OOMetrics", &P::OOMetrics, 1, "", R},

    {"SearchStrings", &P::SearchStrings, MaxSavedSearchStrings, "", Ignored},
    {"TypeAndPrefix", &P::TypeAndPrefix, MaxSavedTypeAndPrefix, "", Ignored},
    {"TypeAndPropCheck", &P::TypeAndPropCheck, MaxSavedTypeAndPropCheck, "", Ignored},
    {"HelpReportIncludePath", &P::HelpReportIncludePath, 0, "", Ignored},
    {"MapReportIncludePath", &P::MapReportIncludePath, 0, "", Ignored},
    {"TypeAndMissingPropCheck", &P::TypeAndMissingPropCheck, MaxSavedTypeAndMissingPropCheck, "", Ignored},

    {"ModulesReportSections", &P::ModulesReportSections, 31, "", R},
    {"IdentifiersReportSections", &P::IdentifiersReportSections, 7, "", R},
    {"LiteralStringsReportSections", &P::LiteralStringsReportSections, 15, "", R},
    {"ThirdPartyReportSections", &P::ThirdPartyReportSections, 15, "", R},
    {"UsedOutsideReportSections", &P::UsedOutsideReportSections, 1, "", R},
    {"UsesReportSections", &P::UsesReportSections, 127, "", R},
    {"ExceptionReportSections", &P::ExceptionReportSections, 3, "", R},
    {"HelpReportSections", &P::HelpReportSections, 7, "", R},
    {"SearchedStringsReportSections", &P::SearchedStringsReportSections, 3, "", R},
    {"MapFileReportSections", &P::MapFileReportSections, 3, "", R},
    {"StrongWarningsReportSections", &P::StrongWarningsReportSections, 3, "", R},
    {"WarningsReportSections", &P::WarningsReportSections, 0xFEFFFFFFF557, "", R},
    {"ReductionReportSections", &P::ReductionReportSections, 65535, "", R},
    {"OptimizationReportSections", &P::OptimizationReportSections, 63, "", R},
    {"MemoryReportSections", &P::MemoryReportSections, 127, "", R},
    {"DupIdentifiersReportSections", &P::DupIdentifiersReportSections, 3, "", R},
    {"SimilarityReportSections", &P::SimilarityReportSections, 1, "", R},
    {"CondSymbolsReportSections", &P::CondSymbolsReportSections, 127, "", R},
    {"DirectivesReportSections", &P::DirectivesReportSections, 31, "", R},
    {"TodoReportSections", &P::TodoReportSections, 3, "", R | Ignored | kfNoCopy},
    {"ControlIndexReportSections", &P::ControlIndexReportSections, 1, "", R},
    {"ControlAlignmentReportSections", &P::ControlAlignmentReportSections, 3, "", R},
    {"ControlSizeReportSections", &P::ControlSizeReportSections, 3, "", R},
    {"ControlTabOrderReportSections", &P::ControlTabOrderReportSections, 3, "", R},
    {"ControlWarningsReportSections", &P::ControlWarningsReportSections, 255, "", R},
    {"EventsReportSections", &P::EventsReportSections, 3, "", R},
    {"ConventionReportSections", &P::ConventionReportSections, 2097151, "", R},
    {"InconsistentCaseReportSections", &P::InconsistentCaseReportSections, 7, "", R},
    {"ComplexityReportSections", &P::ComplexityReportSections, 16777215, "", R},
    {"TotalReportSections", &P::TotalReportSections, 1, "", R},
    {"ModuleTotalReportSections", &P::ModuleTotalReportSections, 1, "", R},
    {"OOMetricsReportSections", &P::OOMetricsReportSections, 63, "", R},
    {"PropertyReportSections", &P::PropertyReportSections, 1, "", R},
    {"MissingPropertyReportSections", &P::MissingPropertyReportSections, 1, "", R},
};

constexpr std::string_view GeneralSection = "General";
constexpr std::string_view ReportsSection = "Reports";
constexpr std::string_view FormatSection = "Format";
constexpr std::string_view ModulesSection = "Modules";

const std::string_view DefaultPrefixes[] = {
    "TBitBtn;btn",        "TButton;cmd",      "TCheckBox;chk",    "TComboBox;cbo",      "TCustomCheckBox;chk",
    "TCustomComboBox;cbo", "TCustomEdit;txt", "TCustomGroupBox;gb", "TCustomLabel;lbl", "TCustomListBox;lb",
    "TCustomMemo;mem",    "TCustomPanel;pnl", "TCustomRadioGroup;rg", "TEdit;txt",      "TGroupBox;gb",
    "TImage;img",         "TLabel;lbl",       "TListBox;lb",      "TMainMenu;mnu",      "TMemo;mem",
    "TMenu;mnu",          "TPanel;pnl",       "TPopupMenu;mnu",   "TRadioButton;rb",    "TRadioGroup;rg",
    "TSpeedButton;btn",
};

const std::string_view DefaultPropertyChecks[] = {
    "TBitBtn;OnClick", "TButton;OnClick", "TCustomLabel;Caption", "TLabel;Caption", "TUpDown;Associate",
};

}  // namespace

std::span<const TOptionKey<TProjectOptions>> ProjectGeneralKeys() {
    static const std::vector<K> keys = JoinKeys<P>({ReportDirKey, OutputKeysOf<P>()});
    return keys;
}

std::span<const TOptionKey<TProjectOptions>> ProjectReportKeys() {
    static const std::vector<K> keys = JoinKeys<P>({ReportLayoutKeys, IdentifierListKeysOf<P>()});
    return keys;
}

std::span<const TOptionKey<TProjectOptions>> ProjectFormatKeys() { return FormatKeysOf<P>(); }

TProjectOptionsHandler::TProjectOptionsHandler(bool isAppDefault) : IsAppDefault(isAppDefault) {
    InitParserOptions(Options.ParserOptions);
    SetDefaults(true);
}

void TProjectOptionsHandler::SetDefaults(bool clearPath) {
    DefaultParserOptions(Options.ParserOptions, clearPath);
    SetKeyDefaults(Options, ProjectGeneralKeys());
    Options.ReportDir = DefaultReportDir;
    SetKeyDefaults(Options, ProjectReportKeys());
    SetKeyDefaults(Options, ProjectFormatKeys());
    FillHitCounters(Options.HitCounters.data(), ProjectHitCounters);
}

void TProjectOptionsHandler::LoadFromFile(const std::string& fileName) {
    SetDefaults(true);
    TExtendedIniFile ini(fileName);
    ReadFrom(ini);
}

void TProjectOptionsHandler::ReadFrom(const TExtendedIniFile& ini) {
    // An unknown target or a bad section mask keeps its default; the keys after it are still read.
    std::string errors;
    ReadNotingErrors(errors, [&] { ReadParserOptions(Options.ParserOptions, ini, !IsAppDefault); });
    ReadKeys(ini, GeneralSection, Options, ProjectGeneralKeys(), false);
    ReadHitCounters(ini, ReportsSection, ProjectHitFamilies, Options.HitCounters, -2);
    ReadNotingErrors(errors, [&] { LoadReportOptions(&ini, ini.FileName()); });
    ReadKeys(ini, FormatSection, Options, ProjectFormatKeys(), false);
    RaiseReadErrors(errors);
}

void TProjectOptionsHandler::WriteTo(TExtendedIniFile& ini) const {
    WriteParserOptions(Options.ParserOptions, ini, !IsAppDefault);
    WriteKeys(ini, GeneralSection, Options, ProjectGeneralKeys());
    WriteHitCounters(ini, ReportsSection, ProjectHitFamilies, Options.HitCounters);
    SaveReportOptions(ini);
    WriteKeys(ini, FormatSection, Options, ProjectFormatKeys());
}

void TProjectOptionsHandler::SaveToFile(const std::string& fileName, bool keep, const TStringList* moduleNames,
                                        const TStringList* modulePaths,
                                        const std::function<void(TExtendedIniFile&)>& more) const {
    SaveSettingsFile(
        fileName, keep,
        [&](TExtendedIniFile& ini) {
            WriteTo(ini);
            if (more) more(ini);
        },
        ModulesSection, moduleNames, modulePaths);
}

void TProjectOptionsHandler::LoadModules(const std::string& fileName, TStringList& names, TStringList& paths) {
    LoadModuleFile(fileName, ModulesSection, names, paths);
}

void TProjectOptionsHandler::SaveModules(const std::string& fileName, const TStringList& names,
                                         const TStringList& paths) {
    SaveModuleFile(fileName, ModulesSection, names, paths);
}

bool TProjectOptionsHandler::UsesFrames() const {
    return Options.ReportFormat == rfHTML && Options.UseFrames && Options.MultipleReportFiles;
}

void TProjectOptionsHandler::LoadReportOptions(const TExtendedIniFile* ini, const std::string& fileName) {
    std::optional<TExtendedIniFile> own;
    if (!ini) ini = &own.emplace(fileName);
    Options.SearchStrings.Clear();
    Options.TypeAndPrefix.Clear();
    Options.TypeAndPropCheck.Clear();
    Options.TypeAndMissingPropCheck.Clear();
    ReadKeys(*ini, ReportsSection, Options, ProjectReportKeys(), false);
    if (Options.TypeAndPrefix.Empty()) SetDefaultPrefixes(Options.TypeAndPrefix);
    if (Options.TypeAndMissingPropCheck.Empty()) {
        SetDefaultPropertyChecks(Options.TypeAndMissingPropCheck);
        for (auto& item : Options.TypeAndMissingPropCheck.Items) item.Text += '1';
    }
    ReadKeys(*ini, ReportsSection, Options, ProjectReportKeys(), true);
}

void TProjectOptionsHandler::SaveReportOptions(TExtendedIniFile& ini) const {
    WriteKeys(ini, ReportsSection, Options, ProjectReportKeys());
}

void TProjectOptionsHandler::SetDefaultReports(TProjectOptions& options) {
    SetKeyDefaults(options, ProjectReportKeys(), kfReport);
}

void TProjectOptionsHandler::SetDefaultPrefixes(TStringList& list) {
    list.Clear();
    for (auto p : DefaultPrefixes) list.Add(p);
}

void TProjectOptionsHandler::SetDefaultPropertyChecks(TStringList& list) {
    list.Clear();
    for (auto p : DefaultPropertyChecks) list.Add(p);
}

std::int32_t TProjectOptionsHandler::GetReportHits(TReportKind kind, int section) const {
    return HitCount(ProjectHitFamilies, Options.HitCounters, kind, section, false);
}

std::int32_t TProjectOptionsHandler::GetOldReportHits(TReportKind kind, int section) const {
    return HitCount(ProjectHitFamilies, Options.HitCounters, kind, section, true);
}

void TProjectOptionsHandler::SetReportHits(TReportKind kind, int section, std::int32_t hits) {
    const int i = HitCounterIndex(ProjectHitFamilies, kind, section);
    if (i < 0) return;
    auto& current = Options.HitCounters[static_cast<std::size_t>(i)];
    Options.HitCounters[static_cast<std::size_t>(i + ProjectCurrentHits)] = current;
    current = hits;
}

void CopyProjectOptions(const TProjectOptions& source, TProjectOptions& dest) {
    AssignParserOptions(source.ParserOptions, dest.ParserOptions);
    CopyKeys(source, dest, ProjectGeneralKeys());
    CopyKeys(source, dest, ProjectReportKeys());
    CopyKeys(source, dest, ProjectFormatKeys());
}

bool ProjectOptionsChanged(const TProjectOptions& a, const TProjectOptions& b) {
    return ParserOptionsDiffer(a.ParserOptions, b.ParserOptions) || KeysDiffer(a, b, ProjectGeneralKeys()) || KeysDiffer(a, b, ProjectReportKeys()) ||
           KeysDiffer(a, b, ProjectFormatKeys());
}

bool ProjectOptionsEqual(const TProjectOptions& a, const TProjectOptions& b) {
    return !ParserOptionsDiffer(a.ParserOptions, b.ParserOptions) && !KeysDiffer(a, b, ProjectGeneralKeys(), true) &&
           !KeysDiffer(a, b, ProjectReportKeys(), true) && !KeysDiffer(a, b, ProjectFormatKeys(), true);
}

std::string ReportSectionCode(TReportKind kind, int section) {
    if (kind < 0 || kind > MaxReportKind) return {};
    std::string code(ReportCodes[static_cast<std::size_t>(kind)]);
    if (section != -1) code += std::to_string(section);
    return code;
}

bool ReportSectionHasHits(TReportKind kind, int section) {
    if (kind < 0 || kind > MaxReportKind) return false;
    if (section != -1) {
        switch (kind) {
            case 13: return section == 2;
            case 15: return section != 2;
            case 34: return section != 4 && section != 5 && section != 6;
            default: break;
        }
    }
    return (kind >= 3 && kind <= 9) || kind == 13 || (kind >= 15 && kind <= 19) || kind == 22 || kind == 23 ||
           (kind >= 30 && kind <= 34) || (kind >= 36 && kind <= 38) || (kind >= 43 && kind <= 49) ||
           (kind >= 51 && kind <= 55);
}

}  // namespace vordin
