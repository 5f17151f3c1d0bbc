/*
 * Checks that multi-project options survive the trip through their settings file. Most tests build
 * a handler rooted at a fixed folder, then load a small text or save the options and read them
 * back. Keys absent from the text keep what the handler held, so the starting state matters as
 * much as the file. The report counters are the exception: they have one state before any load and
 * another after it. The copy and the reset to default reports are checked too, chiefly for the
 * fields they leave alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/SettingsTestUtil.h"
#include "settings/ZMuOpt.h"

using namespace vordin;
using namespace vordin::test;

namespace {

class MultiFile : public ::testing::Test {
protected:
    TTempFolder Dir;
    std::string File = Dir / "m.vdm";
    std::string Put(const std::string& text) { return Dir.Write("m.vdm", text); }
    // Starts from a fresh handler, so whatever the text doesn't set shows its default.
    TMultiProjectOptionsHandler Load(const std::string& text) {
        TMultiProjectOptionsHandler h("/opt/vordin");
        h.LoadFromFile(Put(text));
        return h;
    }
};

}  // namespace

TEST_F(MultiFile, DefaultsAndCountersOfAFileWithoutThem) {
    TMultiProjectOptionsHandler fresh("/opt/vordin");
    EXPECT_EQ(fresh.Options.ReportDir, "/opt/vordin");
    EXPECT_TRUE(fresh.Options.HideZeroItems);
    EXPECT_EQ(fresh.Options.ReportHeaderMask, "%C-%H (%1, was %2)");
    // A handler that has loaded nothing answers -2. Loading a file without counters turns that
    // into 0, as the loop below shows.
    EXPECT_EQ(fresh.GetReportHits(52, 1), -2);
    EXPECT_EQ(fresh.Options.UsesReportSections, 7);

    auto h = Load("[MultiGeneral]\r\nReportDir=\r\nExcludeDirs=\r\n");
    EXPECT_EQ(h.Options.ReportDir, "/opt/vordin");  // an empty value keeps the default
    for (TReportKind kind : {52, 53, 54, 55}) EXPECT_EQ(h.GetReportHits(kind, 1), 0) << kind;
    EXPECT_EQ(h.GetOldReportHits(55, 3), 0);
}

// Key numbers start at 1 and all families share one array that starts at 0: warnings 2 lands at 1,
// optimization 1 at 2, reduction 4 at 6, uses 3 at 9. The old uses counter lies ten further on, at
// 19.
TEST_F(MultiFile, CountersOfTheFourFamilies) {
    auto h = Load("[MultiReports]\r\nNumWarningsReportHits2=2\r\nNumOptimizationReportHits1=3\r\n"
                  "NumReductionReportHits4=7\r\nNumUsesReportHits3=10\r\nOldNumUsesReportHits3=20\r\n");
    EXPECT_EQ(h.Options.HitCounters[1], 2);
    EXPECT_EQ(h.Options.HitCounters[2], 3);
    EXPECT_EQ(h.Options.HitCounters[6], 7);
    EXPECT_EQ(h.Options.HitCounters[9], 10);
    EXPECT_EQ(h.Options.HitCounters[19], 20);
    EXPECT_EQ(h.GetReportHits(52, 2), 2);
    EXPECT_EQ(h.GetReportHits(53, 1), 3);
    EXPECT_EQ(h.GetReportHits(54, 4), 7);
    EXPECT_EQ(h.GetReportHits(55, 3), 10);
    EXPECT_EQ(h.GetOldReportHits(55, 3), 20);
    EXPECT_EQ(h.GetReportHits(55, 4), 0);  // past the family
    EXPECT_EQ(h.GetReportHits(34, 1), 0);  // not a multi-project kind
}

TEST_F(MultiFile, DefaultReportsLeaveTheOptimizationSections) {
    TMultiProjectOptionsHandler h("/opt/vordin");
    h.Options.OptimizationReportSections = 0;
    h.Options.WarningsReportSections = 0;
    h.Options.Uses = false;
    h.Options.ShowLabels = false;
    h.Options.SortMode = 4;
    TMultiProjectOptionsHandler::SetDefaultReports(h.Options);
    EXPECT_EQ(h.Options.OptimizationReportSections, 0);
    EXPECT_EQ(h.Options.WarningsReportSections, 3);
    EXPECT_TRUE(h.Options.Uses);
    EXPECT_TRUE(h.Options.ShowLabels);
    EXPECT_EQ(h.Options.SortMode, 0);
}

TEST_F(MultiFile, ProjectListBoundCopiesAndModules) {
    TMultiProjectOptionsHandler h("/opt/vordin");
    // Ten more paths than the file takes: numbering from 1, the 50th is written and the 51st is
    // dropped without an error.
    for (int i = 1; i <= 60; ++i) h.Options.ProjectPaths.Add("C:\\P\\p" + std::to_string(i) + ".vdp");
    TStringList names{"A", "B"}, paths{"a.pas", "b.pas"};
    h.SaveToFile(File, false, &names, &paths);
    const std::string text = ReadText(File);
    EXPECT_EQ(Sections(text),
              (std::vector<std::string>{"MultiGeneral", "MultiReports", "MultiFormat", "MultiModules"}));
    EXPECT_TRUE(HasLine(text, "ProjectPaths50=C:\\P\\p50.vdp"));
    EXPECT_FALSE(HasLine(text, "ProjectPaths51=C:\\P\\p51.vdp"));

    TMultiProjectOptionsHandler back("/elsewhere");
    back.LoadFromFile(File);
    EXPECT_EQ(back.Options.ProjectPaths.Count(), 50);
    // The saved folder wins over the one given to the constructor.
    EXPECT_EQ(back.Options.ReportDir, "/opt/vordin");
    TStringList n, p;
    TMultiProjectOptionsHandler::LoadModules(File, n, p);
    EXPECT_EQ(n.Texts(), names.Texts());
    EXPECT_EQ(p.Texts(), paths.Texts());

    TMultiProjectOptionsHandler dest("/x");
    // Different counters on both sides (11 and 99) show that the copy skips them.
    dest.Options.HitCounters[0] = 11;
    const auto counters = dest.Options.HitCounters;
    back.Options.HitCounters[0] = 99;
    back.Options.ExcludeDirs = "C:\\Lib<+>";
    CopyMultiProjectOptions(back.Options, dest.Options);
    EXPECT_EQ(dest.Options.HitCounters, counters);
    EXPECT_EQ(dest.Options.ExcludeDirs, "C:\\Lib<+>");
    EXPECT_EQ(dest.Options.ProjectPaths.Count(), 50);
    // Emptying the source afterwards proves that the destination has a path list of its own.
    back.Options.ProjectPaths.Clear();
    EXPECT_EQ(dest.Options.ProjectPaths.Count(), 50);
}

// A failed load isn't rolled back: the value read before the bad one stays at 1, while the bad one
// keeps its default of 15.
TEST_F(MultiFile, AMaskThatIsNoIntegerEndsTheLoad) {
    TMultiProjectOptionsHandler h("/opt/vordin");
    Put("[MultiReports]\r\nWarningsReportSections=1\r\nReductionReportSections=x\r\n");
    EXPECT_THROW(h.LoadFromFile(File), EConvertError);
    EXPECT_EQ(h.Options.WarningsReportSections, 1);
    EXPECT_EQ(h.Options.ReductionReportSections, 15);
}

TEST_F(MultiFile, EveryKeyWrittenIsReadBack) {
    TMultiProjectOptionsHandler h("/opt/vordin");
    h.Options.ProjectPaths.Add("a.vdp");
    h.SaveToFile(File, false);
    // With each value changed, a key that is written but never read would come back as its default
    // and show up as the first difference.
    const std::string changed = ChangeEveryValue(ReadText(File));
    Put(changed);
    TMultiProjectOptionsHandler back("/opt/vordin");
    back.LoadFromFile(File);
    back.SaveToFile(File, false);
    EXPECT_EQ(FirstDifference(ReadText(File), changed), "");
}
