// The frame of the reports about the analysed code: head, body and tail, sections with hit counts, the
// HTML section index, labelled lists and texts, the "not examined" lines, element lines and the legend
// of routine abbreviations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "PSrcLoc.h"
#include "reports/BAbsRpt.h"
#include "reports/ZRptOwner.h"

namespace vordin {

class TAbsElement;

class TAbsCodeReport : public TAbstractReport {
public:
    // args.Owner must be given.
    explicit TAbsCodeReport(const TReportArgs& args);

    IReportOwner* ProjectOwner;
    // Offered to reports that sort names; sorted, duplicates accepted.
    TStringList SortedScratch;
    TStringList PathParts;
    // Width element names are filled to in text; 0 leaves them.
    int NameWidth = 0;
    // The run's error text when the report was created.
    std::string ErrorText;
    bool ShowConstants, ShowClassFields, ShowRecFields, ShowLabels, ShowParameters, ShowProps, ShowSubprograms,
        ShowTypes, ShowVariables, ShowLocalIds;
    std::int32_t SortMode;

    // Head, the announcement "Building <title>", body and tail. A stop (ECancelled) marks the report cancelled and
    // passes on; with a thread asked to terminate, an error ends the report quietly.
    void Run() override;
    // OutputFolder, the title without " Report", "." and the format's extension.
    std::string GetReportFileName() const override;
    virtual std::string GetSectionTitle(int section) = 0;

    // Heading of section of kind with this run's and the last run's hit counts, then the status text.
    void BeginSection(TReportKind kind, int section, const std::string& title);
    // HTML: the list of links to the wanted sections of kind, for reports with more than one section.
    void WriteSectionIndex(TStringList& lines, TReportKind kind);
    // label, then the items; text lines stay within 76 columns unless one item is longer.
    void AddLabelledList(std::string_view label, const TStringList& items, bool onePerLine);
    // label, then the non-empty parts of the ";" list text, sorted.
    void AddLabelledText(std::string_view label, std::string_view text, bool onePerLine);
    // "(not examined ...)" with the text of reason 1..11; "(not examined)" for any other.
    void AddNotExaminedReason(int reason);

    // Where an element is declared: "[System]" for a predefined one, else its module, then the names of
    // the enclosing routines and owners up to the nearest class or object type (outermost first, each
    // after "\"); withLine adds the line, as ";L" in XML and " (L)" otherwise.
    std::string ElementPath(const TAbsElement* element, bool withLine);
    // One element as name, kind (withKind) and place: in text an indented line; in HTML, and in XML
    // without asXmlItem, "name;kind;place"; in XML with asXmlItem an "item" element is written and
    // nothing returned. index goes before the name outside XML and into its own element in XML.
    std::string FormatElementLine(const TAbsElement* element, bool withKind, int indent, bool asXmlItem,
                                  std::string_view index);
    // The element with its kind: a text line, an HTML row of up to three cells or an XML item.
    virtual void AddElementLine(const TAbsElement* element, int indent);
    // The legend of the routine kind abbreviations; nothing in XML.
    virtual void WriteAbbreviations();
    std::string LocationModuleText(const TSourceLocation& location) const;
    int LocationLine(const TSourceLocation& location) const;

    TProjectOptions& Options() const;

private:
    void AddLabelledRows(std::string_view label, const TStringList& items);
};

}  // namespace vordin
