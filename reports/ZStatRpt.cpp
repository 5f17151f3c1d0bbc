/*
 * Writes the Status report as a single section, in text, HTML or XML, taking its data from the
 * project owner's run view and the project options. WriteBody runs from top to bottom: program and
 * timing, project paths, folders and symbols, then the error text. In HTML the labelled values are
 * rows of one table, which is closed before the error lines are written. Timing appears only when
 * ErrorText is empty, and the path texts are macro-expanded on local copies because the run view
 * is read-only.
 */
#include "reports/ZStatRpt.h"

#include <charconv>
#include <cmath>

#include "PCodDir.h"
#include "platform/PathNames.h"
#include "reports/ZRptCat.h"
#include "support/BFile.h"
#include "support/BUtils.h"
#include "support/GAsmCode.h"
#include "support/GHtml.h"
#include "support/GSList.h"
#include "support/GString.h"
#include "support/GTools.h"

namespace vordin {

namespace {

constexpr std::size_t LabelWidth = 24;

// The leading blank-separated word of text as a number; 0 when it is none.
double LeadingNumber(std::string_view text) {
    // The whole first word must be a number: "0.50 seconds" gives 0.5, but "1.25s" gives 0 because
    // parsing stops before the end of the word. An empty text also gives 0, and the finite test
    // rejects "inf" and "nan", which from_chars accepts.
    const std::string word = ExtractWord(1, text, " ");
    double value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return 0;
    return value;
}

// Lets callers treat a list the run never set as an empty one. The fallback is static because a
// reference to it is returned.
const TStringList& ListOrEmpty(const TStringList* list) {
    static const TStringList Empty;
    return list ? *list : Empty;
}

}  // namespace

// "1.25" and "0.50 seconds" give "1.75". Fixed notation of a huge total can need more than the 64
// characters of buf; to_chars then reports an error and the text becomes "0.00".
std::string TotalTimeText(std::string_view parseTime, std::string_view reportTime) {
    const double total = LeadingNumber(parseTime) + LeadingNumber(reportTime);
    char buf[64];
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, total, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buf, ptr) : std::string("0.00");
}

TStatusReport::TStatusReport(const TReportArgs& args) : TAbsCodeReport(args), Version(GetExeVersion()) {}

std::string TStatusReport::GetSectionTitle(int /*section*/) { return "Overview"; }

void TStatusReport::GetIndexLines(TStringList& lines) { WriteSectionIndex(lines, rkStatus); }

// The xmlName argument matters in XML only, so calls made solely from the non-XML branches pass an
// empty one.
void TStatusReport::AddLabelLine(std::string_view label, const std::string& value, std::string_view xmlName) {
    if (Format == rfXML) Xml->WriteElement(xmlName, value);
    else if (Format == rfHTML)
        AddRawLine(HtmlTableRow({std::string(label), value}, {ClassLabel, ""}, {}, {}, "", true, true, false, 0));
    else AddLine(PadRight(label, LabelWidth) + value);
}

