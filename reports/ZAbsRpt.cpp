/*
 * Supplies what reports on parsed source share on top of the base report's output calls: a run
 * sequence with stop handling, section headings and their index, labelled lists, and lines that
 * give an element's name, kind and location. Run writes the head, lets the concrete report fill
 * WriteBody, then writes the tail. Counts, options and source modules are reached through
 * ProjectOwner, which has to outlive the report. Element lines are built in two layers:
 * ElementPath makes the location text and FormatElementLine joins it with name and kind, using ";"
 * as the separator that later steps split on again.
 */
#include "reports/ZAbsRpt.h"

#include <algorithm>

#include "PCodElem.h"
#include "PElemTxt.h"
#include "PSrcMod.h"
#include "reports/ZRptCat.h"
#include "support/BUtils.h"
#include "support/GErrors.h"
#include "support/GAsmCode.h"
#include "support/GHtml.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr std::size_t LabelWidth = 24;
// Tested before an item's ";" is added. A line can thus reach 77 characters, and DropLastChar
// brings it back to 76 when it is written.
constexpr std::size_t ListLineWidth = 76;
// HTML rows of a labelled list hold this many items.
constexpr int ItemsPerRow = 8;

std::string UseClass(bool on, std::string_view name) { return on ? std::string(name) : std::string(); }

// Kind and location are padded to these widths, but in text output the last column present is
// trimmed again, so lines carry no trailing blanks from it.
constexpr std::size_t KindWidth = 24;
constexpr std::size_t LocationWidth = 20;
// Owner links end at a class type; the bound only guards against a chain that loops.
constexpr int MaxPathDepth = 256;

// ElementPath relies on this twice: such an element gets no outer names of its own, and such an
// outer element is the last one named.
bool IsClassOrObjectType(const TAbsElement* element) {
    const auto* type = ElementAs<TPascalType>(element);
    return type && (type->TypeKind == tkClass || type->TypeKind == tkObject);
}

// The next element outwards: the enclosing routine when there is one, else the owner.
const TAbsBaseElement* OuterElement(const TAbsBaseElement* element) {
    if (element->EnclosingRoutine) return element->EnclosingRoutine;
    return element->Owner;
}

// An empty first cell marks a continuation row. WriteAbbreviations indents it by 15 blanks in
// text, the 14 characters of "Abbreviations:" plus one space.
constexpr std::string_view AbbreviationLines[][2] = {
    {"Abbreviations:", "C=Constructor  D=Destructor  F=Function"},
    {"", "FM=Function (method)  MB=Program main block"},
    {"", "P=Procedure  PM=Procedure (method)"},
    {"", "UF=Unit finalization  UI=Unit initialization"},
};

}  // namespace

