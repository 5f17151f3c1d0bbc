#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempFolder.h"
#include "platform/VordinError.h"
#include "support/GTools.h"
#include "support/GXmlFile.h"

using namespace vordin;

namespace {

// A file written for one test, removed afterwards.
class XmlFileTest : public ::testing::Test {
protected:
    test::TTempFolder temp;
    std::filesystem::path dir{temp.Path()};

    std::string Write(const std::string& text) {
        const auto path = (dir / "Project.dproj").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

}  // namespace

TEST(TextToLines, LineBreaks) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\n\r\n\r", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
    };
    for (const auto& c : cases) {
        TStringList lines;
        TextToLines(c.text, lines);
        EXPECT_EQ(lines.Texts(), c.lines) << c.text;
    }
}

TEST_F(XmlFileTest, LoadsLinesAndRejectsUnreadableFiles) {
    const TXmlFileSimpleReader r(Write("<Project>\r\n<A>1</A>\n\n<B/>\r"));
    EXPECT_EQ(r.Texts(), (std::vector<std::string>{"<Project>", "<A>1</A>", "", "<B/>"}));
    EXPECT_THROW(TXmlFileSimpleReader((dir / "missing.dproj").string()), EVordinError);
    EXPECT_THROW(TXmlFileSimpleReader(dir.string()), EVordinError);
}

TEST_F(XmlFileTest, FindTag) {
    const TXmlFileSimpleReader r(Write("<Project>\n"
                                       "  <PropertyGroup Condition=\"x\">\n"
                                       "  <PropertyGroupX>\n"
                                       "  <Broken\n"
                                       "a > b <Late\n"
                                       "<PropertyGroup>"));
    std::string text;
    int line = -7;
    ASSERT_TRUE(r.FindTag("PropertyGroup", text, line));
    EXPECT_EQ(text, "PropertyGroup Condition=\"x\"");
    EXPECT_EQ(line, 1);
    ASSERT_TRUE(r.FindTag("PropertyGroup", text, line, 2));  // a longer tag name matches too
    EXPECT_EQ(text, "PropertyGroupX");
    EXPECT_EQ(line, 2);
    ASSERT_TRUE(r.FindTag("PropertyGroup", text, line, 3, 99));  // a range past the end is cut
    EXPECT_EQ(line, 5);
    ASSERT_TRUE(r.FindTag("Late", text, line));  // the first ">" stands before the tag
    EXPECT_EQ(text, "");
    EXPECT_EQ(line, 4);

    text = "unchanged";
    line = 42;
    for (auto [tag, from, to] : {std::tuple{"Broken", -1, -1},  // no ">" on its line
                                 {"propertygroup", -1, -1},     // case-sensitive
                                 {"PropertyGroup", 2, 1},       // empty range
                                 {"PropertyGroup", 6, -1},      // starts past the end
                                 {"PropertyGroup", -50, 0}}) {
        EXPECT_FALSE(r.FindTag(tag, text, line, from, to)) << tag << " " << from << " " << to;
    }
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(line, 42);
}

TEST_F(XmlFileTest, ReadValue) {
    const TXmlFileSimpleReader r(Write("<PropertyGroup>\n"
                                       "  <DCC_Define>DEBUG</DCC_Define>\n"
                                       "  <DCC_UnitSearchPath>\n"
                                       "    lib</DCC_UnitSearchPath>\n"
                                       "  <DCC_Alias/>\n"
                                       "  <DCC_Namespace>System;Vcl\n"
                                       "  <Open>no end\n"
                                       "  <Empty></Empty>\n"
                                       "<DCC_Define>RELEASE</DCC_Define>"));
    struct Case {
        std::string name;
        int from, to;
        std::string value;
    } cases[] = {
        {"DCC_Define", -1, -1, "DEBUG"},
        {"DCC_Define", 2, -1, "RELEASE"},
        {"DCC_Define", 2, 7, "none"},
        {"DCC_UnitSearchPath", -1, -1, "none"},  // value on the next line
        {"DCC_Alias", -1, -1, "none"},           // self-closing
        {"DCC_Namespace", -1, -1, "none"},       // no next tag on the line
        {"Open", -1, -1, "none"},
        {"Empty", -1, -1, ""},
        {"Missing", -1, -1, "none"},
        {"DCC_Define", 5, 3, "none"},
        {"DCC_Define", 100, 200, "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.ReadValue(c.name, "none", c.from, c.to), c.value) << c.name << " " << c.from << " " << c.to;
}

TEST_F(XmlFileTest, MalformedLinesGiveNoValue) {
    static const char lines[] = "<\n<<<>>>\n>\n<DCC_Define\n<DCC_Define>\n\0<X>\0<\n";
    const TXmlFileSimpleReader r(Write(std::string(lines, sizeof lines - 1)));
    std::string text;
    int line = -1;
    EXPECT_EQ(r.ReadValue("DCC_Define", "d"), "d");
    EXPECT_FALSE(r.FindTag("DCC_Define", text, line, 3, 3));
    EXPECT_EQ(r.ReadValue("X", "d"), std::string("\0", 1));
    ASSERT_TRUE(r.FindTag("", text, line));
    EXPECT_EQ(text, "<<");
    EXPECT_EQ(line, 1);

    const TXmlFileSimpleReader empty(Write(""));
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_FALSE(empty.FindTag("A", text, line));
    EXPECT_EQ(empty.ReadValue("A", "d"), "d");
}
