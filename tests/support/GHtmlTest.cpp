/*
 * Compares generated HTML with the expected text character by character, including indents,
 * attribute order and line ends. The number passed last to the tag builders is the indent in
 * spaces. Some builders encode their text and others pass markup through, in places chosen by a
 * flag, so the cases put special characters in the arguments to show which is which. Text outside
 * ASCII always leaves the encoders as numeric references.
 */
#include <gtest/gtest.h>

#include "support/GHtml.h"

using namespace vordin;

TEST(Html, Fragments) {
    // Titles, comments and anchor names are encoded, while a style sheet address and a list item
    // stay as given. Font text without a class gets neither tag nor indent, and a negative indent
    // counts as zero.
    struct Case {
        std::string got, want;
    } cases[] = {
        {HtmlBegin(2), "  <HTML>"},
        {HtmlEnd(0), "</HTML>"},
        {HtmlHeadBegin(1),
         " <HEAD>\r\n <META HTTP-EQUIV='Content-Type' CONTENT='text/html; CHARSET=iso-8859-1'>"},
        {HtmlHeadEnd(1), " </HEAD>"},
        {HtmlTitle("A<B> & \"C\" \xE9", 0), "<TITLE>A&lt;B&gt; &amp; &quot;C&quot; &#233;</TITLE>"},
        {HtmlStyleSheetLink("s&s.css", 2), "  <LINK REL=\"stylesheet\" HREF=\"s&s.css\">\r\n"},
        {HtmlBodyBegin("", "", 0), "<BODY>"},
        {HtmlBodyBegin("init()", "Main", 1), " <BODY CLASS=\"Main\" onLoad=\"init()\">"},
        {HtmlBodyBegin("init()", "", 0), "<BODY onLoad=\"init()\">"},
        {HtmlBodyEnd(0), "</BODY>"},
        {HtmlComment("a->b", 2), "  <!-- a-&gt;b -->"},
        {HtmlAnchor("Uses\"1", 0), "<A NAME=\"Uses&quot;1\">"},
        {HtmlListBegin("", 0), "<UL>"},
        {HtmlListBegin("disc", 2), "  <UL TYPE=\"disc\">"},
        {HtmlListEnd(2), "  </UL>"},
        {HtmlListItem("<b>x</b>", "square", 1), " <LI TYPE=\"square\"><b>x</b>"},
        {HtmlFontText("a<b", "", 4, true), "a&lt;b"},
        {HtmlFontText("a<b", "Hdr", 2, false), "  <FONT CLASS=\"Hdr\">a<b</FONT>"},
        {HtmlFontText("a<b", "Hdr", 0, true), "<FONT CLASS=\"Hdr\">a&lt;b</FONT>"},
        {HtmlTableBegin("", "", 0, 2, 1, 0), "<TABLE BORDER=\"0\" CELLSPACING=\"2\" CELLPADDING=\"1\">\r\n"},
        {HtmlTableBegin("Grid", "100%", 1, 0, 3, 2),
         "  <TABLE BORDER=\"1\" WIDTH=\"100%\" CELLSPACING=\"0\" CELLPADDING=\"3\" CLASS=\"Grid\">\r\n"},
        {HtmlTableEnd(2), "  </TABLE>\r\n"},
        {HtmlBegin(-3), "<HTML>"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Html, Links) {
    EXPECT_EQ(HtmlLink("#Uses", "A&B", true, "", "", "", "", 0), "<A HREF=\"#Uses\">A&amp;B</A>");
    // The address is left alone although the title is encoded, so T" becomes T&quot;. In the call
    // above, empty arguments leave out their attributes.
    EXPECT_EQ(HtmlLink("a.htm?x&y", "<i>", false, "_top", "T\"", "Go", "Lnk", 2),
              "  <A HREF=\"a.htm?x&y\" TARGET=\"_top\" TITLE=\"T\"\""
              " onMouseOver=\"window.status='Go';return true;\""
              " onMouseOut=\"window.status=window.defaultStatus; return true;\" CLASS=\"Lnk\"><i></A>");
}

TEST(Html, EncodingStopsAtZeroByte) {
    EXPECT_EQ(HtmlEncode(""), "");
    EXPECT_EQ(HtmlEncode("'\x80\xFF"), "'&#128;&#255;");
    // The explicit length 5 keeps the NUL in the input; the encoder stops there and drops the
    // rest.
    EXPECT_EQ(HtmlEncode(std::string("a&\0<b", 5)), "a&amp;");
    // Blanks, colons and quotes are dropped, not replaced.
    EXPECT_EQ(HtmlAnchorName("Unit list: Main"), "UnitlistMain");
    EXPECT_EQ(HtmlAnchorName("\"a\" b:c"), "abc");
}

TEST(Html, CharactersOutsideAsciiAsReferences) {
    // A valid UTF-8 sequence becomes one reference: C3 A4 is 228, the same as the single byte E4.
    // A byte that starts no valid sequence stands for itself, so C3 before a bracket gives 195.
    // HtmlCharRefs leaves markup alone and, unlike HtmlEncode, goes on past a NUL.
    struct Case {
        std::string got, want;
    } cases[] = {
        {HtmlEncode("prj \xC3\xA4 \xC3\xB6"), "prj &#228; &#246;"},
        {HtmlEncode("prj \xE4 \xF6"), "prj &#228; &#246;"},
        {HtmlEncode("\xC3(\xE2\x82\xAC<"), "&#195;(&#8364;&lt;"},
        {HtmlEncode("\xF0\x9F\x98\x80\t\x01"), "&#128512;\t&#65533;"},
        // Control characters have no HTML character: the replacement character, as in XML; tab stays.
        {HtmlEncode("a\x01\x1F\r\n\x7F"), "a&#65533;&#65533;&#65533;&#65533;\x7F"},
        {HtmlCharRefs("<P>\x1B[0m\t</P>"), "<P>&#65533;[0m\t</P>"},
        {HtmlAnchor("Unit \xC3\xA4", 0), "<A NAME=\"Unit &#228;\">"},
        {HtmlCharRefs("<B CLASS=\"x\">\xC3\xA4 & \xE4</B>"), "<B CLASS=\"x\">&#228; & &#228;</B>"},
        {HtmlCharRefs(std::string("a\0\xFF", 3)), std::string("a\0&#255;", 8)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Html, SpanRow) {
    // An empty cell gets a non-breaking space and no font tag, even when a class is given.
    EXPECT_EQ(HtmlSpanRow("", "Note", 3, false, 2),
              "  <TR>\r\n    <TD COLSPAN=\"3\">&nbsp;</TD>\r\n  </TR>");
    EXPECT_EQ(HtmlSpanRow("a<b", "Note", 2, false, 0),
              "<TR>\r\n  <TD COLSPAN=\"2\"><FONT CLASS=\"Note\">a<b</FONT></TD>\r\n</TR>");
    // On one line, the indent is still written before the closing tag.
    EXPECT_EQ(HtmlSpanRow("x", "", 1, true, 2), "  <TR><TD COLSPAN=\"1\">x</TD>  </TR>");
}

TEST(Html, TableRow) {
    // The lists may be shorter than the row: the second cell has no width or alignment entry and
    // gets no attribute. Alignment 3 is right and 2 is centre; 1 and 4 write nothing.
    EXPECT_EQ(HtmlTableRow({"a", ""}, {}, {"50%"}, {3}, "", false, false, false, 2),
              "  <TR>\r\n"
              "    <TD ALIGN=\"RIGHT\" WIDTH=\"50%\">a</TD>\r\n"
              "    <TD>&nbsp;</TD>\r\n"
              "  </TR>\r\n");
    // Classes only on non-empty cells; unknown aligns and empty widths write nothing.
    EXPECT_EQ(HtmlTableRow({"x&y", "", "z", "w"}, {"C1", "C2", "", "C4"}, {"", "10"}, {2, 3, 1, 4}, "Row", true,
                           true, true, 1),
              " <TR CLASS=\"Row\"><TH ALIGN=\"CENTER\" CLASS=\"C1\">x&amp;y</TH><TH ALIGN=\"RIGHT\" WIDTH=\"10\">"
              "&nbsp;</TH><TH>z</TH><TH CLASS=\"C4\">w</TH> </TR>\r\n");
    // A row without cells is still written, with both of its tags.
    EXPECT_EQ(HtmlTableRow({}, {}, {}, {}, "", false, false, false, 0), "<TR>\r\n</TR>\r\n");
}
