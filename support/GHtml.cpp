/*
 * Builds HTML fragments as strings, from single tags to whole table rows, for the caller to join
 * in document order. Indented puts the pieces of a fragment together and Attr leaves out
 * attributes without a value. Text is escaped through HtmlEncode where a function always does so
 * or its encode flag asks for it; other arguments go in as they are and must already be valid
 * HTML. The style sheet link, the table begin and end and HtmlTableRow close with a line end,
 * while the other fragments leave that to the caller.
 */
#include "support/GHtml.h"

#include <cstddef>

#include "support/GAsmCode.h"
#include "support/GTextChar.h"

namespace vordin {

namespace {

constexpr std::string_view CRLF = "\r\n";

// A negative indent counts as 0; cast to size_t it would ask for a huge string.
std::string Blanks(int indent) { return std::string(indent > 0 ? static_cast<std::size_t>(indent) : 0, ' '); }

// Blanks, then the parts.
template <typename... Parts>
std::string Indented(int indent, const Parts&... parts) {
    // The fold below appends the parts from left to right, so the argument order is the output
    // order.
    std::string s = Blanks(indent);
    (s.append(parts), ...);
    return s;
}

// ` NAME="value"`, or nothing when value is empty.
std::string Attr(std::string_view name, std::string_view value) {
    if (value.empty()) return {};
    std::string s(" ");
    s.append(name).append("=\"").append(value).append("\"");
    return s;
}

// A number always has some text, so unlike an empty string a value of 0 still writes its
// attribute.
std::string Attr(std::string_view name, int value) {
    return Attr(name, std::string_view(FastIntToStr(value)));
}

// A control character other than tab, which HTML has no character for, as the replacement character;
// false for any other byte.
bool AppendControlRef(std::string& out, char c) {
    // Compared as unsigned, since bytes from 0x80 up can be negative as char and would pass for
    // control characters. Carriage return and line feed are replaced too. A zero byte gives false
    // and is left to the caller: HtmlEncode has stopped before it, HtmlCharRefs copies it.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 || b == '\t' || b == 0) return false;
    AppendCharRef(out, 0xFFFD);
    return true;
}

}  // namespace

std::string HtmlEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        // Bytes from 0x80 up are handled before pos is advanced, because NextTextChar has to see
        // the first byte of the character and moves pos past the whole of it. The loop header has
        // no step of its own.
        if (static_cast<unsigned char>(c) >= 0x80) {
            AppendCharRef(out, NextTextChar(text, pos));
            continue;
        }
        ++pos;
        switch (c) {
            case '\0': return out;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (!AppendControlRef(out, c)) out += c;
        }
    }
    return out;
}

// For text that already holds tags and entities: ampersands, angle brackets and quotes stay, where
// HtmlEncode would escape them a second time.
std::string HtmlCharRefs(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        // The condition has advanced pos by the time its else branch runs, so pos - 1 is the byte
        // just tested.
        if (static_cast<unsigned char>(text[pos]) >= 0x80) AppendCharRef(out, NextTextChar(text, pos));
        else if (!AppendControlRef(out, text[pos++])) out += text[pos - 1];
    }
    return out;
}

std::string HtmlBegin(int indent) { return Indented(indent, "<HTML>"); }
std::string HtmlEnd(int indent) { return Indented(indent, "</HTML>"); }

// Text that went through HtmlEncode or HtmlCharRefs is free of bytes above ASCII, so it reads
// correctly under the declared character set whatever characters it stands for.
std::string HtmlHeadBegin(int indent) {
    return Indented(indent, "<HEAD>", CRLF, Blanks(indent),
                    "<META HTTP-EQUIV='Content-Type' CONTENT='text/html; CHARSET=iso-8859-1'>");
}

std::string HtmlHeadEnd(int indent) { return Indented(indent, "</HEAD>"); }

std::string HtmlTitle(std::string_view text, int indent) {
    return Indented(indent, "<TITLE>", HtmlEncode(text), "</TITLE>");
}

std::string HtmlStyleSheetLink(std::string_view fileName, int indent) {
    return Indented(indent, "<LINK REL=\"stylesheet\" HREF=\"", fileName, "\">", CRLF);
}

std::string HtmlBodyBegin(std::string_view onLoad, std::string_view cssClass, int indent) {
    return Indented(indent, "<BODY", Attr("CLASS", cssClass), Attr("onLoad", onLoad), ">");
}

std::string HtmlBodyEnd(int indent) { return Indented(indent, "</BODY>"); }

// Encoding turns each ">" of the text into an entity, so the text cannot close the comment early.
std::string HtmlComment(std::string_view text, int indent) {
    return Indented(indent, "<!-- ", HtmlEncode(text), " -->");
}

std::string HtmlAnchor(std::string_view name, int indent) {
    return Indented(indent, "<A NAME=\"", HtmlEncode(name), "\">");
}

std::string HtmlListBegin(std::string_view listType, int indent) {
    return Indented(indent, "<UL", Attr("TYPE", listType), ">");
}

