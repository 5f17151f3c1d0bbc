/*
 * Compares the report catalogue's tables with each other and with its lookup functions. The first
 * test walks the kinds from 1 to MaxReportKind, so a new kind is checked for title, code, section
 * count and texts once that limit includes it. The second pins single entries, the exception for a
 * section that cannot be found, the help contexts and the test for multi-project file names.
 */
#include "reports/ZRptCat.h"

#include <gtest/gtest.h>

#include "support/GErrors.h"

namespace vordin {
namespace {

TEST(ReportCatalogue, EveryKindHasTitleCodeAndMatchingSections) {
    for (TReportKind kind = 1; kind <= MaxReportKind; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_FALSE(ReportTitle(kind).empty());
        EXPECT_EQ(ReportTitle(kind), ReportTitles[kind]);
        EXPECT_EQ(ReportFullTitle(kind), ReportTitle(kind) + " Report");
        ASSERT_EQ(ReportCodes[kind].size(), 4u);
        // Section 0 stands for the report itself and repeats its title; kind 16 alone puts two
        // spaces before it.
        EXPECT_EQ(SectionDescription(kind, 0), (kind == 16 ? "  " : "") + ReportTitle(kind));
        const int sections = ReportSectionCounts[kind];
        // Kind 48 has one section without a text.
        const int texts = kind == 48 ? 1 : SectionDescriptionCount(kind);
        // A count below 1 in the table means no sections and must go with no texts.
        EXPECT_EQ(sections < 1 ? 0 : sections, texts);
        for (int s = 1; kind != 48 && s <= sections; ++s) EXPECT_FALSE(SectionDescription(kind, s).empty()) << s;
        EXPECT_GE(ReportHelpContext(kind, -7), kind == 18 || kind == 27 ? -7 : 0);
    }
    // Codes are unique.
    for (TReportKind a = 1; a <= MaxReportKind; ++a)
        for (TReportKind b = a + 1; b <= MaxReportKind; ++b) EXPECT_NE(ReportCodes[a], ReportCodes[b]);
    EXPECT_EQ(ReportSectionCounts[rkUses], 7);
    EXPECT_EQ(ReportCodes[rkUses], "USES");
    EXPECT_EQ(ReportCodes[rkStatus], "STAT");
}

TEST(ReportCatalogue, LookupsAndTheirEdges) {
    EXPECT_EQ(ReportTitle(0), "");
    EXPECT_EQ(ReportTitle(56), "");
    EXPECT_EQ(ReportTitle(-1), "");
    EXPECT_EQ(ReportFullTitle(0), " Report");
    EXPECT_EQ(SectionDescription(16, 1), "Identifiers");
    EXPECT_EQ(SectionDescription(43, 9), "List of all controls");
    // Kind 43 gives the same text for 9 and -3, whereas kind 34 refuses -1 below.
    EXPECT_EQ(SectionDescription(43, -3), "List of all controls");
    EXPECT_EQ(SectionDescription(53, 4), "Virtual methods (procedures/functions) that are not overridden");
    EXPECT_EQ(SectionDescription(44, 1), "Horizontal alignment");
    EXPECT_EQ(SectionDescription(44, 2), "Vertical alignment");
    EXPECT_EQ(SectionDescription(4, 13), "Interfaces passed as parameters without \"const\" directive");
    EXPECT_EQ(SectionDescription(4, 48), "Duplicate class types in except-block");
    EXPECT_EQ(SectionDescription(34, 7), "Mutual unit references");
    EXPECT_EQ(SectionDescription(2, 0), "Status");
    struct Bad {
        TReportKind kind;
        int section;
    } bad[] = {{2, 1}, {48, 1}, {34, 8}, {34, -1}, {0, 1}, {56, 0}, {0, 0}};
    for (const auto& b : bad) {
        try {
            SectionDescription(b.kind, b.section);
            ADD_FAILURE() << b.kind << "/" << b.section;
        } catch (const EOwnHandledError& e) {
            // The message names the section alone, so {2, 1} and {0, 1} fail with the same text.
            EXPECT_EQ(std::string(e.what()), "Cannot find SectionIdx=" + std::to_string(b.section));
        }
    }
    EXPECT_EQ(ReportHelpContext(18, 99), 99);
    EXPECT_EQ(ReportHelpContext(27, 99), 99);
    EXPECT_EQ(ReportHelpContext(1, 99), 0);
    EXPECT_EQ(ReportHelpContext(0, 99), 0);
    EXPECT_EQ(ReportHelpContext(34, 99), 34);
    // Outside the catalogue the second argument comes back, while kind 0 gives 0.
    EXPECT_EQ(ReportHelpContext(56, 99), 99);
    EXPECT_EQ(ReportHelpContext(-1, 99), 99);
    EXPECT_TRUE(IsMultiProjectFile("C:\\P\\all.VDM"));
    EXPECT_TRUE(IsMultiProjectFile("all.vdm"));
    EXPECT_FALSE(IsMultiProjectFile("all"));
    // The dot belongs to the folder, so the file name has no extension.
    EXPECT_FALSE(IsMultiProjectFile("dir.vdm/all"));
    EXPECT_FALSE(IsMultiProjectFile("all.vdp"));
}

}  // namespace
}  // namespace vordin