// The display switches are copied here, so a later change of the options does not reach them.
// Methods that call Options() or OptionsHandler() still read the current values. An owner is
// required, because everything after the check goes through it.
TAbsCodeReport::TAbsCodeReport(const TReportArgs& args) : TAbstractReport(args), ProjectOwner(args.Owner) {
    if (!ProjectOwner) throw EVordinError("A code report needs its project");
    ErrorText = ProjectOwner->RunView().ErrorText;
    const TProjectOptions& o = Options();
    ShowConstants = o.ShowConstants;
    ShowClassFields = o.ShowClassFields;
    ShowRecFields = o.ShowRecFields;
    ShowLabels = o.ShowLabels;
    ShowParameters = o.ShowParameters;
    // Compiler value 0 turns the properties on whatever the user's ShowProps says.
    ShowProps = o.ShowProps || o.ParserOptions.Compiler == 0;
    ShowSubprograms = o.ShowSubprograms;
    ShowTypes = o.ShowTypes;
    ShowVariables = o.ShowVariables;
    ShowLocalIds = o.ShowLocalIds;
    SortMode = o.SortMode;
    SortedScratch.Sorted = true;
    SortedScratch.Items.reserve(64);
    // Only HTML uses class names. A switched-off option yields an empty name, which leaves the
    // class attribute out.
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

// Returns a reference to the project's own options, not a copy, so writing through it changes them
// for every user of the project.
TProjectOptions& TAbsCodeReport::Options() const { return ProjectOwner->OptionsHandler().Options; }

// An exception skips the rest of the body and the tail, and closing the document is then left to
// Finish. Errors are swallowed only when the worker thread was asked to terminate; otherwise they
// go on to the caller.
void TAbsCodeReport::Run() {
    try {
        // Announced once the head stands, so that a stop at once still leaves a complete document.
        WriteReportHead();
        if (OnStatus) OnStatus("Building " + Title, "");
        WriteBody();
        WriteReportTail();
    } catch (const ECancelled&) {
        // Set before the possible rethrow, so that Finish writes the cancel line whether or not
        // the exception travels on.
        SetCancelled();
        if (!ThreadTerminated()) throw;
    } catch (const EVordinError&) {
        if (!ThreadTerminated()) throw;
    }
}

std::string TAbsCodeReport::GetReportFileName() const {
    std::string name = OutputFolder;
    if (!name.empty() && name.back() != '/' && name.back() != '\\') name += '/';
    // Cuts the 7 characters of " Report" off the title: "Module List Report" in text format
    // becomes "Module List.txt". A title shorter than 7 characters leaves just the extension.
    const std::size_t keep = Title.size() >= 7 ? Title.size() - 7 : 0;
    return name + Title.substr(0, keep) + ReportFileExtension(Format, true);
}

void TAbsCodeReport::BeginSection(TReportKind kind, int section, const std::string& title) {
    const std::string code = ReportSectionCode(kind, section);
    // Same condition as in WriteSectionIndex: a report kind with a single section gets no index,
    // so its heading needs no anchor to jump to.
    const bool anchor = kind >= 0 && kind <= MaxReportKind && ReportSectionCounts[static_cast<std::size_t>(kind)] > 1;
    const TProjectOptionsHandler& handler = ProjectOwner->OptionsHandler();
    if (ReportSectionHasHits(kind, section)) {
        WriteSectionHeading(title, handler.GetReportHits(kind, section), true, anchor,
                            handler.GetOldReportHits(kind, section), code, handler.Options.SectionHeaderMask);
    } else {
        // A section that has no hit count passes -1 for both counts and uses the mask meant for
        // headings without numbers.
        WriteSectionHeading(title, -1, false, anchor, -1, code, handler.Options.SectionHeaderMaskNoHits);
    }
    // The callback may raise ECancelled. Coming after the heading, a stop here leaves the heading
    // in the output with nothing below it.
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
        // Section s is bit s-1: section 3 is tested by shifting right by 2. The mask has 64 bits,
        // so a report kind cannot have more than 64 sections here.
        if (((SectionMask >> (s - 1)) & 1U) == 0) continue;
        int count = -1;
        int oldCount = -1;
        std::string mask = handler.Options.SectionHeaderMaskNoHits;
        if (ReportSectionHasHits(kind, s)) {
            count = handler.GetReportHits(kind, s);
            // A count of -2 drops the entry under any options, a count of 0 only with
            // HideZeroItems. A count of -1 stays in the index and reads "unknown" where the mask
            // shows it.
            if (count == -2 || (count == 0 && handler.Options.HideZeroItems)) continue;
            oldCount = handler.GetOldReportHits(kind, s);
            mask = handler.Options.SectionHeaderMask;
        }
        const std::string title = ApplySubprogramTerm(GetSectionTitle(s));
        const std::string text = ApplyHeadingMask(title, count, oldCount, mask, ReportSectionCode(kind, s));
        // The target is made from the title after ApplySubprogramTerm but without counts. The
        // heading's anchor has to come from the same text, or the link leads nowhere.
        const std::string link = HtmlLink("#" + HtmlEncode(HtmlAnchorName(title)), text, true, "", "", "", "", 0);
        lines.Add(HtmlListItem(link, "DISC", 0) + "<BR>");
    }
    lines.Add(HtmlListEnd(0));
}

