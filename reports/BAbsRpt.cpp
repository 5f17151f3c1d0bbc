#include "reports/BAbsRpt.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/FileIO.h"
#include "platform/PathNames.h"
#include "platform/VordinError.h"
#include "support/BFile.h"
#include "support/GAsmCode.h"
#include "support/GHtml.h"
#include "support/GTextChar.h"
#include "support/GString.h"

namespace vordin {

namespace {

void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
    std::size_t pos = 0;
    while ((pos = s.find(what, pos)) != std::string::npos) {
        s.replace(pos, what.size(), with);
        pos += with.size();
    }
}

std::string CountText(int count) { return count < 0 ? std::string("unknown") : FastIntToStr(count); }

std::string WithoutBlanks(std::string_view s) {
    std::string out;
    for (const char c : s)
        if (c != ' ') out += c;
    return out;
}

constexpr std::string_view StyleBlock[] = {
    "<STYLE TYPE=\"text/css\">",
    "<!--",
    "  BODY{BACKGROUND: #FFFFC4; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt}",
    "  H1{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 14pt}",
    "  TD{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt}",
    "  TH{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt}",
    "  .Attention{COLOR: #FF0000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt}",
    "  .IdN{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt; FONT-WEIGHT: BOLD}",
    "  .IdT{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt; FONT-STYLE: ITALIC}",
    "  .IdL{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt}",
    "  .Contents{COLOR: #0000FF; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt; FONT-WEIGHT: BOLD}",
    "  .Label{COLOR: #0000FF; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt; FONT-WEIGHT: BOLD}",
    "  .Legend{COLOR: #0000FF; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt}",
    "  .Numeric{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 8pt}",
    "  .ReportHeader{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 14pt; FONT-WEIGHT: BOLD}",
    "  .SectionHeader{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 12pt; FONT-WEIGHT: BOLD}",
    "  .MainHeader{COLOR: #000000; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt; FONT-WEIGHT: BOLD}",
    "  .TableBorder{BORDER-BOTTOM: #000000 1px solid; BORDER-LEFT: #000000 1px solid; BORDER-RIGHT: #000000 1px "
    "solid; BORDER-TOP: #000000 1px solid}",
    "  .TableLegend{COLOR: #008080; FONT-FAMILY: Verdana,Arial; FONT-SIZE: 10pt; FONT-WEIGHT: BOLD}",
    "-->",
    "</STYLE>",
};

}  // namespace

std::string ReportFileExtension(TReportFormat format, bool withDot) {
    std::string ext = withDot ? "." : "";
    switch (format) {
        case rfText: return ext + "txt";
        case rfHTML: return ext + "htm";
        case rfXML: return ext + "xml";
        default: return ext;
    }
}

std::string ApplyHeadingMask(std::string_view heading, int count, int oldCount, std::string_view mask,
                             std::string_view code) {
    std::string s(mask);
    ReplaceAll(s, "%C", code);
    ReplaceAll(s, "%H", heading);
    ReplaceAll(s, "%1", CountText(count));
    ReplaceAll(s, "%2", CountText(oldCount));
    return s;
}

std::string FormatSectionHeading(std::string_view heading, int count, bool showCounts, bool addColon, int oldCount,
                                 std::string_view mask, std::string_view code) {
    std::string s;
    if (!mask.empty()) {
        s = ApplyHeadingMask(heading, count, oldCount, mask, code);
    } else {
        if (showCounts) {
            if (count != -1) s += "(" + FastIntToStr(count) + ") ";
            if (oldCount != -1) s += " [" + FastIntToStr(oldCount) + "] ";
        }
        s += heading;
    }
    if (addColon) s += ':';
    return s;
}

