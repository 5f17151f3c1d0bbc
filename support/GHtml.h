// HTML fragments of the reports, each led by indent blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vordin {

// "&", "<", ">" and the double quote as entities, each character outside ASCII (UTF-8, else Latin-1) as a
// numeric character reference, each control character but tab as "&#65533;" (HTML has no character for
// it), other bytes copied; a zero byte ends the text.
std::string HtmlEncode(std::string_view text);
// Markup as it is, with each character outside ASCII as a numeric character reference and each control
// character but tab as "&#65533;".
std::string HtmlCharRefs(std::string_view text);

std::string HtmlBegin(int indent);
std::string HtmlEnd(int indent);
// Two lines: <HEAD> and the META tag that declares ISO-8859-1 (no line end after it).
std::string HtmlHeadBegin(int indent);
std::string HtmlHeadEnd(int indent);
std::string HtmlTitle(std::string_view text, int indent);
std::string HtmlStyleSheetLink(std::string_view fileName, int indent);
std::string HtmlBodyBegin(std::string_view onLoad, std::string_view cssClass, int indent);
std::string HtmlBodyEnd(int indent);
std::string HtmlComment(std::string_view text, int indent);
// An anchor tag without its closing tag.
std::string HtmlAnchor(std::string_view name, int indent);
std::string HtmlListBegin(std::string_view listType, int indent);
std::string HtmlListEnd(int indent);
std::string HtmlListItem(std::string_view text, std::string_view itemType, int indent);
std::string HtmlLink(std::string_view url, std::string_view linkText, bool encode, std::string_view target,
                     std::string_view title, std::string_view status, std::string_view cssClass, int indent);
// Without a class the text alone, without indent.
std::string HtmlFontText(std::string_view text, std::string_view cssClass, int indent, bool encode);
std::string HtmlTableBegin(std::string_view cssClass, std::string_view width, int border, int cellSpacing,
                           int cellPad, int indent);
std::string HtmlTableEnd(int indent);
// One row with one cell spanning colSpan columns; compact leaves out the inner line ends and blanks.
std::string HtmlSpanRow(std::string_view text, std::string_view fontClass, int colSpan, bool compact, int indent);

// Cell alignments of HtmlTableRow; any other value aligns nothing.
inline constexpr int HtmlAlignCenter = 2;
inline constexpr int HtmlAlignRight = 3;

// One row with a cell per text; classes, widths and aligns may be shorter than texts.
std::string HtmlTableRow(const std::vector<std::string>& texts, const std::vector<std::string>& classes,
                         const std::vector<std::string>& widths, const std::vector<int>& aligns,
                         std::string_view rowClass, bool compact, bool encode, bool isHeader, int indent);

// The text without blanks, double quotes and colons, as an anchor name.
std::string HtmlAnchorName(std::string_view text);

}  // namespace vordin