// Writes one label with its items in the report's format. Only the text branch looks at
// onePerLine; HTML groups by ItemsPerRow, and XML turns the label into the name of the enclosing
// element.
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
            // The row is flushed before the next item is added, so the call after the loop always
            // has something to write. 20 items give rows of 8, 8 and 4; 16 items give two rows of
            // 8 and no empty third.
            if (i > 0 && i % ItemsPerRow == 0) writeRow();
            collected += items[i] + ";";
        }
        writeRow();
        return;
    }
    const std::string prefix = PadRight(label, LabelWidth);
    if (items.Empty()) {
        AddLine(prefix + "(none)");
    } else {
        std::string line = prefix;
        for (int i = 0; i < items.Count(); ++i) {
            // The first item stays beside the label however long it is. With items of 20
            // characters the line grows from 24 to 45 to 66; a third would make 86, over 76, so it
            // starts a new line under the item column.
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

// Splits the text at ";", drops empty pieces and lists the rest sorted rather than in the order
// given: "beta;;alpha" puts alpha beside the label and beta below it.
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
        AddLine(PadRight(label, LabelWidth) + "(none)");
        return;
    }
    for (int i = 0; i < parts.Count(); ++i)
        AddLine((i == 0 ? PadRight(label, LabelWidth) : std::string(LabelWidth, ' ')) + parts[i]);
    AddEmptyLine();
}

// Turns a reason code into the end of the "not examined" line. Codes 5 and 6 share a text, and an
// unlisted code still writes the line, with an empty reason.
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

std::string TAbsCodeReport::LocationModuleText(const TSourceLocation& location) const {
    const TSourceModuleList* modules = ProjectOwner->RunView().Modules;
    // Tested before the module list, so a negative module number gives "[System]" even when the
    // run has no modules.
    if (location.Module < 0) return "[System]";
    return modules ? LocationModuleName(location, *modules) : std::string();
}

int TAbsCodeReport::LocationLine(const TSourceLocation& location) const {
    const TSourceModuleList* modules = ProjectOwner->RunView().Modules;
    return modules ? LocationLineNumber(location, *modules) : 0;
}

// Gives the place of an element, not its own name: module, then outer elements from the outside
// in, then the line. An element inside routine Run of class TJob in module Main gives
// "Main\TJob\Run (42)", or "Main\TJob\Run;42" in XML. Predefined elements end at "[System]"
// without a line.
std::string TAbsCodeReport::ElementPath(const TAbsElement* element, bool withLine) {
    if (!element) return {};
    if (element->IsPredefined()) return "[System]";
    std::string path = LocationModuleText(element->StartLocation);
    const auto* base = ElementAs<TAbsBaseElement>(element);
    if (base && !IsClassOrObjectType(element)) {
        // The walk goes from the inside out, so the names are collected first and appended
        // backwards. PathParts is a buffer reused by each call.
        PathParts.Clear();
        const TAbsBaseElement* outer = OuterElement(base);
        for (int depth = 0; outer && depth < MaxPathDepth; ++depth) {
            PathParts.Add(ElementDisplayName(outer));
            if (IsClassOrObjectType(outer)) break;
            outer = OuterElement(outer);
        }
        for (int i = PathParts.Count() - 1; i >= 0; --i) path += "\\" + PathParts[i];
    }
    if (withLine) {
        TSourceLocation at = element->StartLocation;
        if (ShowImplLineNumber) {
            // A routine without a body (forward, external, abstract) keeps its declaration's line.
            const TAbsSubProg* routine = ElementAs<TAbsSubProg>(element);
            // A parameter follows its routine to the body line, so that both point to the same
            // place when implementation lines are wanted.
            if (!routine && ElementIs<TPascalParameter>(element)) routine = base->EnclosingRoutine;
            if (routine && !IsNullLocation(routine->BodyStart)) at = routine->BodyStart;
        }
        const std::string line = FastIntToStr(LocationLine(at));
        // FormatElementLine splits the XML form at its first ";" into module and line, so the two
        // have to change together.
        path += Format == rfXML ? ";" + line : " (" + line + ")";
    }
    // An empty module text leaves the path starting with the separator, which is removed here.
    if (!path.empty() && path.front() == '\\') path.erase(0, 1);
    return Trim(path);
}

