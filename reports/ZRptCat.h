// The catalogue of report kinds: titles, codes, sections, section texts and help contexts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/ReportCodes.h"

namespace vordin {

inline constexpr std::string_view ProductTitle = "VORDIN - Uses List Analyzer for Delphi";

// Kinds that this program builds.
inline constexpr TReportKind rkStatus = 2;
inline constexpr TReportKind rkUses = 34;

// Indexed by kind 0..55; entry 0 is no report.
extern const std::array<std::string_view, MaxReportKind + 1> ReportTitles;
// The number of sections of each kind; -1 for a kind without a section list.
extern const std::array<std::int32_t, MaxReportKind + 1> ReportSectionCounts;

// The title of the kind; empty for 0 and outside 1..55.
std::string ReportTitle(TReportKind kind);
// ReportTitle + " Report".
std::string ReportFullTitle(TReportKind kind);
// Section 0 is the report itself. Raises EOwnHandledError "Cannot find SectionIdx=<section>" when the
// pair has no text.
std::string SectionDescription(TReportKind kind, int section);
// The number of section texts the catalogue holds for the kind (kinds that answer any section: 1).
int SectionDescriptionCount(TReportKind kind);
// The help topic of the kind; dflt for kinds without one of their own and outside 0..55.
int ReportHelpContext(TReportKind kind, int dflt);
// The extension with its dot is ".vdm" (letter case ignored).
bool IsMultiProjectFile(std::string_view fileName);

}  // namespace vordin