namespace {

// The name part of a path written with "\\" or "/".
std::string_view BareName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view WithoutExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string ReportFilePath(const TProjectOptions& options, std::string_view projectFileName) {
    const std::string ext = ReportFileExtension(options.ReportFormat, true);
    const std::string_view named = projectFileName.empty() ? std::string_view(options.ParserOptions.Path)
                                                           : projectFileName;
    // An empty folder is the per-user report folder, as a project file without one reads.
    std::string path = options.ReportDir.empty() ? DefaultReportDir : options.ReportDir;
    // A relative folder (an empty one without a per-user folder) lies beside the project file, as the
    // project's other paths do.
    if (!projectFileName.empty() && !IsAbsolutePathName(path)) path = MakeAbsoluteTo(path, PathFolder(projectFileName));
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    if (options.UseSubFolders) path.append(WithoutExtension(BareName(named))).append("/");
    if (!projectFileName.empty()) path.append(WithoutExtension(BareName(projectFileName)));
    return path + ext;
}

std::string ReportFolder(const TProjectOptions& options, std::string_view projectFileName) {
    const std::string path = ReportFilePath(options, projectFileName);
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string CurrentDateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

TAbstractReport::TAbstractReport(const TReportArgs& args)
    : KeepBackup(args.KeepBackup),
      ReplacedFiles(args.ReplacedFiles),
      OwnsLines(args.Lines == nullptr),
      SubprogramTerm(args.SubprogramTerm),
      ShowImplLineNumber(args.ShowImplLineNumber),
      Lines(args.Lines),
      // An unknown format writes text.
      Format(args.Format == rfHTML || args.Format == rfXML ? args.Format : rfText),
      Position(args.Position),
      Owner(args.Owner),
      ProductName(args.ProductName),
      MainFile(args.MainFile),
      Title(args.Title),
      TextWidth(TextCharCount(args.MainFile) >= 75 ? static_cast<int>(TextCharCount(args.MainFile)) + 2 : 76),
      UsesFrames(args.UsesFrames),
      UseFrameBorder(args.UseFrameBorder),
      ReportTimeStamp(args.ReportTimeStamp),
      ShowReportTime(args.ShowReportTime),
      OnStatus(args.OnStatus),
      OutputFolder(args.OutputFolder),
      StyleSheetPath(args.StyleSheetPath),
      HeaderIncludePath(args.HeaderIncludePath),
      FooterIncludePath(args.FooterIncludePath),
      IndexFrameStyleSheetPath(args.IndexFrameStyleSheetPath),
      IndexFrameHeaderIncludePath(args.IndexFrameHeaderIncludePath),
      IndexFrameFooterIncludePath(args.IndexFrameFooterIncludePath),
      Thread(args.Thread) {
    if (OwnsLines) {
        FOwnLines = std::make_unique<TStringList>();
        Lines = FOwnLines.get();
    }
    if (Format == rfXML) {
        // Position 4 is the only report of a combined file: it opens and closes the file's document.
        Xml = std::make_unique<TXmlStreamWriter>(true, Position == 1 || Position == 4 || OwnsLines);
        if (Position == 1 || Position == 4) Xml->OpenElement("reports");
        FXmlBaseDepth = Xml->NameStack.Count();
        Xml->OpenElement("report", "name=\"" + TXmlStreamWriter::XmlEscape(ApplySubprogramTerm(Title)) + "\"");
    }
}

void TAbstractReport::AddLine(std::string_view s) {
    if (Format == rfXML || FFinished) return;
    if (Format == rfHTML) Lines->Add(std::string(s) + "<BR>");
    else Lines->Add(s);
}

void TAbstractReport::AddRawLine(std::string_view s) {
    if (Format != rfXML && !FFinished) Lines->Add(s);
}

void TAbstractReport::AddEmptyLine() { AddLine(""); }

void TAbstractReport::AddTwoEmptyLines() {
    AddEmptyLine();
    AddEmptyLine();
}

void TAbstractReport::AddDoubleRule() { AddLine(std::string(static_cast<std::size_t>(TextWidth), '=')); }

void TAbstractReport::AddBannerLine(std::string_view s) {
    const std::size_t field = static_cast<std::size_t>(TextWidth - 2);
    std::string text(s);
    // Centred by characters: a UTF-8 sequence takes one column.
    if (const std::size_t length = TextCharCount(text); length < field) {
        const std::size_t left = (field - length) / 2;
        text = std::string(left, ' ') + text + std::string(field - length - left, ' ');
    }
    text = "*" + text + "*";
    AddLine(Format == rfHTML ? HtmlEncode(text) : text);
}

void TAbstractReport::AddNoneLine() { AddLine(Format == rfHTML ? "(none)" : std::string(12, ' ') + "(none)"); }

void TAbstractReport::AddNotExaminedLine(std::string_view reason) {
    const std::string text = reason.empty() ? std::string("(not examined)") : "(not examined " + std::string(reason) + ")";
    AddLine(Format == rfHTML ? HtmlEncode(text) : std::string(12, ' ') + text);
}

void TAbstractReport::AddSpacerRow(int columns) {
    if (Format == rfHTML) AddRawLine(HtmlSpanRow("", "", columns, true, 0));
    else AddEmptyLine();
}

void TAbstractReport::AddItems(const TStringList& items, bool /*checkStop*/) {
    for (int i = 0; i < items.Count(); ++i) {
        if (Format == rfXML) Xml->WriteElement("item", items[i], "id=\"" + FastIntToStr(i + 1) + "\"");
        else AddLine(Format == rfHTML ? HtmlEncode(items[i]) : items[i]);
    }
}

void TAbstractReport::AddIncludeLines(const TStringList& lines) {
    // Markup of the user's own; only its characters outside ASCII become references, as in every text.
    for (int i = 0; i < lines.Count(); ++i) AddLine(HtmlCharRefs(lines[i]));
}

bool TAbstractReport::IsSectionWanted(std::uint64_t bits) const {
    if (ThreadTerminated()) return false;
    return (bits & SectionMask) != 0;
}

void TAbstractReport::WriteSectionHeading(const std::string& title, int count, bool showCounts, bool anchor,
                                          int oldCount, const std::string& /*code*/, const std::string& /*mask*/) {
    CurrentSectionTitle = ApplySubprogramTerm(title);
    const std::string heading = CurrentSectionTitle + ":";
    if (Format == rfText) {
        AddLine(heading);
        AddLine(std::string(std::max<std::size_t>(static_cast<std::size_t>(TextWidth), heading.size()), '-'));
        AddEmptyLine();
    } else if (Format == rfHTML) {
        if (!FirstSection) AddLine("<HR>");
        if (anchor) AddRawLine(HtmlAnchor(HtmlAnchorName(CurrentSectionTitle), 0));
        AddLine(HtmlFontText(heading, ClassSectionHeader, 0, true) + "<BR>");
    } else {
        std::string attrs = "name=\"" + TXmlStreamWriter::XmlEscape(CurrentSectionTitle) + "\"";
        if (showCounts) {
            if (count != -1) attrs += " count=\"" + FastIntToStr(count) + "\"";
            if (oldCount != -1) attrs += " oldcount=\"" + FastIntToStr(oldCount) + "\"";
        }
        Xml->OpenElement("section", attrs);
    }
    FirstSection = false;
}

void TAbstractReport::EndSection() {
    if (ShowReportTime && SectionTimer) WriteSectionTime("Time used (secs):", true);
    if (Format == rfXML) Xml->CloseElement();
    else AddTwoEmptyLines();
}

void TAbstractReport::StartSectionTimer() {
    if (ShowReportTime) StartTimeMeasure(SectionTimer, TimerClock);
}

void TAbstractReport::StartReportTimer() { StartTimeMeasure(ReportTimer, TimerClock); }

namespace {

std::string WriteTime(TAbstractReport& report, std::unique_ptr<TTimeMeasurer>& timer, std::string_view label,
                      bool write) {
    const std::string seconds = timer ? StopTimeMeasure(timer) : std::string("0.00");
    const std::string text = std::string(label) + " " + seconds;
    if (write) {
        if (report.Format == rfXML) {
            report.Xml->WriteElement("time_used", seconds);
        } else {
            report.AddEmptyLine();
            report.AddLine(text);
            report.AddEmptyLine();
        }
    }
    return text;
}

}  // namespace

std::string TAbstractReport::WriteSectionTime(std::string_view label, bool write) {
    return WriteTime(*this, SectionTimer, label, write);
}

std::string TAbstractReport::WriteReportTime(std::string_view label, bool write) {
    return WriteTime(*this, ReportTimer, label, write);
}

std::string TAbstractReport::ApplySubprogramTerm(std::string_view s) const {
    std::string out(s);
    if (SubprogramTerm.empty()) return out;
    ReplaceAll(out, "subprogram", SubprogramTerm);
    std::string upper = SubprogramTerm;
    if (upper[0] >= 'a' && upper[0] <= 'z') upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
    ReplaceAll(out, "Subprogram", upper);
    return out;
}

void TAbstractReport::WriteStyleBlock() {
    for (const std::string_view line : StyleBlock) AddRawLine(line);
}

void TAbstractReport::WriteHtmlHead(const std::string& productName, const std::string& styleSheetPath,
                                    const std::string& headerIncludePath) {
    AddRawLine(HtmlBegin(0));
    FPageHeadWritten = true;
    AddRawLine(HtmlComment("This file was generated by " + productName + " at " + DateTimeText(), 0));
    AddRawLine(HtmlHeadBegin(0));
    AddRawLine(HtmlTitle(Position == 1 || Position == 4 ? MainFile : ApplySubprogramTerm(Title), 2));
    if (!TrimView(styleSheetPath).empty()) AddRawLine(HtmlStyleSheetLink(HtmlEncode(styleSheetPath), 2));
    else WriteStyleBlock();
    AddRawLine(HtmlHeadEnd(0));
    AddRawLine(HtmlBodyBegin("", "", 0));
    if (!headerIncludePath.empty()) {
        TStringList header;
        LoadStringsWithRetry(headerIncludePath, header);
        AddIncludeLines(header);
    }
}

void TAbstractReport::WriteReportHead() {
    const std::string title = ApplySubprogramTerm(Title);
    if (Format == rfText) {
        const std::string stars(static_cast<std::size_t>(TextWidth), '*');
        AddLine(stars);
        AddBannerLine(title + " for");
        AddBannerLine(MainFile);
        if (ReportTimeStamp) AddBannerLine(DateTimeText());
        AddLine(stars);
        AddEmptyLine();
    } else if (Format == rfHTML) {
        if (Position == 1 || (Position >= 4 && Position <= 8)) {
            if (UsesFrames) WriteHtmlHead(ProductName, IndexFrameStyleSheetPath, IndexFrameHeaderIncludePath);
            else WriteHtmlHead(ProductName, StyleSheetPath, HeaderIncludePath);
        }
        if (Position >= 1 && Position <= 4) AddRawLine(HtmlAnchor(WithoutBlanks(title), 0));
        if (!OwnsLines) AddLine("<HR>");
        AddLine(HtmlFontText(title + " for " + MainFile, ClassReportHeader, 0, true));
        if (ReportTimeStamp) AddLine(HtmlFontText(DateTimeText(), ClassReportHeader, 0, true));
        AddEmptyLine();
        HeaderEndIndex = Lines->Count();
    } else if (ReportTimeStamp) {
        Xml->WriteElement("created", DateTimeText());
    }
}

void TAbstractReport::WriteReportTail() {
    if (Position == 1 || Position == 2) AddTwoEmptyLines();
    if (Format != rfHTML) return;
    // The page foot is written by Finish, after anything the caller still adds.
    if (Position >= 3 && Position <= 8 && !FooterIncludePath.empty()) LoadStringsWithRetry(FooterIncludePath, FFooterLines);
    if (HeaderEndIndex > 0) {
        TStringList index;
        GetIndexLines(index);
        for (int i = 0; i < index.Count(); ++i) Lines->Insert(HeaderEndIndex + i, index[i]);
    }
}

void TAbstractReport::WritePageFoot() {
    AddIncludeLines(FFooterLines);
    AddRawLine(HtmlBodyEnd(0));
    AddRawLine(HtmlEnd(0));
}

void TAbstractReport::Finish() {
    if (FFinished) return;
    if (FCancelled || ThreadTerminated()) AddLine(CancelledReportLine);
    if (Format == rfHTML && Position >= 3 && Position <= 8 && (FPageHeadWritten || (Position == 3 && !OwnsLines)))
        WritePageFoot();
    // From here on the output is closed: later lines would stand after the end of the page.
    FFinished = true;
    if (Format == rfXML) {
        // An own file closes everything; in a combined file the "reports" element stays for the reports
        // that follow, and the last one closes it.
        const int keep = OwnsLines ? 0 : FXmlBaseDepth;
        while (Xml->NameStack.Count() > keep) Xml->CloseElement();
        if (!OwnsLines && (Position == 3 || Position == 4 || Position == 7)) Xml->CloseNamedElement("reports");
        if (OwnsLines) Lines->Clear();
        Xml->GetLines(*Lines);
    }
    if (OwnsLines) SaveOwnLines();
}

void TAbstractReport::SaveOwnLines() {
    SaveReportText(NormalizePath(GetReportFileName()), *Lines, KeepBackup, ReplacedFiles);
}

void SaveReportText(const std::string& fileName, const TStringList& lines, bool keepBackup,
                    TReplacedFiles* replaced) {
    const auto written = [&] {
        if (!replaced) return;
        replaced->Replaced.insert(fileName);
        replaced->Failed.erase(fileName);
    };
    try {
        // Made here when missing, so that a folder that cannot be made gives its own reason.
        const std::string folder(PathFolder(fileName));
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            if (const int code = ForceDirectory(folder))
                throw EFileError("Cannot create file \"" + fileName + "\". " + std::strerror(code), code);
        }
        ReplaceFile(fileName, lines.Text(), keepBackup && !(replaced && replaced->Replaced.contains(fileName)));
    } catch (const EBackupError&) {
        written();
        throw;
    } catch (...) {
        if (replaced) replaced->Failed.insert(fileName);
        throw;
    }
    written();
}

void RunReport(TAbstractReport& report, bool showReportTime) {
    try {
        if (showReportTime) report.StartReportTimer();
        report.Run();
        if (showReportTime) report.WriteReportTime("Time used for report (secs):", true);
    } catch (...) {
        try {
            report.Finish();
        } catch (...) {
        }
        throw;
    }
    report.Finish();
}

}  // namespace vordin