// For XML with asXmlItem the item is written straight to the stream and the result is empty.
// Otherwise nothing is written and the caller gets the line: padded columns in text,
// "name;kind;location" in the other formats. Modules have no location.
std::string TAbsCodeReport::FormatElementLine(const TAbsElement* element, bool withKind, int indent, bool asXmlItem,
                                              std::string_view index) {
    std::string kind = withKind ? PadRight(ElementKindText(element), KindWidth) : std::string();
    std::string location =
        ElementIs<TModule>(element) ? std::string() : PadRight(ElementPath(element, true), LocationWidth);
    std::string name = VariableDisplayText(element);
    if (Format != rfXML && !index.empty()) name = std::string(index) + " " + name;
    if (Format == rfText) {
        if (!location.empty()) location = Trim(location);
        else if (!kind.empty()) kind = Trim(kind);
        const std::string blanks(static_cast<std::size_t>(std::max(indent, 0)), ' ');
        // NameWidth and indent are held at 0 or above, since a negative value cast to size_t would
        // ask for an enormous string.
        return blanks + PadRight(name, static_cast<std::size_t>(std::max(NameWidth, 0))) + kind + location;
    }
    location = Trim(location);
    if (Format == rfHTML || !asXmlItem) return name + ";" + kind + ";" + location;
    Xml->OpenElement("item");
    Xml->WriteElement("id", name);
    if (!index.empty()) Xml->WriteElement("index", index);
    Xml->WriteElement("kind", Trim(kind));
    if (!location.empty()) {
        // A location without ";", such as "[System]", goes whole into "locmod" and gets no
        // "locline".
        const std::size_t semicolon = location.find(';');
        Xml->WriteElement("locmod", Trim(std::string_view(location).substr(0, semicolon)));
        if (semicolon != std::string::npos)
            Xml->WriteElement("locline", Trim(std::string_view(location).substr(semicolon + 1)));
    }
    Xml->CloseElement();
    return {};
}

void TAbsCodeReport::AddElementLine(const TAbsElement* element, int indent) {
    if (Format == rfXML) {
        // The call writes the item itself; its empty result is ignored on purpose.
        FormatElementLine(element, true, indent, true, "");
        return;
    }
    if (Format == rfText) {
        AddRawLine(FormatElementLine(element, true, indent, false, ""));
        return;
    }
    const std::string line = FormatElementLine(element, true, 0, false, "");
    std::vector<std::string> cells;
    // Takes the joined line apart into at most three trimmed cells, one for each column.
    for (std::size_t start = 0; start <= line.size() && cells.size() < 3;) {
        std::size_t end = line.find(';', start);
        if (end == std::string::npos) end = line.size();
        if (end > start) cells.push_back(Trim(std::string_view(line).substr(start, end - start)));
        start = end + 1;
    }
    // A module's line ends after the kind, giving two cells; the missing location becomes an empty
    // one so the row keeps its three columns.
    cells.resize(3);
    AddRawLine(HtmlTableRow(cells, {ClassIdN, ClassIdT, ClassIdL}, {}, {}, "", true, true, false, 0));
}

void TAbsCodeReport::WriteAbbreviations() {
    if (Format == rfXML) return;
    if (Format == rfText) {
        for (const auto& line : AbbreviationLines)
            AddLine((line[0].empty() ? std::string(15, ' ') : std::string(line[0]) + " ") + std::string(line[1]));
        AddTwoEmptyLines();
        return;
    }
    AddRawLine(HtmlTableBegin("", "", 0, 1, 1, 0));
    for (const auto& line : AbbreviationLines)
        AddRawLine(HtmlTableRow({std::string(line[0]), std::string(line[1])}, {ClassLegend, ClassLegend}, {}, {}, "",
                                true, true, false, 0));
    // Both spacer rows span the table's two columns and stand in for the two empty lines of the
    // text form, so they must come before the table end.
    AddSpacerRow(2);
    AddSpacerRow(2);
    AddRawLine(HtmlTableEnd(0));
}

}  // namespace vordin
