/*
 * Checks project files and the options they hold: hit counters, report lists, section masks,
 * parser options and module lists. The fixture tests write INI text to one file in a temporary
 * folder, load it through a TProjectOptionsHandler, and compare the options or the text saved
 * again; the plain tests work on options in memory. Defaults for the lists come with a load, so a
 * handler that has not loaded anything starts with empty ones. DefaultReportDir is a global that
 * the fixture sets to a fixed path and clears afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>

#include "common/WriteFault.h"
#include "settings/SettingsTestUtil.h"
#include "settings/ZCodOpt.h"

using namespace vordin;
using namespace vordin::test;

namespace {

class ProjectFile : public ::testing::Test {
protected:
    TTempFolder Dir;
    std::string File = Dir / "p.vdp";
    void SetUp() override { DefaultReportDir = "/home/u/Documents/VORDIN/Projects/Output/"; }
    void TearDown() override { DefaultReportDir.clear(); }

    std::string Put(const std::string& text) { return Dir.Write("p.vdp", text); }
    // The false makes a handler for a project of its own; true makes the settings file's template,
    // which leaves the path of the main file out.
    TProjectOptionsHandler Load(const std::string& text) {
        TProjectOptionsHandler h(false);
        h.LoadFromFile(Put(text));
        return h;
    }
};

// First is the 1-based place of a family's first section in the counter array. The rows leave no
// hole: First plus Sections is the First of the next row, as 1 + 5 = 6 for the second. Stem is the
// middle of the file keys, such as NumUsesReportHits1 and OldNumUsesReportHits1.
struct FamilyRow {
    TReportKind Kind;
    int Sections;
    int First;
    const char* Stem;
    const char* Code;
};

// The hit-counter families: kind, sections, first current entry (1-based), key stem and code.
constexpr FamilyRow Families[] = {
    {15, 5, 1, "Modules", "MODU"},          {16, 3, 6, "Identifiers", "IDEN"},
    {19, 4, 9, "LiteralStrings", "LSTR"},   {22, 4, 13, "ThirdParty", "THPA"},
    {33, 1, 17, "UsedOutside", "UOUT"},     {34, 7, 18, "Uses", "USES"},
    {23, 1, 25, "MostCalled", "MOCA"},      {3, 2, 26, "StrongWarnings", "STWA"},
    {4, 48, 28, "Warnings", "WARN"},        {7, 16, 76, "Reduction", "REDU"},
    {8, 21, 92, "Convention", "CONV"},      {5, 6, 113, "Optimization", "OPTI"},
    {6, 7, 119, "Memory", "MEMO"},          {30, 7, 126, "CondSymbols", "COND"},
    {31, 5, 133, "Directives", "DIRE"},     {32, 2, 138, "Todo", "TODO"},
    {43, 1, 140, "ControlIndex", "COIN"},   {44, 2, 141, "ControlAlignment", "COAL"},
    {45, 2, 143, "ControlSize", "COSI"},    {46, 2, 145, "ControlTabOrder", "COTA"},
    {47, 8, 147, "ControlWarnings", "COWA"}, {51, 2, 155, "Events", "EVEN"},
    {9, 3, 157, "InconsistentCase", "INCA"}, {13, 24, 160, "Complexity", "COMP"},
    {48, 1, 184, "PropertyValue", "PRVA"},  {49, 1, 185, "MissingProperty", "MIPR"},
    {17, 2, 186, "DupIdentifiers", "DUPI"}, {18, 1, 188, "Similarity", "SIMI"},
    {27, 2, 189, "Exception", "EXCP"},      {36, 3, 191, "Help", "HELP"},
    {37, 2, 194, "SearchedStrings", "SEAR"}, {38, 2, 196, "MapFile", "MAPF"},
};

}  // namespace

TEST_F(ProjectFile, EverySectionOfEveryFamilyHasItsOwnCounterPairAndKeys) {
    TProjectOptionsHandler h(false);
    for (const auto& f : Families) {
        EXPECT_EQ(ReportSectionCode(f.Kind, -1), f.Code) << f.Stem;
        for (int s = 1; s <= f.Sections; ++s) {
            // Two stores fill both halves of the array, since the second moves the first count to
            // the previous one. Section 2 of "Uses" is entry 18 + 2 - 1 = 19: it gets 1019, then
            // 2019, so index 18 holds 2019 and the same index plus ProjectCurrentHits holds 1019.
            // Two sections sharing an entry would overwrite each other's number.
            h.SetReportHits(f.Kind, s, 1000 + f.First + s - 1);
            h.SetReportHits(f.Kind, s, 2000 + f.First + s - 1);
        }
        // A section outside the family reads as 0, which differs from the -2 of an existing
        // section that was not counted yet.
        EXPECT_EQ(h.GetReportHits(f.Kind, 0), 0);
        EXPECT_EQ(h.GetReportHits(f.Kind, f.Sections + 1), 0);
        h.SetReportHits(f.Kind, f.Sections + 1, 9);  // outside the family: nothing happens
    }
    for (int i = 1; i <= ProjectCurrentHits; ++i) {  // every entry was written exactly by its section
        EXPECT_EQ(h.Options.HitCounters[i - 1], 2000 + i);
        EXPECT_EQ(h.Options.HitCounters[i - 1 + ProjectCurrentHits], 1000 + i);
    }
    h.SaveToFile(File, false);
    const std::string text = ReadText(File);
    for (const auto& f : Families)
        for (int s = 1; s <= f.Sections; ++s) {
            const std::string n = std::to_string(s);
            EXPECT_TRUE(HasLine(text, "Num" + std::string(f.Stem) + "ReportHits" + n + "=" +
                                          std::to_string(2000 + f.First + s - 1)));
            EXPECT_TRUE(HasLine(text, "OldNum" + std::string(f.Stem) + "ReportHits" + n + "=" +
                                          std::to_string(1000 + f.First + s - 1)));
        }
    TProjectOptionsHandler back(false);
    back.LoadFromFile(File);
    EXPECT_EQ(back.Options.HitCounters, h.Options.HitCounters);
}

TEST(ReportHits, StoringMovesTheCurrentCountToThePreviousOne) {
    TProjectOptionsHandler h(false);
    h.SetReportHits(34, 1, 5);
    EXPECT_EQ(h.GetReportHits(34, 1), 5);
    // The first store moves the initial -2 to the previous count, so "never counted" is still
    // visible there until a second store.
    EXPECT_EQ(h.GetOldReportHits(34, 1), -2);
    h.SetReportHits(34, 1, 7);
    EXPECT_EQ(h.GetReportHits(34, 1), 7);
    EXPECT_EQ(h.GetOldReportHits(34, 1), 5);
    EXPECT_EQ(h.GetReportHits(34, 4), -2);  // never counted

    const auto before = h.Options.HitCounters;
    // The snapshot taken before shows that stores for such kinds change no counter at all; -1 and
    // 56 lie outside the range of kinds.
    for (TReportKind kind : {2, 11, 0, 56, -1}) {  // kinds without counters
        h.SetReportHits(kind, 1, 3);
        EXPECT_EQ(h.GetReportHits(kind, 1), 0);
        EXPECT_EQ(h.GetOldReportHits(kind, 1), 0);
    }
    EXPECT_EQ(h.Options.HitCounters, before);
}

TEST(ReportHits, FillHitCountersSetsExactlyTheCountersAsked) {
    // 394 counters with one guard element at each end: an index that is off by one would overwrite
    // the 7 in the first or last place.
    std::array<std::int32_t, 396> a;
    a.fill(7);
    FillHitCounters(&a[1], 394);
    EXPECT_EQ(a[0], 7);
    EXPECT_EQ(a[395], 7);  // one past the counters stays untouched
    for (int i = 1; i <= 394; ++i) EXPECT_EQ(a[i], -2);
    a.fill(7);
    FillHitCounters(&a[1], 20);
    EXPECT_EQ(a[20], -2);
    EXPECT_EQ(a[21], 7);
}

TEST(ReportSections, CodeAndHits) {
    // Section -1 stands for the report as a whole and gives the code without a number.
    EXPECT_EQ(ReportSectionCode(34, -1), "USES");
    EXPECT_EQ(ReportSectionCode(34, 1), "USES1");
    EXPECT_EQ(ReportSectionCode(4, 12), "WARN12");
    EXPECT_EQ(ReportSectionCode(55, 3), "MUSE3");
    EXPECT_EQ(ReportSectionCode(0, -1), "");

    struct Case {
        TReportKind Kind;
        int Section;
        bool Hits;
    };
    // The answer for the whole report and for its sections can differ: kind 13 has hits as a whole
    // and in section 2, but not in sections 1 and 3. Kind 27 has none at all, although the table
    // of families gives it two counter pairs.
    const Case cases[] = {
        {13, 1, false}, {13, 2, true},  {13, 3, false}, {13, -1, true}, {15, 1, true},  {15, 2, false},
        {15, 5, true},  {34, 1, true},  {34, 3, true},  {34, 4, false}, {34, 5, false}, {34, 6, false},
        {34, 7, true},  {34, -1, true}, {27, -1, false}, {27, 1, false}, {56, -1, false}, {56, 1, false},
        {2, -1, false}, {11, 1, false}, {4, 40, true},  {55, 1, true},  {-5, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportSectionHasHits(c.Kind, c.Section), c.Hits) << c.Kind << " " << c.Section;

    // The report as a whole: exactly the kinds of this set.
    const std::array<int, 35> withHits = {3,  4,  5,  6,  7,  8,  9,  13, 15, 16, 17, 18, 19, 22, 23, 30, 31, 32,
                                          33, 34, 36, 37, 38, 43, 44, 45, 46, 47, 48, 49, 51, 52, 53, 54, 55};
    // Goes through each kind from 0 to 55, so a kind that wrongly gains or loses its hits is
    // caught, not just the samples above.
    for (TReportKind k = 0; k <= 55; ++k)
        EXPECT_EQ(ReportSectionHasHits(k, -1), std::find(withHits.begin(), withHits.end(), k) != withHits.end())
            << k;
}

TEST_F(ProjectFile, ReportListsFromTheFileOrTheirDefaults) {
    auto h = Load("[Reports]\r\nTypeAndPrefix1=TZeta;z\r\nTypeAndPrefix2=TAlpha;a\r\nTypeAndPrefix3=talpha;a\r\n"
                  "TypeAndPrefix4=TMid;m\r\nTypeAndPropCheck1=TEdit;Text1\r\nTypeAndPropCheck2=\r\n"
                  "TypeAndPropCheck3=TLost;x0\r\nSearchStrings1=ZEBOFF\r\n");
    // The prefix list is kept sorted and ignores case when it looks for duplicates: "talpha;a" is
    // dropped because "TAlpha;a" is already in it.
    EXPECT_EQ(h.Options.TypeAndPrefix.Texts(), (std::vector<std::string>{"TAlpha;a", "TMid;m", "TZeta;z"}));
    EXPECT_EQ(h.Options.TypeAndPropCheck.Texts(), std::vector<std::string>{"TEdit;Text1"});  // ends at the gap
    EXPECT_EQ(h.Options.SearchStrings.Texts(), std::vector<std::string>{"ZEBOFF"});
    // The file has no key of this list, so the five defaults are used. One stored entry is enough
    // to replace them all, as the next load shows.
    ASSERT_EQ(h.Options.TypeAndMissingPropCheck.Count(), 5);
    EXPECT_EQ(h.Options.TypeAndMissingPropCheck[0], "TBitBtn;OnClick1");
    EXPECT_EQ(h.Options.TypeAndMissingPropCheck[4], "TUpDown;Associate1");

    auto d = Load("[Reports]\r\nTypeAndMissingPropCheck1=TForm;Caption0\r\n");
    ASSERT_EQ(d.Options.TypeAndPrefix.Count(), 26);
    EXPECT_EQ(d.Options.TypeAndPrefix[0], "TBitBtn;btn");
    EXPECT_EQ(d.Options.TypeAndPrefix[25], "TSpeedButton;btn");
    EXPECT_EQ(d.Options.TypeAndMissingPropCheck.Texts(), std::vector<std::string>{"TForm;Caption0"});

    TStringList checks;
    TProjectOptionsHandler::SetDefaultPropertyChecks(checks);
    EXPECT_EQ(checks[2], "TCustomLabel;Caption");  // no state character
}

TEST_F(ProjectFile, ListsAreSavedUpToTheirBounds) {
    TProjectOptionsHandler h(false);
    for (int i = 0; i < 600; ++i) {
        // Starting at 1000 gives each number four digits, so sorting by text keeps the numeric
        // order. The 500th prefix is then 1000 + 499, which is the "T1499;p" expected at the end.
        const std::string n = std::to_string(1000 + i);
        h.Options.TypeAndPrefix.Add("T" + n + ";p");
        h.Options.SearchStrings.Add("s" + n);
        h.Options.TypeAndPropCheck.Add("T" + n + ";P1");
        h.Options.TypeAndMissingPropCheck.Add("T" + n + ";M0");
    }
    h.SaveToFile(File, false);
    const std::string text = ReadText(File);
    struct Bound {
        const char* Key;
        int Saved;
    };
    for (const Bound& b : {Bound{"TypeAndPrefix", 500}, Bound{"SearchStrings", 100}, Bound{"TypeAndPropCheck", 100},
                           Bound{"TypeAndMissingPropCheck", 100}}) {
        const std::string key = b.Key;
        // Searching from the line break up to the equals sign matches whole keys only. For
        // prefixes, number 500 must be there and 501 must not.
        EXPECT_NE(text.find("\r\n" + key + std::to_string(b.Saved) + "="), std::string::npos) << key;
        EXPECT_EQ(text.find("\r\n" + key + std::to_string(b.Saved + 1) + "="), std::string::npos) << key;
    }
    TProjectOptionsHandler back(false);
    back.LoadFromFile(File);
    EXPECT_EQ(back.Options.TypeAndPrefix.Count(), 500);
    EXPECT_EQ(back.Options.TypeAndPrefix[499], "T1499;p");
    EXPECT_EQ(back.Options.SearchStrings.Count(), 100);
    EXPECT_EQ(back.Options.TypeAndMissingPropCheck.Count(), 100);
}

TEST_F(ProjectFile, SectionMasks) {
    auto h = Load("[Reports]\r\nUsesReportSections=-1\r\nModulesReportSections=+5\r\n");
    // A mask has one bit for each section, and the 48 warning sections need more than 32 bits. The
    // hexadecimal form has 12 digits, which are 48 bits; the file holds the decimal number.
    EXPECT_EQ(h.Options.WarningsReportSections, 280375465080151);  // FEFFFFFFF557
    EXPECT_EQ(h.Options.UsesReportSections, -1);
    EXPECT_EQ(h.Options.ModulesReportSections, 5);
    h.SaveToFile(File, false);
    EXPECT_TRUE(HasLine(ReadText(File), "WarningsReportSections=280375465080151"));
    EXPECT_TRUE(HasLine(ReadText(File), "UsesReportSections=-1"));
    // Only a plain decimal integer within 64 bits, with at most one sign, is accepted. An empty
    // mask raises too, unlike an empty LenIdentifiers, which quietly takes its default.
    for (const char* bad : {"12x", "", "0x1F", "$FF", "99999999999999999999", "+-1", "1.5"}) {
        TProjectOptionsHandler b(false);
        Put("[Reports]\r\nHelpReportSections=" + std::string(bad) + "\r\n");
        try {
            b.LoadFromFile(File);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) +
                                                 "' is not a valid integer value (key \"HelpReportSections\" in "
                                                 "section [Reports] of " + File + ")");
        }
    }
}

// The error quotes the stored value with the bytes a message cannot show as escapes; a NUL ends the value.
TEST_F(ProjectFile, AQuotedValueShowsItsUnprintableBytesAsEscapes) {
    using namespace std::string_literals;
    // A null Quoted marks the row that must load without an error. A backslash that is part of the
    // stored text is shown as it is, not doubled. The literal with \x01 is split in two because
    // the following 2 would otherwise count as another digit of the escape.
    const struct {
        std::string Stored;
        const char* Quoted;
    } rows[] = {
        {"16777215\x8C", "'16777215\\x8C'"},
        {"7\x7F", "'7\\x7F'"},
        {"1\x01" "2\t3", "'1\\x012\\x093'"},
        {"12\xC3\xA9", "'12\\xC3\\xA9'"},
        {"C:\\x8C ~", "'C:\\x8C ~'"},
        {"16777215\0\x8C"s, nullptr},
    };
    for (const auto& row : rows) {
        TProjectOptionsHandler h(false);
        Put("[Reports]\r\nComplexityReportSections=" + row.Stored + "\r\nUsesReportSections=3\r\n");
        if (!row.Quoted) {
            h.LoadFromFile(File);
            // The value ends at the NUL, so the byte after it does not make the number invalid.
            EXPECT_EQ(h.Options.ComplexityReportSections, 16777215);
            continue;
        }
        try {
            h.LoadFromFile(File);
            ADD_FAILURE() << row.Quoted;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(row.Quoted) +
                                                 " is not a valid integer value (key \"ComplexityReportSections\" in "
                                                 "section [Reports] of " + File + ")");
        }
        // This key follows the bad one in the file, so its 3 shows that the reading went on.
        EXPECT_EQ(h.Options.UsesReportSections, 3);
    }
}

// Bad masks are collected during the load and raised together in one exception, with one line for
// each, in the order shown. A caller that catches it therefore has a complete set of options, with
// the default in place of each bad mask: 7 for three sections, 127 for seven.
TEST_F(ProjectFile, AMaskThatIsNoIntegerKeepsItsDefaultAndIsNamedOnceEveryOtherKeyIsRead) {
    TProjectOptionsHandler h(false);
    Put("[General]\r\nReportFormat=2\r\n[Reports]\r\nNumUsesReportHits1=4\r\nHideZeroItems=1\r\n"
        "TypeAndPrefix1=TA;a\r\nModulesReportSections=1\r\nIdentifiersReportSections=seven\r\n"
        "LiteralStringsReportSections=1\r\nUsesReportSections=0x7F\r\n[Format]\r\nUseFrames=0\r\n");
    try {
        h.LoadFromFile(File);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "'seven' is not a valid integer value (key \"IdentifiersReportSections\" in section [Reports] of " +
                      File + ")\n'0x7F' is not a valid integer value (key \"UsesReportSections\" in section [Reports] of " +
                      File + ")");
    }
    EXPECT_EQ(h.Options.ReportFormat, rfXML);
    EXPECT_EQ(h.GetReportHits(34, 1), 4);
    EXPECT_TRUE(h.Options.HideZeroItems);
    EXPECT_EQ(h.Options.TypeAndPrefix.Count(), 1);
    EXPECT_EQ(h.Options.ModulesReportSections, 1);
    EXPECT_EQ(h.Options.IdentifiersReportSections, 7);
    EXPECT_EQ(h.Options.LiteralStringsReportSections, 1);
    EXPECT_EQ(h.Options.UsesReportSections, 127);
    EXPECT_FALSE(h.Options.UseFrames);  // read after the masks
}

TEST_F(ProjectFile, DamagedValuesTakeTheirDefaults) {
    auto h = Load("junk before any section\r\n[General]\r\nReportFormat=html\r\nUseSubFolders=yes\r\n"
                  "KeepBackup=0\r\n[Reports]\r\nNumUsesReportHits2=many\r\nLenIdentifiers=\r\n"
                  "TreeHiLiColor=0x00FF\r\nSortMode=3\r\n[Format]\r\nUseFrames=\r\nStyleSheetPath=\r\n");
    EXPECT_EQ(h.Options.ReportFormat, rfText);
    EXPECT_TRUE(h.Options.UseSubFolders);
    EXPECT_FALSE(h.Options.KeepBackup);
    EXPECT_EQ(h.GetReportHits(34, 2), -2);
    EXPECT_EQ(h.Options.LenIdentifiers, 15);
    // Hexadecimal is not accepted here: 0x00FF would be 255, but the value is the default 65535.
    EXPECT_EQ(h.Options.TreeHiLiColor, 65535);
    EXPECT_EQ(h.Options.SortMode, 3);
    EXPECT_TRUE(h.Options.UseFrames);
    // For a text an empty value counts as stored and stays empty, while the empty number and the
    // empty flag above take their defaults.
    EXPECT_EQ(h.Options.StyleSheetPath, "");
    EXPECT_EQ(h.Options.ReportDir, DefaultReportDir);  // the section has no "ReportDir"

    auto none = Load("");
    EXPECT_EQ(none.Options.TypeAndPrefix.Count(), 26);
    // The loaded options have 26 prefixes and the fresh ones have none; the result is still false
    // because the comparison leaves that list out.
    EXPECT_FALSE(ProjectOptionsChanged(none.Options, TProjectOptionsHandler(false).Options));
}

TEST_F(ProjectFile, ASaveHoldsOnlyWhatIsSaved) {
    const std::string body = "[General]\r\nReportDir=/r/\r\nReportFormat=1\r\n[Project]\r\nPath=Main.dpr\r\n";
    // Lines above the first section: a comment and a stray key, or an editor's byte-order mark.
    const std::string preambles[] = {"; written by hand\r\nReportFormat=2\r\n", "\xEF\xBB\xBF"};
    for (const bool keep : {false, true}) {
        Put(body);
        Load(body).SaveToFile(File, keep);
        const std::string expected = ReadText(File);
        for (const std::string& preamble : preambles) {
            SCOPED_TRACE(preamble + (keep ? " keep" : ""));
            // Load puts its text into File itself, so with keep set the save merges into a file
            // that still has the preamble. The result must equal the one saved from the body
            // alone.
            Load(preamble + body).SaveToFile(File, keep);
            EXPECT_EQ(ReadText(File), expected);
            // A second load and save changes nothing.
            Load(ReadText(File)).SaveToFile(File, keep);
            EXPECT_EQ(ReadText(File), expected);
        }
    }
}

TEST_F(ProjectFile, ReportDirAndPathsAreKeptAsWritten) {
    auto empty = Load("[General]\r\nReportDir=\r\n");
    EXPECT_EQ(empty.Options.ReportDir, DefaultReportDir);
    auto h = Load("[General]\r\nReportDir=C:\\Work\\..\\Reports\\\r\n[Format]\r\nStyleSheetPath=..\\css\\a.css\r\n");
    EXPECT_EQ(h.Options.ReportDir, "C:\\Work\\..\\Reports\\");
    h.SaveToFile(File, false);
    EXPECT_TRUE(HasLine(ReadText(File), "ReportDir=C:\\Work\\..\\Reports\\"));
    EXPECT_TRUE(HasLine(ReadText(File), "StyleSheetPath=..\\css\\a.css"));
}

TEST_F(ProjectFile, SavingWithoutKeepWritesTheOptionsAloneAndWithKeepLeavesOtherSections) {
    Put("[Common]\r\nFontSize=12\r\n[General]\r\nOldKey=1\r\n[MRU]\r\nPath1=a.vdp\r\n[Modules]\r\n"
        "ModuleName1=Old\r\nModulePath1=old.pas\r\n");
    TProjectOptionsHandler h(false);
    // With keep, foreign sections and the unknown key in [General] survive, sections already there
    // hold their place, and the ones not there yet are added at the end. That is why "Modules"
    // comes before "Project" here.
    h.SaveToFile(File, true);
    std::string text = ReadText(File);
    EXPECT_EQ(Sections(text), (std::vector<std::string>{"Common", "General", "MRU", "Modules", "Project", "Parser", "Reports", "Format"}));
    EXPECT_TRUE(HasLine(text, "OldKey=1"));

    h.SaveToFile(File, false);
    text = ReadText(File);
    EXPECT_EQ(Sections(text), (std::vector<std::string>{"General", "Project", "Parser", "Reports", "Format"}));
    EXPECT_FALSE(HasLine(text, "OldKey=1"));
    // No helper or backup file may be left beside the project after the saves.
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<std::string>{"p.vdp"});
}

TEST_F(ProjectFile, AFailedSaveLeavesTheOldFile) {
    const std::string old = "[General]\r\nReportFormat=1\r\n\r\n";
    Put(old);
    const TScopedWriteFault full;
    TProjectOptionsHandler h(false);
    EXPECT_THROW(h.SaveToFile(File, false), EVordinError);
    EXPECT_EQ(ReadText(File), old);
    // Saving only the module list goes through another method, which must leave the old file whole
    // on a failure as well.
    TStringList names{"A"}, paths{"a.pas"};
    EXPECT_THROW(TProjectOptionsHandler::SaveModules(File, names, paths), EVordinError);
    EXPECT_EQ(ReadText(File), old);
}

TEST_F(ProjectFile, ModuleLists) {
    TStringList names{"Kept"}, paths{"kept.pas"};
    Put("[General]\r\nReportFormat=1\r\n");
    // Without a [Modules] section the caller's lists are left as they are, not cleared.
    TProjectOptionsHandler::LoadModules(File, names, paths);
    EXPECT_EQ(names.Count(), 1);

    // The missing ModuleName4 ends the list, so "Lost" is not read. An empty path does not end it:
    // "B" stays with an empty text, which keeps names and paths paired by index.
    Put("[Modules]\r\nModuleName1=A\r\nModulePath1=C:\\src\\a.pas\r\nModuleName2=B\r\nModulePath2=\r\n"
        "ModuleName3=C\r\nModulePath3=c.pas\r\nModuleName5=Lost\r\n");
    TProjectOptionsHandler::LoadModules(File, names, paths);
    EXPECT_EQ(names.Texts(), (std::vector<std::string>{"Kept", "A", "B", "C"}));
    EXPECT_EQ(paths.Texts(), (std::vector<std::string>{"kept.pas", "C:\\src\\a.pas", "", "c.pas"}));

    // A shorter list replaces the longer one whole; a missing path is written empty.
    TStringList fewer{"X", "Y"}, fewerPaths{"x.pas"};
    TProjectOptionsHandler::SaveModules(File, fewer, fewerPaths);
    TStringList n2, p2;
    TProjectOptionsHandler::LoadModules(File, n2, p2);
    EXPECT_EQ(n2.Texts(), (std::vector<std::string>{"X", "Y"}));
    EXPECT_EQ(p2.Texts(), (std::vector<std::string>{"x.pas", ""}));

    // Options and modules in one save.
    TProjectOptionsHandler h(false);
    h.SaveToFile(File, false, &names, &paths);
    EXPECT_EQ(Sections(ReadText(File)), (std::vector<std::string>{"General", "Project", "Parser", "Reports", "Format", "Modules"}));
    TStringList n3, p3;
    TProjectOptionsHandler::LoadModules(File, n3, p3);
    EXPECT_EQ(n3.Texts(), names.Texts());
}

TEST(ProjectOptionsCopy, CopiesShareNoListsAndKeepCountersAndTodoSections) {
    TProjectOptionsHandler h(false);
    // The copy owns its lists, so edits in it can be thrown away without touching the handler's
    // options.
    TProjectOptions edited = h.Options;  // a dialog's copy
    edited.SearchStrings.Add("Cancelled");
    edited.TypeAndPrefix.Clear();
    EXPECT_TRUE(h.Options.SearchStrings.Empty());
    EXPECT_TRUE(h.Options.TypeAndPrefix.Empty());

    TProjectOptionsHandler src(false), dst(false);
    src.Options.SearchStrings.Add("needle");
    src.Options.TypeAndPrefix.Add("TZ;z");
    src.Options.TypeAndPrefix.Add("TA;a");
    src.Options.ReportFormat = rfHTML;
    src.Options.TodoReportSections = 2;
    src.Options.WarningsReportSections = 1;
    src.SetReportHits(34, 1, 9);
    src.Options.MaxRatedItems = 3;
    src.Options.IndexFrameFooterIncludePath = "f.htm";
    dst.Options.TodoReportSections = 1;
    dst.SetReportHits(34, 2, 4);
    const auto counters = dst.Options.HitCounters;
    CopyProjectOptions(src.Options, dst.Options);
    EXPECT_EQ(dst.Options.TodoReportSections, 1);
    EXPECT_EQ(dst.Options.HitCounters, counters);
    EXPECT_EQ(dst.Options.WarningsReportSections, 1);
    EXPECT_EQ(dst.Options.ReportFormat, rfHTML);
    EXPECT_EQ(dst.Options.MaxRatedItems, 3);
    EXPECT_EQ(dst.Options.IndexFrameFooterIncludePath, "f.htm");
    EXPECT_EQ(dst.Options.TypeAndPrefix.Texts(), (std::vector<std::string>{"TA;a", "TZ;z"}));
    src.Options.SearchStrings.Add("later");
    EXPECT_EQ(dst.Options.SearchStrings.Count(), 1);
    dst.Options.TypeAndPrefix.Add("TM;m");  // still sorted
    EXPECT_EQ(dst.Options.TypeAndPrefix[1], "TM;m");
    EXPECT_FALSE(ProjectOptionsChanged(src.Options, dst.Options));
}

TEST(ProjectOptionsChanged, ComparesWhatChangesTheReports) {
    const TProjectOptionsHandler base(false);
    // Works on a fresh copy for each edit, so a result depends on that one edit alone.
    auto changed = [&](auto edit) {
        TProjectOptions o = base.Options;
        edit(o);
        return ProjectOptionsChanged(o, base.Options);
    };
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.ReportDir = "elsewhere"; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.KeepBackup = false; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.UseSubFolders = false; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.RefreshReports = false; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.HitCounters[0] = 5; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.SearchStrings.Add("x"); }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.HelpReportIncludePath = "a.h"; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.Todo = false; }));
    EXPECT_FALSE(changed([](TProjectOptions& o) { o.TodoReportSections = 0; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.ReportFormat = rfHTML; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.ReportHeaderMask = "%h (%1, was %2)"; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.ComplexityCharts = false; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.AlsoSubFolders = true; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.SortMode = 2; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.MissingPropertyReportSections = 0; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.UseClassTableLegend = false; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.IndexFrameFooterIncludePath = "x"; }));
    EXPECT_TRUE(changed([](TProjectOptions& o) { o.SuppressedLineMarker = "zeboff"; }));
}

TEST(ProjectOptionsDefaults, DefaultReportsAndFrames) {
    TProjectOptionsHandler h(false);
    // Each value is moved away from its default first, since a reset that does nothing would
    // otherwise pass. The last two are no report selections and must survive the reset.
    h.Options.CrossRef = true;
    h.Options.LenIdentifiers = 40;
    h.Options.ComplexityCharts = false;
    h.Options.ShowTypes = false;
    h.Options.TodoReportSections = 0;
    h.Options.HideZeroItems = true;
    h.Options.ReportHeaderMask = "x";
    TProjectOptionsHandler::SetDefaultReports(h.Options);
    EXPECT_FALSE(h.Options.CrossRef);
    EXPECT_EQ(h.Options.LenIdentifiers, 15);
    EXPECT_TRUE(h.Options.ComplexityCharts);
    EXPECT_TRUE(h.Options.ShowTypes);
    EXPECT_EQ(h.Options.TodoReportSections, 3);
    EXPECT_TRUE(h.Options.HideZeroItems);  // not a report selection
    EXPECT_EQ(h.Options.ReportHeaderMask, "x");

    struct Case {
        TReportFormat Format;
        bool Frames, Multiple, Uses;
    };
    // Frames need all three at once: HTML format, the frames option and multiple report files. The
    // last four rows each break one condition.
    for (const Case& c : {Case{rfHTML, true, true, true}, Case{rfXML, true, true, false},
                          Case{rfText, true, true, false}, Case{rfHTML, false, true, false},
                          Case{rfHTML, true, false, false}}) {
        h.Options.ReportFormat = c.Format;
        h.Options.UseFrames = c.Frames;
        h.Options.MultipleReportFiles = c.Multiple;
        EXPECT_EQ(h.UsesFrames(), c.Uses);
    }
}

TEST_F(ProjectFile, EveryKeyWrittenIsReadBack) {
    auto h = Load("");  // with the default lists
    // These two lists have no default entries, so without an entry their keys would be missing
    // from the file and go untested.
    h.Options.SearchStrings.Add("s");
    h.Options.TypeAndPropCheck.Add("TEdit;Text1");
    h.SaveToFile(File, false);
    // The changed values must stay valid for the load to accept them. The default compiler 21
    // becomes (21 + 3) % 24 = 0, which is still a known target.
    const std::string changed = ChangeEveryValue(ReadText(File));
    Put(changed);
    TProjectOptionsHandler back(false);
    back.LoadFromFile(File);
    // Makes sure that the changed values reached the options before they are saved again.
    EXPECT_TRUE(ProjectOptionsChanged(back.Options, h.Options));
    back.SaveToFile(File, false);
    EXPECT_EQ(FirstDifference(ReadText(File), changed), "");
}

TEST_F(ProjectFile, ParserOptionsComeFirstAndKeepWhatWasRead) {
    auto h = Load("[Parser]\r\nCompiler=9\r\nSwitches1=A-\r\nSwitches2=B+\r\n[Project]\r\n"
                  "Path=C:\\Src\\..\\App\\Main.dpr\r\nSearchDirs=..\\lib;D:\\Shared\r\n");
    EXPECT_EQ(h.Options.ParserOptions.Compiler, 9);
    EXPECT_EQ(h.Options.ParserOptions.Switches.Texts(), (std::vector<std::string>{"A-", "B+"}));
    EXPECT_EQ(h.Options.ParserOptions.Path, "C:\\Src\\..\\App\\Main.dpr");
    h.SaveToFile(File, false);
    const std::string text = ReadText(File);
    EXPECT_TRUE(HasLine(text, "Compiler=9"));
    EXPECT_TRUE(HasLine(text, "Path=C:\\Src\\..\\App\\Main.dpr"));
    EXPECT_TRUE(HasLine(text, "SearchDirs=..\\lib;D:\\Shared"));

    // The template of the settings file neither reads nor writes the main file.
    TProjectOptionsHandler t(true);
    // Only the path of the main file is left out by the template; Compiler=9 from the same file is
    // still read.
    t.LoadFromFile(File);
    EXPECT_EQ(t.Options.ParserOptions.Path, "");
    EXPECT_EQ(t.Options.ParserOptions.Compiler, 9);
    t.Options.ParserOptions.Path = "ignored.dpr";
    t.SaveToFile(File, false);
    // The path was set just before the save, so its absence shows that the writing skips it. The
    // leading line break keeps "StyleSheetPath=" from matching.
    EXPECT_EQ(ReadText(File).find("\r\nPath="), std::string::npos);

    // Copies and comparisons take the parser options in.
    TProjectOptionsHandler other(false);
    EXPECT_TRUE(ProjectOptionsChanged(h.Options, other.Options));
    CopyProjectOptions(h.Options, other.Options);
    EXPECT_EQ(other.Options.ParserOptions.Compiler, 9);
    EXPECT_FALSE(ProjectOptionsChanged(h.Options, other.Options));
}

TEST_F(ProjectFile, DefaultProjectFile) {
    auto h = Load("");
    h.SaveToFile(File, false);
    // The golden file is found relative to this source file, so the source tree must be there when
    // the test runs. The report folder written into the project is the fixed one from SetUp, which
    // keeps the text the same on each machine.
    const std::string golden = ReadText(std::filesystem::path(__FILE__).parent_path() / "golden" / "default.vdp");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(FirstDifference(ReadText(File), golden), "");
}
