#include <gtest/gtest.h>

#include <climits>

#include "support/GAsmCode.h"
#include "support/GSList.h"
#include "support/GString.h"
#include "support/GTools.h"

using namespace vordin;

TEST(FastSameText, Pairs) {
    struct Case {
        std::string a, b;
        bool same;
    } cases[] = {
        {"Unit1", "UNIT1", true},
        {"ab", "abc", false},
        {"", "", true},
        {"", "a", false},
        {"a", "", false},
        {"SysUtils", "sysutilz", false},
        {"\xE0", "\xC0", true},            // Cyrillic a / A
        {"\xB8", "\xA8", true},            // yo / YO
        {"\xE9t\xE9", "\xC9T\xC9", true},  // the byte folding also pairs Western letters
        {"\xF7", "\xD7", true},
        {"\xFF", "\xDF", true},
        {"\x83", "\x81", true},
        {"\xA2", "\xA1", true},
        {"\xC0", "\xE1", false},
        {"[", "{", false},  // only letters fold
        {"@", "`", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FastSameText(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(FastSameText(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

// Names of every length through three words, with one byte that differs in letter case only or not,
// at every place, beside a letter case difference at every other place: each word, the overlapping
// last ones and the bytes after a word that differs.
TEST(FastSameText, EachPlaceOfEachLength) {
    const std::string letters = "abcdefghijklmnopqrstuvwx";
    for (std::size_t n = 1; n <= letters.size(); ++n) {
        const std::string name = letters.substr(0, n);
        EXPECT_TRUE(FastSameText(name, std::string(name))) << n;
        for (std::size_t i = 0; i < n; ++i) {
            std::string upper = name;
            upper[i] = static_cast<char>(upper[i] - 'a' + 'A');
            EXPECT_TRUE(FastSameText(name, upper)) << n << " " << i;
            for (std::size_t j = 0; j < n; ++j) {
                std::string other = name;
                if (j != i) other[j] = static_cast<char>(other[j] - 'a' + 'A');
                other[i] = '_';
                EXPECT_FALSE(FastSameText(name, other)) << n << " " << i << " " << j;
                EXPECT_FALSE(FastSameText(other, upper)) << n << " " << i << " " << j;
            }
        }
    }
}

TEST(FastSameText, FoldTableHas73Changes) {
    int changed = 0;
    for (int i = 0; i < 256; ++i) changed += UpperCaseTable[static_cast<std::size_t>(i)] != i;
    EXPECT_EQ(changed, 73);
}

TEST(FastIntToStr, MatchesDecimalText) {
    for (std::int32_t v : {0, 1, -1, -5, 9, 10, 99, 100, 12345, 1000000000, -1000000000, INT_MAX, INT_MIN}) {
        EXPECT_EQ(FastIntToStr(v), std::to_string(v));
    }
    std::string s = "longer text already here";
    FastIntToStr(42, s);
    EXPECT_EQ(s, "42");
    char buf[11];
    EXPECT_EQ(IntToDigits(0, buf), 1);
    EXPECT_STREQ(buf, "0");
    EXPECT_EQ(IntToDigits(4294967295u, buf), 10);
    EXPECT_STREQ(buf, "4294967295");
}

TEST(TextServices, Substrings) {
    EXPECT_EQ(TextBefore("name.pas", "."), "name");
    EXPECT_EQ(TextBefore("name", "."), "name");
    EXPECT_EQ(TextAfter("name.pas", "."), "pas");
    EXPECT_EQ(TextAfter("name", "."), "name");
    EXPECT_EQ(DropFirstChar(""), "");
    EXPECT_EQ(DropFirstChar("abc"), "bc");
    EXPECT_EQ(DropLastChar("abc"), "ab");
    EXPECT_EQ(DropLastChar(""), "");
    EXPECT_TRUE(HasPathChars("C:x"));
    EXPECT_TRUE(HasPathChars("a\\b"));
    EXPECT_FALSE(HasPathChars("a/b"));
    EXPECT_EQ(CharPos('.', "a.b.c"), 2);
    EXPECT_EQ(CharPos('x', "a.b.c"), 0);
    EXPECT_EQ(LastCharPos('.', "a.b.c"), 4);
    EXPECT_EQ(TextAfterLastChar('.', "a.b.c"), "c");
    EXPECT_EQ(TextAfterLastChar('/', "abc"), "abc");
    EXPECT_EQ(TextBeforeNthChar('.', 2, "a.b.c"), "a.b");
    EXPECT_EQ(TextBeforeNthChar('.', 3, "a.b.c"), "");
    EXPECT_EQ(TextBeforeNthChar('.', 0, "a.b.c"), "");
    EXPECT_TRUE(HasChar(" ,;", ';'));
    EXPECT_FALSE(HasChar(" ,;", '.'));
}

TEST(TextServices, Words) {
    EXPECT_EQ(WordCount("  one,two  three ", " ,"), 3);
    EXPECT_EQ(WordCount("", " "), 0);
    EXPECT_EQ(WordCount(";;;", ";"), 0);
    int pos = 0;
    EXPECT_TRUE(FindWordPosition(2, "  one,two", " ,", pos));
    EXPECT_EQ(pos, 7);
    EXPECT_FALSE(FindWordPosition(3, "  one,two", " ,", pos));
    EXPECT_EQ(ExtractWord(3, "a b  c", " "), "c");
    EXPECT_EQ(ExtractWord(4, "a b  c", " "), "");
    EXPECT_EQ(ExtractWord(0, "a b  c", " "), "a");
}

static std::vector<std::string> Split(std::string_view text, bool trimmed = false) {
    TStringList l;
    if (trimmed)
        SemicolonTextToTrimmedList(text, l);
    else
        SemicolonTextToStrings(text, l);
    return l.Texts();
}

TEST(SemicolonLists, PlainSplitAndJoin) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Split("a;;b"), (V{"a", "", "b"}));
    EXPECT_EQ(Split(";a"), (V{"", "a"}));
    EXPECT_EQ(Split("a;"), (V{"a"}));
    EXPECT_EQ(Split(";"), (V{""}));
    EXPECT_EQ(Split(""), V{});
    EXPECT_EQ(Split("x;;y;"), (V{"x", "", "y"}));
    EXPECT_EQ(Split(" a ; b\t;"), (V{" a ", " b\t"}));
    EXPECT_EQ(Split(" a ; b\t;", true), (V{"a", "b"}));

    TStringList l;
    l.Add("existing");
    SemicolonTextToStrings("x;;y;", l);
    EXPECT_EQ(l.Count(), 4);  // appends
    DeleteStringsFrom(l, 0);
    SemicolonTextToStrings("x;;y;", l);
    EXPECT_EQ(StringsToSemicolonText(l), "x;;y");
    EXPECT_EQ(StringsToSemicolonText(TStringList{}), "");
}

TEST(SemicolonLists, MarkedLists) {
    TStringList l;
    SemicolonTextToMarkedStrings("C:\\A<+>;;C:\\B; C:\\C<+>tail", l);
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l[0], "C:\\A");
    EXPECT_EQ(l.Object(0), 1);
    EXPECT_EQ(l[1], "C:\\B");
    EXPECT_EQ(l.Object(1), 0);
    EXPECT_EQ(l[2], " C:\\C");
    EXPECT_EQ(l.Object(2), 1);
    EXPECT_EQ(MarkedStringsToSemicolonText(l), "C:\\A<+>;C:\\B; C:\\C<+>");
    EXPECT_EQ(MarkedStringsToSemicolonText(TStringList{}), "");
}

TEST(SemicolonLists, Normalize) {
    EXPECT_EQ(NormalizeSemicolonList(" b ;a;B"), "a;b");
    EXPECT_EQ(NormalizeSemicolonList("c;;a"), ";a;c");
    EXPECT_EQ(NormalizeSemicolonList(""), "");
    EXPECT_EQ(NormalizeSemicolonList("Lib;lib;LIB"), "Lib");
}

TEST(SemicolonLists, DeleteStringsFrom) {
    TStringList l{"a", "b", "c"};
    DeleteStringsFrom(l, 5);
    EXPECT_EQ(l.Count(), 3);
    DeleteStringsFrom(l, 1);
    EXPECT_EQ(l.Texts(), std::vector<std::string>{"a"});
}

TEST(WrapListToLines, Breaks) {
    struct Case {
        TStringList items;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {{"aaa", "bbb"}, 10, {"aaa, bbb"}},
        {{"aaa", "bbb"}, 9, {"aaa,", "bbb"}},
        {{}, 10, {}},
        {{"a", "b", "c", "d"}, 6, {"a, b,", "c, d"}},
        // Items that fit on no line stand alone; the operation still ends.
        {{"toolongitem", "x"}, 5, {"toolongitem,", "x"}},
        {{"a", "toolongitem", "b"}, 5, {"a,", "toolongitem,", "b"}},
        {{"toolongitem"}, 5, {"toolongitem"}},
        {{"x", "y"}, 0, {"x,", "y"}},
    };
    for (auto& c : cases) {
        TStringList lines;
        WrapListToLines(c.items, lines, c.width);
        EXPECT_EQ(lines.Texts(), c.lines) << "width " << c.width;
        if (c.width > 12) {
            for (int i = 0; i < lines.Count(); ++i) EXPECT_LT(static_cast<int>(lines[i].size()), c.width);
        }
    }
}

TEST(WrapListToLines, AppendsToExistingLines) {
    TStringList lines{"head"};
    WrapListToLines(TStringList{"Classes", "SysUtils", "Windows"}, lines, 75);
    EXPECT_EQ(lines.Texts(), (std::vector<std::string>{"head", "Classes, SysUtils, Windows"}));
}
