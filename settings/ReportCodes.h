// Report kinds and their four-letter codes, as the settings need them below the report layer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vordin {

// A report kind, 1..55; 52 to 55 are the multi-project variants.
using TReportKind = std::int32_t;

inline constexpr TReportKind MaxReportKind = 55;

// The code of each report kind; entry 0 is empty.
inline constexpr std::array<std::string_view, MaxReportKind + 1> ReportCodes = {
    "",     "CONT", "STAT", "STWA", "WARN", "OPTI", "MEMO", "REDU", "CONV", "INCA", "PREF", "TOTA",
    "MTOT", "COMP", "OOME", "MODU", "IDEN", "DUPI", "SIMI", "LSTR", "SUBI", "BIND", "THPA", "MOCA",
    "CTRE", "CIND", "RCTR", "EXCP", "BXRE", "XREF", "COND", "DIRE", "TODO", "UOUT", "USES", "MCTR",
    "HELP", "SEAR", "MAPF", "CLIX", "CLSU", "CLHI", "CLOF", "COIN", "COAL", "COSI", "COTA", "COWA",
    "PRVA", "MIPR", "FORM", "EVEN", "MWAR", "MOPT", "MRED", "MUSE"};

}  // namespace vordin
