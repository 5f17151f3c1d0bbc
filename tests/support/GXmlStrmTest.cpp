#include <gtest/gtest.h>

#include "platform/VordinError.h"
#include "support/GXmlStrm.h"

using namespace vordin;

TEST(XmlStreamWriter, Prolog) {
    EXPECT_EQ(TXmlStreamWriter(true, true).Text(), "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n");
    EXPECT_EQ(TXmlStreamWriter(false, true).Text(), "<?xml version=\"1.0\" standalone=\"no\"?>\r\n");
    EXPECT_EQ(TXmlStreamWriter(true, false).Text(), "");
    EXPECT_EQ(TXmlStreamWriter(false, false).Size(), 0u);
}

TEST(XmlStreamWriter, ElementsGolden) {
    TXmlStreamWriter w(true, true);
    w.OpenElement("reports");
    w.OpenElement("report", "kind=\"2\"");
    w.WriteElement("title", "A & B", "", true);
    w.WriteElement("empty", "");  // nothing, not even the indent
    w.WriteElement("item id=\"3\"", "x<y", "", false);
    w.WriteElement("name", "caf\xE9", "lang='fr'");
    w.OpenElement("list");
    w.WriteTextLine("it's");
    w.CloseElement();
    w.WriteIndent();
    w.WriteRaw("<raw/>");
    w.WriteRaw("");
    w.WriteEscaped("\"q\"");
    w.WriteRaw("\r\n");
    w.CloseElement();
    w.CloseElement();
    EXPECT_EQ(w.Text(),
              "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n"
              "<reports>\r\n"
              "  <report kind=\"2\">\r\n"
              "    <title>A &amp; B</title>\r\n"
              "    <item id=\"3\">x<y</item>\r\n"
              "    <name lang='fr'>caf&#233;</name>\r\n"
              "    <list>\r\n"
              "        it&apos;s\r\n"
              "    </list>\r\n"
              "    <raw/>&quot;q&quot;\r\n"
              "  </report>\r\n"
              "</reports>\r\n");
    EXPECT_EQ(w.Indent, 0);
    EXPECT_TRUE(w.NameStack.Empty());
}

TEST(XmlStreamWriter, ClosingWithoutOpenElements) {
    TXmlStreamWriter w(false, false);
    w.CloseElement();
    EXPECT_EQ(w.Text(), "");
    EXPECT_EQ(w.Indent, 0);

    // A named close leaves the stack alone; indentation below zero writes no blanks.
    w.OpenElement("a");
    w.CloseNamedElement("a");
    w.CloseNamedElement("b");
    EXPECT_EQ(w.Indent, -2);
    EXPECT_EQ(w.NameStack.Count(), 1);
    w.OpenElement("c");
    w.WriteElement("d", "1");
    EXPECT_EQ(w.Text(), "<a>\r\n</a>\r\n</b>\r\n<c>\r\n<d>1</d>\r\n");
    w.CloseElement();
    w.CloseElement();
    EXPECT_EQ(w.Text(), "<a>\r\n</a>\r\n</b>\r\n<c>\r\n<d>1</d>\r\n</c>\r\n</a>\r\n");
    EXPECT_EQ(w.Indent, -4);
}

TEST(XmlStreamWriter, Escape) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"plain text 123", "plain text 123"},
        {"\xE9", "&#233;"},
        {"\x80\xFF", "&#128;&#255;"},
        {"\t\r\n\x7F", "\t\r\n\x7F"},
        // No reference stands for these in XML 1.0: the replacement character instead.
        {"\x01\x1F\x0B", "&#65533;&#65533;&#65533;"},
        {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "&#65533;&#65533;&#65533;"},
        {"prj \xC3\xA4 \xC3\xB6", "prj &#228; &#246;"},
        {"\xF0\x9F\x98\x80\xC3(", "&#128512;&#195;("},
        {"&'><\"", "&amp;&apos;&gt;&lt;&quot;"},
        {"&amp;", "&amp;amp;"},
        {std::string("a\0b", 3), "a&#65533;b"},
    };
    for (const auto& c : cases) EXPECT_EQ(TXmlStreamWriter::XmlEscape(c.in), c.out) << c.in;
}

TEST(XmlStreamWriter, TagName) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Parse speed:", "parse_speed"},
        {"", ""},
        {":", ""},
        {"A::", "a:"},
        {"Lines parsed: ", "lines_parsed:"},  // the colon is not last, so it stays
        {"\t Unit  List \r", "unit__list"},
        {"\xC4Z-9", "\xC4z-9"},
    };
    for (const auto& c : cases) EXPECT_EQ(TXmlStreamWriter::XmlTagName(c.in), c.out) << c.in;
}

TEST(XmlStreamWriter, CutBackAndReadLines) {
    TXmlStreamWriter w(true, true);
    w.OpenElement("reports");
    const std::size_t mark = w.Position();
    const TXmlWriterState state = w.SaveState();
    w.OpenElement("item");
    w.WriteElement("name", "Unit1");
    EXPECT_EQ(w.Position(), w.Text().size());

    // A plain cut keeps the open elements and the indentation.
    TXmlStreamWriter cut = w;
    cut.SetSize(mark);
    EXPECT_EQ(cut.Text(), "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<reports>\r\n");
    EXPECT_EQ(cut.NameStack.Count(), 2);
    EXPECT_EQ(cut.Indent, 4);
    EXPECT_THROW(cut.SetSize(cut.Size() + 1), EVordinError);

    // Restoring a saved state drops the block whole.
    w.RestoreState(state);
    w.WriteElement("name", "Unit2");
    w.CloseElement();
    TStringList lines{"before"};
    w.GetLines(lines);
    EXPECT_EQ(lines.Texts(), (std::vector<std::string>{"before", "<?xml version=\"1.0\" standalone=\"yes\"?>",
                                                       "<reports>", "  <name>Unit2</name>", "</reports>"}));
    w.CloseElement();
    EXPECT_THROW(w.RestoreState(state), EVordinError);  // "item" is no longer open
}
