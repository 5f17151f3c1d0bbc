// Helpers of the report tests: an owner filled by hand, a small report of two sections, file reads and
// the XML checker.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

#include "common/TempFolder.h"
#include "reports/ZAbsRpt.h"
#include "reports/ZRptCat.h"
#include "settings/ZCodOpt.h"
#include "support/GHtml.h"

namespace vordin::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string GoldenPath(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "golden" / name).string();
}

class TTestOwner : public IReportOwner {
public:
    std::string FileName = "/projects/R&D.vdp";
    TReportRunView View;
    TProjectOptionsHandler Handler{false};
    TStringList Titles;
    std::string Time = "0.50 seconds";

    const std::string& ProjectFileName() const override { return FileName; }
    const TReportRunView& RunView() const override { return View; }
    TProjectOptionsHandler& OptionsHandler() override { return Handler; }
    const TStringList& ReportTitleList() const override { return Titles; }
    const std::string& ReportTime() const override { return Time; }
};

// Two sections of the Uses kind: "Usage" (1, keeps hits) and "References" (4).
class TSampleReport : public TAbsCodeReport {
public:
    explicit TSampleReport(const TReportArgs& args) : TAbsCodeReport(args) {}

    // Put before the section titles, to tell the reports of a combined file apart.
    std::string Prefix;

    void WriteBody() override {
        if (IsSectionWanted(1)) {
            StartSectionTimer();
            BeginSection(rkUses, 1, GetSectionTitle(1));
            AddItems(TStringList{"Alpha", "Beta & <Co>", "", "Gamma\xE9"});
            EndSection();
            FreeSectionTimer();
        }
        if (IsSectionWanted(8)) {
            StartSectionTimer();
            BeginSection(rkUses, 4, GetSectionTitle(4));
            if (Format == rfHTML) AddRawLine(HtmlTableBegin(ClassTableBorder, "", 1, 1, 1, 0));
            AddLabelledText("Folders:", "d:\\b;C:\\R&D;;a", true);
            AddLabelledList("Units:", TStringList{"Forms", "Sys\"Utils"}, false);
            AddLabelledList("Empty list:", TStringList{}, false);
            if (Format == rfHTML) AddRawLine(HtmlTableEnd(0));
            AddNoneLine();
            AddNotExaminedReason(2);
            EndSection();
            FreeSectionTimer();
        }
    }
    std::string GetSectionTitle(int section) override {
        if (section == 1) return Prefix + "Usage";
        if (section == 4) return Prefix + "References";
        return "Section " + std::to_string(section);
    }
    void GetIndexLines(TStringList& lines) override { WriteSectionIndex(lines, rkUses); }
};

inline constexpr std::uint64_t SampleSections = 1 | 8;

// Arguments of a report in folder with fixed texts; the owner's hit counts of section 1 are 3 (was 5).
inline TReportArgs SampleArgs(TTestOwner& owner, TReportFormat format, const std::string& folder) {
    owner.Handler.SetReportHits(rkUses, 1, 5);
    owner.Handler.SetReportHits(rkUses, 1, 3);
    owner.Handler.Options.ParserOptions.FilesParsed = 2;
    TReportArgs a;
    a.Owner = &owner;
    a.Title = ReportFullTitle(rkUses);
    a.MainFile = "C:\\PROJ\\R&D.DPR";
    a.Format = format;
    a.Position = 7;
    a.OutputFolder = folder;
    a.ReportTimeStamp = true;
    return a;
}

// Fixed date and times for byte-exact output.
inline void FixClock(TAbstractReport& report) {
    report.DateTimeText = [] { return std::string("2026-01-02 03:04:05"); };
    report.TimerClock = [] { return 1.0; };
}

inline bool HaveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// s as one word of the shell.
inline std::string ShellQuoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// xmllint's verdict on a file: empty when it has no complaint, else its messages.
inline std::string XmllintErrors(const std::string& file, bool html) {
    const std::string out = (std::filesystem::temp_directory_path() / "vordin-xmllint.out").string() +
                            std::to_string(::getpid());
    const std::string cmd =
        std::string("xmllint ") + (html ? "--html " : "") + "--noout " + ShellQuoted(file) + " >" + ShellQuoted(out) +
                            " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::string text = ReadText(out);
    std::filesystem::remove(out);
    if (rc != 0 && text.empty()) text = "xmllint exit code " + std::to_string(rc);
    return text;
}

// The string value of an XPath expression over a file, as xmllint reads the file (printed in UTF-8).
inline std::string XmllintString(const std::string& file, bool html, const std::string& expr) {
    const std::string out = (std::filesystem::temp_directory_path() / "vordin-xpath.out").string() +
                            std::to_string(::getpid());
    const std::string cmd = std::string("xmllint ") + (html ? "--html " : "") + "--xpath " + ShellQuoted(expr) + " " +
                            ShellQuoted(file) + " >" + ShellQuoted(out) + " 2>&1";
    const int rc = std::system(cmd.c_str());
    std::string text = ReadText(out);
    std::filesystem::remove(out);
    if (rc != 0) return "xmllint exit code " + std::to_string(rc) + ": " + text;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace vordin::test
