#include "reports/ZAbsRpt.h"

#include <algorithm>

#include "reports/ZRptCat.h"
#include "support/BUtils.h"
#include "support/GErrors.h"
#include "support/GHtml.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr std::size_t LabelWidth = 24;
constexpr std::size_t ListLineWidth = 76;
// HTML rows of a labelled list hold this many items.
constexpr int ItemsPerRow = 8;

std::string PadLabel(std::string_view label) {
    std::string s(label);
    if (s.size() < LabelWidth) s.append(LabelWidth - s.size(), ' ');
    return s;
}

std::string UseClass(bool on, std::string_view name) { return on ? std::string(name) : std::string(); }

}  // namespace

TAbsCodeReport::TAbsCodeReport(const TReportArgs& args) : TAbstractReport(args), ProjectOwner(args.Owner) {
    if (!ProjectOwner) throw EVordinError("A code report needs its project");
    ErrorText = ProjectOwner->RunView().ErrorText;
    const TProjectOptions& o = Options();
    ShowConstants = o.ShowConstants;
    ShowClassFields = o.ShowClassFields;
    ShowRecFields = o.ShowRecFields;
    ShowLabels = o.ShowLabels;
    ShowParameters = o.ShowParameters;
    ShowProps = o.ShowProps || o.ParserOptions.Compiler == 0;
    ShowSubprograms = o.ShowSubprograms;
    ShowTypes = o.ShowTypes;
    ShowVariables = o.ShowVariables;
    ShowLocalIds = o.ShowLocalIds;
    SortMode = o.SortMode;
    SortedScratch.Sorted = true;
    SortedScratch.Items.reserve(64);
    if (Format == rfHTML) {
        ClassAttention = UseClass(o.UseClassAttention, "Attention");
        ClassIdN = UseClass(o.UseClassIDName, "IdN");
        ClassIdT = UseClass(o.UseClassIDType, "IdT");
        ClassIdL = UseClass(o.UseClassIDLocation, "IdL");
        ClassContents = UseClass(o.UseClassContents, "Contents");
        ClassLabel = UseClass(o.UseClassLabel, "Label");
        ClassLegend = UseClass(o.UseClassLegend, "Legend");
        ClassNumeric = UseClass(o.UseClassNumeric, "Numeric");
        ClassMainHeader = UseClass(o.UseClassMainHeader, "MainHeader");
        ClassReportHeader = UseClass(o.UseClassReportHeader, "ReportHeader");
        ClassSectionHeader = UseClass(o.UseClassSectionHeader, "SectionHeader");
        ClassTableBorder = UseClass(o.UseClassTableBorder, "TableBorder");
        ClassTableLegend = UseClass(o.UseClassTableLegend, "TableLegend");
    }
}

TProjectOptions& TAbsCodeReport::Options() const { return ProjectOwner->OptionsHandler().Options; }

void TAbsCodeReport::Run() {
    try {
        // Announced once the head stands, so that a stop at once still leaves a complete document.
        WriteReportHead();
        if (OnStatus) OnStatus("Building " + Title, "");
        WriteBody();
        WriteReportTail();
    } catch (const ECancelled&) {
        SetCancelled();
        if (!ThreadTerminated()) throw;
    } catch (const EVordinError&) {
        if (!ThreadTerminated()) throw;
    }
}

std::string TAbsCodeReport::GetReportFileName() const {
    std::string name = OutputFolder;
    if (!name.empty() && name.back() != '/' && name.back() != '\\') name += '/';
    const std::size_t keep = Title.size() >= 7 ? Title.size() - 7 : 0;
    return name + Title.substr(0, keep) + ReportFileExtension(Format, true);
}

void TAbsCodeReport::BeginSection(TReportKind kind, int section, const std::string& title) {
    const std::string code = ReportSectionCode(kind, section);
    const bool anchor = kind >= 0 && kind <= MaxReportKind && ReportSectionCounts[static_cast<std::size_t>(kind)] > 1;
    const TProjectOptionsHandler& handler = ProjectOwner->OptionsHandler();
    if (ReportSectionHasHits(kind, section)) {
        WriteSectionHeading(title, handler.GetReportHits(kind, section), true, anchor,
                            handler.GetOldReportHits(kind, section), code, handler.Options.SectionHeaderMask);
    } else {
        WriteSectionHeading(title, -1, false, anchor, -1, code, handler.Options.SectionHeaderMaskNoHits);
    }
    if (OnStatus) OnStatus("Building " + Title + " - " + title, "");
}

