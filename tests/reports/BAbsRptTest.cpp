/*
 * Checks the base class of the reports by running a small sample report as text, HTML and XML.
 * BuildSample gives a report its own file, while InList and BuildCombined let reports write into a
 * shared list, where the position decides which of them opens and closes the common document. The
 * clock is fixed before a report runs, so its output can be compared to the byte. Later tests
 * break a run by a full disk, a missing include file, a cancelling callback or a terminated
 * thread, and look at what is left on disk.
 */
#include "reports/BAbsRpt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "common/WriteFault.h"
#include "reports/ReportTestUtil.h"
#include "support/GErrors.h"

namespace vordin::test {
namespace {

// Builds the sample report as its own file in folder and returns the file's path.
std::string BuildSample(TTestOwner& owner, TReportFormat format, const std::string& folder,
                        const std::function<void(TReportArgs&)>& adjust = {}) {
    TReportArgs args = SampleArgs(owner, format, folder);
    // Must come before the report is made, because the maker is handed args.
    if (adjust) adjust(args);
    // Made the way the shell makes its reports, through the class's maker.
    const TReportClass reportClass = CreateReport<TSampleReport>;
    const std::unique_ptr<TAbstractReport> report = reportClass(args);
    FixClock(*report);
    report->SectionMask = SampleSections;
    RunReport(*report, args.ShowReportTime);
    return report->GetReportFileName();
}

class ReportGolden : public ::testing::TestWithParam<TReportFormat> {};

TEST_P(ReportGolden, TwoSectionsMatchTheGoldenFileAndAreWellFormed) {
    TTempFolder dir;
    TTestOwner owner;
    const std::string file = BuildSample(owner, GetParam(), dir.Path());
    const std::string golden = GoldenPath("Uses." + ReportFileExtension(GetParam(), false));
    // Overwrites the golden file with the report just built, so in such a run the comparison below
    // passes for whatever was written and proves nothing about the text.
    if (std::getenv("VORDIN_WRITE_GOLDEN")) {
        std::filesystem::copy_file(file, golden, std::filesystem::copy_options::overwrite_existing);
    }
    const std::string expected = ReadText(golden);
    // An empty golden file would match an empty report.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadText(file), expected);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"Uses." + ReportFileExtension(GetParam(), false)});
    if (GetParam() != rfText && HaveXmllint()) {
        EXPECT_EQ(XmllintErrors(file, GetParam() == rfHTML), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ReportGolden, ::testing::Values(rfText, rfHTML, rfXML));

// %H takes the heading, %1 the count, %2 the old count and %C the text passed last. The heading
// goes in before the counts, so a %1 inside it is filled too: Has %1 with count 7 becomes Has 7.
// Negative counts read as unknown, and small letters are no placeholders.
TEST(ReportHeadings, MaskPlaceholdersAndCountsInOrder) {
    struct Case {
        std::string heading, mask;
        int count, old;
        std::string expected;
    } cases[] = {
        {"Usage", "%H (%1, was %2)", 12, 15, "Usage (12, was 15)"},
        {"Usage", "%H (%1, was %2)", -2, -1, "Usage (unknown, was unknown)"},
        {"Usage", "no placeholders", 1, 2, "no placeholders"},
        {"Has %1", "%C: %H", 7, 0, "USES1: Has 7"},
        {"Usage", "%h %c", 1, 2, "%h %c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyHeadingMask(c.heading, c.count, c.old, c.mask, "USES1"), c.expected) << c.mask;
    // The first flag turns the counts on and the second adds the colon. A count of -1 is left out,
    // leaving the blank before the old count, and a mask takes the place of the bracketed counts
    // but not of the colon.
    EXPECT_EQ(FormatSectionHeading("Usage", 12, true, true, 15, "", "X"), "(12)  [15] Usage:");
    EXPECT_EQ(FormatSectionHeading("Usage", -1, true, false, 3, "", "X"), " [3] Usage");
    EXPECT_EQ(FormatSectionHeading("Usage", 12, false, false, 15, "", "X"), "Usage");
    EXPECT_EQ(FormatSectionHeading("Usage", 2, true, true, 1, "%C %H", "USES1"), "USES1 Usage:");
    EXPECT_EQ(ReportFileExtension(rfText, false), "txt");
    EXPECT_EQ(ReportFileExtension(rfHTML, true), ".htm");
    EXPECT_EQ(ReportFileExtension(rfXML, false), "xml");
    EXPECT_EQ(ReportFileExtension(7, true), ".");
}

// A sample report writing into list (a shared list: no file of its own).
std::unique_ptr<TSampleReport> InList(TTestOwner& owner, TStringList& list, TReportFormat format,
                                      const std::string& mainFile = "C:\\P\\A.DPR") {
    TReportArgs args = SampleArgs(owner, format, "/nowhere");
    // The report writes into the caller's list, which has to outlive it.
    args.Lines = &list;
    // A middle position, so the report neither opens nor closes the shared document.
    args.Position = 2;
    args.MainFile = mainFile;
    args.ReportTimeStamp = false;
    auto report = std::make_unique<TSampleReport>(args);
    FixClock(*report);
    return report;
}

TEST(ReportText, WidthBannersAndRules) {
    TTestOwner owner;
    TStringList list;
    // The width is 76 or the length of the main file name plus 2, whichever is larger: 74
    // characters just fit, 75 need 77.
    EXPECT_EQ(InList(owner, list, rfText, std::string(74, 'M'))->TextWidth, 76);
    EXPECT_EQ(InList(owner, list, rfText, std::string(75, 'M'))->TextWidth, 77);

    auto r = InList(owner, list, rfText);
    r->AddBannerLine("odd");  // 71 blanks to share: 35 left, 36 right
    EXPECT_EQ(list[0], "*" + std::string(35, ' ') + "odd" + std::string(36, ' ') + "*");
    // Text wider than the banner is neither cut nor padded.
    r->AddBannerLine(std::string(80, 'x'));
    EXPECT_EQ(list[1], "*" + std::string(80, 'x') + "*");
    // Centred by characters: a UTF-8 sequence takes one column.
    r->AddBannerLine("prj \xC3\xA4 \xC3\xB6");
    // The text is 7 characters in 9 bytes, so 74 - 7 = 67 blanks are shared as 33 and 34.
    EXPECT_EQ(list[2], "*" + std::string(33, ' ') + "prj \xC3\xA4 \xC3\xB6" + std::string(34, ' ') + "*");
    list.Clear();
    r->WriteSectionHeading(std::string(90, 'T'), -1, false, false, -1, "", "");
    // The rule grows with a long heading; the short heading References gets 76 dashes in the
    // cancel test below.
    EXPECT_EQ(list[1], std::string(91, '-'));
    r->SubprogramTerm = "routine";
    // The term takes over the capital letter and the plural s of the word it replaces.
    EXPECT_EQ(r->ApplySubprogramTerm("Subprogram Index of subprograms"), "Routine Index of routines");
    r->SubprogramTerm.clear();
    EXPECT_EQ(r->ApplySubprogramTerm("Subprogram Index"), "Subprogram Index");
}

// In XML, free text lines, rules and the cancel note are dropped. What remains is the report
// element, without declaration or root because InList uses position 2.
TEST(ReportXml, LinesWriteNothingAndItemsKeepTheirNumbers) {
    TTestOwner owner;
    TStringList list;
    auto r = InList(owner, list, rfXML);
    r->AddLine("text");
    r->AddNoneLine();
    r->AddDoubleRule();
    r->SetCancelled();
    r->Finish();
    EXPECT_EQ(list.Text(), "<report name=\"Uses Report\">\r\n</report>\r\n");
}

TEST(ReportXml, NamesAreEscapedAndAnOwnFileClosesEveryElement) {
    TTempFolder dir;
    TTestOwner owner;
    TReportArgs args = SampleArgs(owner, rfXML, dir.Path());
    args.Title = "R&D <'x'> Report";
    // Position 1 in a combined file leaves the root open for the next report. With a file of its
    // own no other report follows, so this one has to close the root itself.
    args.Position = 1;
    TSampleReport report(args);
    FixClock(report);
    report.SectionMask = SampleSections;
    report.Prefix = "\"Q\" ";
    RunReport(report, true);
    // Nothing reaches the output once it is finished.
    report.WriteReportTime("late", true);
    report.AddLine("late");
    const std::string file = report.GetReportFileName();
    const std::string xml = ReadText(file);
    EXPECT_NE(xml.find("<report name=\"R&amp;D &lt;&apos;x&apos;&gt; Report\">"), std::string::npos);
    EXPECT_NE(xml.find("<section name=\"&quot;Q&quot; Usage\" count=\"3\" oldcount=\"5\">"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("    <time_used>0.00</time_used>\r\n  </report>\r\n</reports>\r\n"));
    if (HaveXmllint()) {
        EXPECT_EQ(XmllintErrors(file, false), "");
    }
}

// Sample reports at the positions (by default three at 1, 2, 3) sharing one list, saved to file.
std::string BuildCombined(TTestOwner& owner, TReportFormat format, const std::string& file,
                          std::initializer_list<TReportPosition> positions = {1, 2, 3}) {
    TStringList list;
    for (const TReportPosition position : positions) {
        TReportArgs args = SampleArgs(owner, format, "/nowhere");
        args.Lines = &list;
        args.Position = position;
        // Titles and prefixes differ by position so that the link names in the HTML do too: blanks
        // drop out, giving Part2Report and P3References.
        args.Title = "Part" + std::to_string(position) + " Report";
        TSampleReport report(args);
        report.Prefix = "P" + std::to_string(position) + " ";
        FixClock(report);
        report.SectionMask = SampleSections;
        RunReport(report, false);
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when xmllint opens it. Binary mode keeps the line ends as they are in the list.
    std::ofstream(file, std::ios::binary) << list.Text();
    return list.Text();
}

// Searches on from one character past the last hit, so overlapping hits count: aa occurs twice in
// aaa.
int Occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

TEST(ReportPositions, CombinedFileHasOnePageOneDeclarationOneRoot) {
    TTempFolder dir;
    TTestOwner owner;

    const std::string text = BuildCombined(owner, rfText, dir / "all.txt");
    EXPECT_EQ(Occurrences(text, " Report for"), 3);
    // Positions 1 and 2 end in two more empty lines, the last one does not.
    EXPECT_EQ(Occurrences(text, "parsed)\r\n\r\n\r\n\r\n\r\n*"), 2);
    EXPECT_TRUE(text.ends_with("parsed)\r\n\r\n\r\n"));

    const std::string xml = BuildCombined(owner, rfXML, dir / "all.xml");
    EXPECT_EQ(Occurrences(xml, "<?xml"), 1);
    EXPECT_EQ(Occurrences(xml, "<reports>"), 1);
    EXPECT_EQ(Occurrences(xml, "</reports>"), 1);
    EXPECT_EQ(Occurrences(xml, "<report name="), 3);
    EXPECT_TRUE(xml.ends_with("</reports>\r\n"));

    const std::string html = BuildCombined(owner, rfHTML, dir / "all.htm");
    EXPECT_EQ(Occurrences(html, "<HTML>"), 1);
    EXPECT_EQ(Occurrences(html, "<TITLE>C:\\PROJ\\R&amp;D.DPR</TITLE>"), 1);
    EXPECT_EQ(Occurrences(html, "<A NAME=\"Part2Report\">"), 1);
    EXPECT_EQ(Occurrences(html, "<A HREF=\"#P3References\">"), 1);
    EXPECT_EQ(Occurrences(html, "<HR><BR>\r\n<FONT CLASS=\"ReportHeader\">"), 3);
    EXPECT_EQ(Occurrences(html, "<UL>"), 3);
    EXPECT_TRUE(html.ends_with("</BODY>\r\n</HTML>\r\n"));
    if (HaveXmllint()) {
        EXPECT_EQ(XmllintErrors(dir / "all.xml", false), "");
        EXPECT_EQ(XmllintErrors(dir / "all.htm", true), "");
    }
}

TEST(ReportPositions, OnlyReportOfACombinedFileMakesTheWholeDocument) {
    TTempFolder dir;
    TTestOwner owner;
    // Position 4 stands for a report that is first and last at once: it writes the opening of the
    // document as well as its end.
    const std::string xml = BuildCombined(owner, rfXML, dir / "one.xml", {4});
    EXPECT_EQ(Occurrences(xml, "<?xml"), 1);
    EXPECT_EQ(Occurrences(xml, "<reports>"), 1);
    EXPECT_TRUE(xml.ends_with("  </report>\r\n</reports>\r\n"));
    const std::string html = BuildCombined(owner, rfHTML, dir / "one.htm", {4});
    EXPECT_TRUE(html.starts_with("<HTML>"));
    EXPECT_EQ(Occurrences(html, "<TITLE>C:\\PROJ\\R&amp;D.DPR</TITLE>"), 1);
    EXPECT_TRUE(html.ends_with("</BODY>\r\n</HTML>\r\n"));
    if (HaveXmllint()) {
        EXPECT_EQ(XmllintErrors(dir / "one.xml", false), "");
        EXPECT_EQ(XmllintErrors(dir / "one.htm", true), "");
    }
}

TEST(ReportFiles, BackupOnlyWithKeepBackupAndAnOldFile) {
    TTempFolder dir;
    TTestOwner owner;
    const auto keep = [](TReportArgs& a) { a.KeepBackup = true; };
    const std::string file = dir / "Uses.txt";
    const std::string backup = dir / "Uses.~txt";

    // No old report exists yet, so there is nothing to back up in spite of the setting.
    BuildSample(owner, rfText, dir.Path(), keep);
    EXPECT_FALSE(std::filesystem::exists(backup));
    const std::string first = ReadText(file);

    dir.Write("Uses.txt", "old report");
    BuildSample(owner, rfText, dir.Path(), keep);
    EXPECT_EQ(ReadText(backup), "old report");
    EXPECT_EQ(ReadText(file), first);

    dir.Write("Uses.txt", "older report");
    BuildSample(owner, rfText, dir.Path());
    // Without KeepBackup the older report is overwritten unsaved, and the backup of the run before
    // stays untouched.
    EXPECT_EQ(ReadText(backup), "old report");
    EXPECT_EQ(ReadText(file), first);
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Uses.txt", "Uses.~txt"}));
}

TEST(ReportFiles, AFailedWriteGivesItsReasonAndKeepsThePreviousReportAndItsBackup) {
    TTempFolder dir;
    TTestOwner owner;
    const auto keep = [](TReportArgs& a) { a.KeepBackup = true; };
    const auto failure = [&](const std::string& folder) {
        try {
            BuildSample(owner, rfText, folder, keep);
        } catch (const EVordinError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    dir.Write("Uses.txt", "old report");
    dir.Write("Uses.~txt", "older report");
    {
        // Makes writes fail as on a full disk until the block ends.
        const TScopedWriteFault full;
        EXPECT_EQ(failure(dir.Path()), "Cannot create file \"" + dir / "Uses.txt" + "\". No space left on device");
    }
    // The old report and its backup may change only once the new text has been written in full; a
    // run that fails must leave both as they were and no temporary file beside them.
    EXPECT_EQ(ReadText(dir / "Uses.txt"), "old report");
    EXPECT_EQ(ReadText(dir / "Uses.~txt"), "older report");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Uses.txt", "Uses.~txt"}));

    // A folder named as a temporary file once was stops nothing.
    dir.Folder("Uses.txt.tmp/x");
    BuildSample(owner, rfText, dir.Path(), keep);
    EXPECT_EQ(ReadText(dir / "Uses.~txt"), "old report");
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"Uses.txt", "Uses.txt.tmp", "Uses.~txt"}));

    // A report folder that cannot be made: the reason is that of the folder.
    dir.Write("plain");
    EXPECT_EQ(failure(dir / "plain/sub"), "Cannot create file \"" + dir / "plain/sub/Uses.txt" + "\". Not a directory");
    const std::string locked = dir.Folder("locked");
    std::filesystem::permissions(locked, std::filesystem::perms(0555));
    if (::geteuid() != 0) {  // root may write anywhere
        EXPECT_EQ(failure(locked + "/sub"), "Cannot create file \"" + locked + "/sub/Uses.txt\". Permission denied");
        EXPECT_EQ(failure(locked), "Cannot create file \"" + locked + "/Uses.txt\". Permission denied");
    }
    std::filesystem::permissions(locked, std::filesystem::perms(0755));
}

TEST(ReportFiles, ErrorInTheRunStillWritesTheFile) {
    TTempFolder dir;
    TTestOwner owner;
    const auto missingHeader = [&](TReportArgs& a) { a.HeaderIncludePath = dir / "missing.inc"; };
    // The error reaches the caller, but the page is closed and saved on the way out.
    EXPECT_THROW(BuildSample(owner, rfHTML, dir.Path(), missingHeader), EVordinError);
    const std::string html = ReadText(dir / "Uses.htm");
    EXPECT_TRUE(html.starts_with("<HTML>"));
    EXPECT_TRUE(html.ends_with("</BODY>\r\n</HTML>\r\n"));
}

TEST(ReportFiles, IncludeFilesAndStyleSheetLink) {
    TTempFolder dir;
    TTestOwner owner;
    const std::string header = dir.Write("head.inc", "<P>Head & more \xC3\xA4\x01</P>\r\n");
    const std::string footer = dir.Write("foot.inc", "<P>Foot \xE4</P>\n");
    const std::string file = BuildSample(owner, rfHTML, dir.Path(), [&](TReportArgs& a) {
        a.HeaderIncludePath = header;
        a.FooterIncludePath = footer;
        a.StyleSheetPath = "R&D \xC3\xA4.css";
        a.ShowReportTime = true;
    });
    const std::string html = ReadText(file);
    EXPECT_NE(html.find("  <LINK REL=\"stylesheet\" HREF=\"R&amp;D &#228;.css\">\r\n\r\n</HEAD>"), std::string::npos);
    EXPECT_EQ(html.find("<STYLE"), std::string::npos);
    // Included HTML keeps its tags and its bare ampersand. Characters outside ASCII become numeric
    // references: the UTF-8 pair C3 A4 gives 228, and the control character gives the replacement
    // 65533. The footer's single byte E4 is not valid UTF-8 and is taken as one Latin-1 character,
    // again 228.
    EXPECT_NE(html.find("<BODY>\r\n<P>Head & more &#228;&#65533;</P><BR>\r\n"), std::string::npos);
    // The report time stays inside the page, before the footer.
    EXPECT_TRUE(html.ends_with("Time used for report (secs): 0.00<BR>\r\n<BR>\r\n<P>Foot &#228;</P><BR>\r\n</BODY>\r\n</HTML>\r\n"))
        << html.substr(html.size() - 200);
}

// OnStatus that stops the report when it announces the section "References".
void StopAtReferences(TReportArgs& a) {
    // Throwing from the status callback is how a report gets stopped midway. The exception passes
    // through BuildSample to the test.
    a.OnStatus = [](const std::string& text, const std::string&) {
        if (text.ends_with(" - References")) throw ECancelled();
    };
    // The time line is asked for, yet the endings checked below lack it: a cancelled report leaves
    // it out.
    a.ShowReportTime = true;
}

TEST(ReportCancel, StoppedReportSaysSoAndStaysWellFormed) {
    TTempFolder dir;
    for (const TReportFormat format : {rfText, rfHTML, rfXML}) {
        TTestOwner owner;
        EXPECT_THROW(BuildSample(owner, format, dir.Path(), StopAtReferences), ECancelled);
        const std::string file = dir / ("Uses." + ReportFileExtension(format, false));
        const std::string out = ReadText(file);
        if (format == rfText) {
            EXPECT_TRUE(out.ends_with("References:\r\n" + std::string(76, '-') + "\r\n\r\n" +
                                      "Cancelled by user, report may be incomplete!\r\n"));
        } else if (format == rfHTML) {
            EXPECT_TRUE(out.ends_with("Cancelled by user, report may be incomplete!<BR>\r\n</BODY>\r\n</HTML>\r\n"));
            if (HaveXmllint()) {
                EXPECT_EQ(XmllintErrors(file, true), "");
            }
        } else {
            EXPECT_EQ(out.find("Cancelled"), std::string::npos);
            // The section was opened before the stop and is closed empty. XML carries no note of
            // the cancel.
            EXPECT_TRUE(out.ends_with("  <section name=\"References\">\r\n  </section>\r\n</report>\r\n"));
            if (HaveXmllint()) {
                EXPECT_EQ(XmllintErrors(file, false), "");
            }
        }
    }
}

// The stop comes before the first section, so the text has just its banner and the XML ends with
// the creation time; the document must still be closed.
TEST(ReportCancel, StopAtTheAnnouncementStillGivesACompleteDocument) {
    TTempFolder dir;
    const auto stopAtOnce = [](TReportArgs& a) {
        a.OnStatus = [](const std::string& text, const std::string&) {
            if (text == "Building Uses Report") throw ECancelled();
        };
    };
    for (const TReportFormat format : {rfText, rfHTML, rfXML}) {
        TTestOwner owner;
        EXPECT_THROW(BuildSample(owner, format, dir.Path(), stopAtOnce), ECancelled);
        const std::string file = dir / ("Uses." + ReportFileExtension(format, false));
        const std::string out = ReadText(file);
        EXPECT_EQ(out.find("Usage"), std::string::npos);
        if (format == rfText) {
            EXPECT_TRUE(out.ends_with(std::string(76, '*') + "\r\n\r\nCancelled by user, report may be incomplete!\r\n"));
        } else if (format == rfHTML) {
            EXPECT_TRUE(out.starts_with("<HTML>\r\n"));
            EXPECT_TRUE(out.ends_with("Cancelled by user, report may be incomplete!<BR>\r\n</BODY>\r\n</HTML>\r\n"));
        } else {
            EXPECT_TRUE(out.ends_with("  <created>2026-01-02 03:04:05</created>\r\n</report>\r\n"));
        }
        if (format != rfText && HaveXmllint()) {
            EXPECT_EQ(XmllintErrors(file, format == rfHTML), "");
        }
    }
}

TEST(ReportCancel, TerminatedThreadSkipsSectionsAndEndsQuietly) {
    TTempFolder dir;
    TTestOwner owner;
    std::atomic<bool> terminated{true};
    // The flag is set before the run starts, so sections are skipped and the cancel note is
    // written, but nothing is thrown and BuildSample returns normally.
    const std::string file = BuildSample(owner, rfText, dir.Path(), [&](TReportArgs& a) { a.Thread = &terminated; });
    const std::string out = ReadText(file);
    EXPECT_EQ(out.find("Usage:"), std::string::npos);
    EXPECT_TRUE(out.ends_with("\r\nCancelled by user, report may be incomplete!\r\n"));

    // A stop while the thread is asked to terminate is swallowed.
    const std::string again = BuildSample(owner, rfText, dir.Path(), [&](TReportArgs& a) {
        a.Thread = &terminated;
        // With the flag set, this exception does not reach the caller as it does in the tests
        // above.
        a.OnStatus = [](const std::string&, const std::string&) { throw ECancelled(); };
    });
    EXPECT_TRUE(ReadText(again).ends_with("Cancelled by user, report may be incomplete!\r\n"));
}

}  // namespace
}  // namespace vordin::test