void TStatusReport::WriteBody() {
    const TReportRunView& run = ProjectOwner->RunView();
    const TProjectOptions& o = Options();
    const int compiler = o.ParserOptions.Compiler;

    BeginSection(rkStatus, 1, GetSectionTitle(1));
    if (Format == rfHTML) AddRawLine(HtmlTableBegin(ClassTableBorder, "", 1, 1, 1, 0));

    // The path as the project names it, expanded and made absolute.
    std::string mainFile = o.ParserOptions.Path.empty() ? MainFile : o.ParserOptions.Path;
    // Macros are expanded before the relative-path test, since a path that begins with a macro can
    // turn out to be absolute. What is still relative is taken from the folder of the project
    // file, not from the current directory.
    ExpandPathMacros(mainFile, compiler, nullptr);
    if (IsRelativePath(mainFile))
        mainFile = CombinePath(PathFolder(NormalizePath(ProjectOwner->ProjectFileName())), mainFile);

    if (Format == rfXML) {
        Xml->WriteElement("analyzed_by", ProductTitle);
        Xml->WriteElement("version", Version);
    } else {
        AddLabelLine("Analyzed by:", std::string(ProductTitle) + " version " + Version, "");
    }

    // A run that ended in an error gets no timing lines. The total is computed here, from the
    // parse time and the report time, for both output forms.
    if (ErrorText.empty()) {
        const std::string lines = std::to_string(run.LinesParsed);
        const std::string& reportTime = ProjectOwner->ReportTime();
        const std::string total = TotalTimeText(run.ElapsedText, reportTime);
        if (Format == rfXML) {
            Xml->OpenElement("parse_speed");
            Xml->WriteElement("sourcelines", lines);
            Xml->WriteElement("seconds", run.ElapsedText);
            Xml->WriteElement("lines_per_second", run.RateText);
            Xml->CloseElement();
            Xml->OpenElement("time_for_reports");
            Xml->WriteElement("seconds", reportTime);
            Xml->CloseElement();
            Xml->OpenElement("total_time");
            Xml->WriteElement("seconds", total);
            Xml->CloseElement();
        } else {
            std::string speed = lines + " lines in " + run.ElapsedText + " seconds";
            // Without a rate text the brackets are left out as well, so the line ends after
            // "seconds".
            if (!run.RateText.empty()) speed += " (" + run.RateText + " lines/sec)";
            AddLabelLine("Parse speed:", speed, "");
            AddLabelLine("Time for reports:", reportTime, "");
            AddLabelLine("Total time:", total + " seconds", "");
        }
    }
    AddSpacerRow(2);

    AddLabelLine("Project:", ProjectOwner->ProjectFileName(), "project");
    AddLabelLine("Main file:", mainFile, "main_file");
    AddLabelLine("Output folder:", OutputFolder, "outout_folder");
    AddLabelLine("Compiler:", GetCompilerVersionName(compiler), "compiler");
    AddSpacerRow(2);

    AddLabelledList("Env. variables:", ListOrEmpty(run.EnvVariables), true);
    std::string searchFolders = run.SearchFolders;
    ExpandPathMacros(searchFolders, compiler, nullptr);
    AddLabelledText("Searched folders:", searchFolders, true);
    // A copy, because the macros are expanded in place and the run's own list must keep its
    // unexpanded entries.
    TStringList excludedFolders = ListOrEmpty(run.ExcludedSearchFolders);
    ExpandPathMacrosInList(excludedFolders, compiler);
    AddLabelledList("Excluded search folders:", excludedFolders, true);
    std::string excludedFiles = run.ExcludedFiles;
    ExpandPathMacros(excludedFiles, compiler, nullptr);
    AddLabelledText("Excluded files:", excludedFiles, true);
    AddEmptyLine();

    if (compiler > 1) AddLabelledText("Unit aliases:", run.UnitAliases, true);
    TStringList predefined;
    AddPredefinedSymbols(compiler, predefined);
    TStringList defines;
    // The defines are split into a list only so that NeedsMsdosSymbol can look at them; the report
    // line further down prints the original text.
    SemicolonTextToStrings(run.Defines, defines);
    if (NeedsMsdosSymbol(compiler, defines)) predefined.Add("MSDOS");
    AddLabelledList("Predefined:", predefined, true);
    AddLabelledText("Conditional defines:", run.Defines, true);

    // The label doubles as the switch: target 12 gives "Namespaces:", target 19 gives "Unit
    // scopes:", and a target such as 15 leaves it empty, which drops both namespace lines.
    std::string_view namespaceLabel;
    switch (run.Target) {
        case 8: case 10: case 12: case 14: namespaceLabel = "Namespaces:"; break;
        case 18: case 19: case 20: namespaceLabel = "Unit scopes:"; break;
        default: break;
    }
    if (!namespaceLabel.empty()) {
        AddLabelledText(namespaceLabel, o.ParserOptions.Namespaces, true);
        if (!o.ParserOptions.DefaultNamespace.empty())
            AddLabelLine("Default namespace:", o.ParserOptions.DefaultNamespace, "default_namespace");
    }
    AddLabelledList("Global switches:", ListOrEmpty(run.Switches), true);
    // The table must end here, because the error lines below are plain lines and not table rows.
    if (Format == rfHTML) AddRawLine(HtmlTableEnd(0));

    if (!ErrorText.empty()) {
        AddEmptyLine();
        AddDoubleRule();
        if (Format == rfXML) {
            Xml->WriteElement("error", ErrorText);
        } else {
            // An error of several lines (several reports that failed): one line each, under the first.
            TStringList lines;
            TextToLines(ErrorText, lines);
            for (int k = 0; k < lines.Count(); ++k) {
                if (Format == rfHTML) AddLine(HtmlEncode((k == 0 ? "Error: " : "") + lines[k]));
                else AddLine(PadRight(k == 0 ? "Error:" : "", LabelWidth) + lines[k]);
            }
        }
        AddDoubleRule();
        AddEmptyLine();
    }
    EndSection();
}

}  // namespace vordin