void TAbsCodeReport::WriteSectionIndex(TStringList& lines, TReportKind kind) {
    if (kind < 0 || kind > MaxReportKind) return;
    const int sections = ReportSectionCounts[static_cast<std::size_t>(kind)];
    if (sections <= 1) return;
    const TProjectOptionsHandler& handler = ProjectOwner->OptionsHandler();
    lines.Add(HtmlFontText("Sections", ClassSectionHeader, 0, true) + "<BR>");
    lines.Add(HtmlListBegin("", 0));
    for (int s = 1; s <= sections; ++s) {
        if (((SectionMask >> (s - 1)) & 1U) == 0) continue;
        int count = -1;
        int oldCount = -1;
        std::string mask = handler.Options.SectionHeaderMaskNoHits;
        if (ReportSectionHasHits(kind, s)) {
            count = handler.GetReportHits(kind, s);
            if (count == -2 || (count == 0 && handler.Options.HideZeroItems)) continue;
            oldCount = handler.GetOldReportHits(kind, s);
            mask = handler.Options.SectionHeaderMask;
        }
        const std::string title = ApplySubprogramTerm(GetSectionTitle(s));
        const std::string text = ApplyHeadingMask(title, count, oldCount, mask, ReportSectionCode(kind, s));
        const std::string link = HtmlLink("#" + HtmlEncode(HtmlAnchorName(title)), text, true, "", "", "", "", 0);
        lines.Add(HtmlListItem(link, "DISC", 0) + "<BR>");
    }
    lines.Add(HtmlListEnd(0));
}

void TAbsCodeReport::AddLabelledList(std::string_view label, const TStringList& items, bool onePerLine) {
    if (Format == rfXML) {
        Xml->OpenElement(TXmlStreamWriter::XmlTagName(label));
        AddItems(items);
        Xml->CloseElement();
        return;
    }
    if (Format == rfHTML) {
        if (items.Empty()) {
            AddRawLine(HtmlTableRow({std::string(label), "(none)"}, {}, {}, {}, "", true, true, false, 0));
            return;
        }
        std::string collected;
        bool first = true;
        auto writeRow = [&] {
            AddRawLine(HtmlTableRow({first ? std::string(label) : std::string(), DropLastChar(collected)},
                                    {ClassLabel, ""}, {}, {}, "", true, true, false, 0));
            first = false;
            collected.clear();
        };
        for (int i = 0; i < items.Count(); ++i) {
            if (i > 0 && i % ItemsPerRow == 0) writeRow();
            collected += items[i] + ";";
        }
        writeRow();
        return;
    }
    const std::string prefix = PadLabel(label);
    if (items.Empty()) {
        AddLine(prefix + "(none)");
    } else {
        std::string line = prefix;
        for (int i = 0; i < items.Count(); ++i) {
            if (i > 0 && (onePerLine || line.size() + items[i].size() > ListLineWidth)) {
                AddLine(DropLastChar(line));
                line = std::string(LabelWidth, ' ');
            }
            line += items[i] + ";";
        }
        AddLine(DropLastChar(line));
    }
    AddEmptyLine();
}

void TAbsCodeReport::AddLabelledText(std::string_view label, std::string_view text, bool /*onePerLine*/) {
    TStringList parts;
    parts.Sorted = true;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.Add(text.substr(start, end - start));
        start = end + 1;
    }
    if (Format == rfXML) {
        AddLabelledList(label, parts, true);
        return;
    }
    if (Format == rfHTML) {
        if (text.empty() || parts.Empty()) {
            AddRawLine(HtmlTableRow({std::string(label), "(none)"}, {ClassLabel, ""}, {}, {}, "", true, true, false, 0));
            return;
        }
        for (int i = 0; i < parts.Count(); ++i) {
            AddRawLine(HtmlTableRow({i == 0 ? std::string(label) : std::string(), i == 0 ? parts[i] : Trim(parts[i])},
                                    {ClassLabel, ""}, {}, {}, "", true, true, false, 0));
        }
        return;
    }
    if (text.empty()) {
        AddLine(PadLabel(label) + "(none)");
        return;
    }
    for (int i = 0; i < parts.Count(); ++i) AddLine((i == 0 ? PadLabel(label) : std::string(LabelWidth, ' ')) + parts[i]);
    AddEmptyLine();
}

void TAbsCodeReport::AddNotExaminedReason(int reason) {
    const TProjectOptions& o = Options();
    std::string text;
    switch (reason) {
        case 1: text = "for " + GetCompilerVersionName(o.ParserOptions.Compiler); break;
        case 2:
            switch (o.ParserOptions.FilesParsed) {
                case 0: text = "when all files are parsed"; break;
                case 1: text = "when only main file and directly used are parsed"; break;
                case 2: text = "when only main file is parsed"; break;
                default: break;
            }
            break;
        case 3: text = "because no form files were found"; break;
        case 4: text = "because main file is not a project file"; break;
        case 5:
        case 6: text = "because no property checks defined"; break;
        case 7: text = "because could not load help context include file " + o.HelpReportIncludePath; break;
        case 8: text = "because help context include file not set"; break;
        case 9: text = "because could not load map file " + o.MapReportIncludePath; break;
        case 10: text = "because map file not set"; break;
        case 11: text = "because no search strings set"; break;
        default: break;
    }
    AddNotExaminedLine(text);
}

}  // namespace vordin