std::string HtmlListEnd(int indent) { return Indented(indent, "</UL>"); }

// TYPE is written even when itemType is empty. The text is taken as markup, and the item gets no
// closing tag, which HTML lets one omit.
std::string HtmlListItem(std::string_view text, std::string_view itemType, int indent) {
    return Indented(indent, "<LI TYPE=\"", itemType, "\">", text);
}

std::string HtmlLink(std::string_view url, std::string_view linkText, bool encode, std::string_view target,
                     std::string_view title, std::string_view status, std::string_view cssClass, int indent) {
    std::string s = Indented(indent, "<A HREF=\"", url, "\"", Attr("TARGET", target), Attr("TITLE", title));
    // The status text lands in a single-quoted script string inside a double-quoted attribute, so
    // it must fit both. Returning true keeps a browser that honours these handlers from showing
    // the link address instead.
    if (!status.empty()) {
        s.append(" onMouseOver=\"window.status='").append(status).append("';return true;\"");
        s.append(" onMouseOut=\"window.status=window.defaultStatus; return true;\"");
    }
    s.append(Attr("CLASS", cssClass)).append(">");
    s.append(encode ? HtmlEncode(linkText) : std::string(linkText)).append("</A>");
    return s;
}

std::string HtmlFontText(std::string_view text, std::string_view cssClass, int indent, bool encode) {
    std::string body = encode ? HtmlEncode(text) : std::string(text);
    if (cssClass.empty()) return body;
    return Indented(indent, "<FONT CLASS=\"", cssClass, "\">", body, "</FONT>");
}

// Border, spacing and padding are written even when 0; width and class only when not empty. Width
// is text, so it can be a percentage such as "100%".
std::string HtmlTableBegin(std::string_view cssClass, std::string_view width, int border, int cellSpacing,
                           int cellPad, int indent) {
    return Indented(indent, "<TABLE", Attr("BORDER", border), Attr("WIDTH", width), Attr("CELLSPACING", cellSpacing),
                    Attr("CELLPADDING", cellPad), Attr("CLASS", cssClass), ">", CRLF);
}

std::string HtmlTableEnd(int indent) { return Indented(indent, "</TABLE>", CRLF); }

std::string HtmlSpanRow(std::string_view text, std::string_view fontClass, int colSpan, bool compact, int indent) {
    const std::string_view nl = compact ? std::string_view() : CRLF;
    // The cell stands two blanks deeper than its row, on a line of its own, unless compact joins
    // them.
    const std::string cellIndent = compact ? std::string() : Blanks(indent + 2);
    std::string cell;
    // An empty cell gets a non-breaking space, as some browsers draw no border around a cell
    // without content. Other text is inserted as markup, hence the false for encode below.
    if (text.empty()) cell = "&nbsp;";
    else if (fontClass.empty()) cell = text;
    else cell = HtmlFontText(text, fontClass, 0, false);
    return Indented(indent, "<TR>", nl, cellIndent, "<TD", Attr("COLSPAN", colSpan), ">", cell, "</TD>", nl,
                    Blanks(indent), "</TR>");
}

std::string HtmlTableRow(const std::vector<std::string>& texts, const std::vector<std::string>& classes,
                         const std::vector<std::string>& widths, const std::vector<int>& aligns,
                         std::string_view rowClass, bool compact, bool encode, bool isHeader, int indent) {
    const std::string_view nl = compact ? std::string_view() : CRLF;
    const std::string cellIndent = compact ? std::string() : Blanks(indent + 2);
    const std::string_view tag = isHeader ? "TH" : "TD";
    std::string s = Indented(indent, "<TR", Attr("CLASS", rowClass), ">", nl);
    // The texts decide the number of cells; the index checks let the other vectors run out early.
    // With three texts and one width, only the first cell gets a WIDTH.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        s.append(cellIndent).append("<").append(tag);
        if (i < aligns.size() && aligns[i] == HtmlAlignCenter) s.append(" ALIGN=\"CENTER\"");
        else if (i < aligns.size() && aligns[i] == HtmlAlignRight) s.append(" ALIGN=\"RIGHT\"");
        if (i < widths.size()) s.append(Attr("WIDTH", widths[i]));
        // An empty cell takes no class, though it keeps its alignment and width.
        if (i < classes.size() && !text.empty()) s.append(Attr("CLASS", classes[i]));
        s.append(">");
        if (text.empty()) s.append("&nbsp;");
        else s.append(encode ? HtmlEncode(text) : text);
        s.append("</").append(tag).append(">").append(nl);
    }
    return s.append(Blanks(indent)).append("</TR>").append(CRLF);
}

// "Total: net" becomes "Totalnet". Different texts can give the same name, as "a b" and "ab" do,
// so callers that need distinct anchors must pass texts that differ in other characters.
std::string HtmlAnchorName(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '"' && c != ':') out += c;
    return out;
}

}  // namespace vordin
