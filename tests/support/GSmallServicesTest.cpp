#include <gtest/gtest.h>

#include <climits>

#include "support/GBits.h"
#include "support/GFont.h"
#include "support/GOvc.h"

using namespace vordin;

TEST(Int64Masks, BitSetAndIntersects) {
    struct Case {
        int n;
        std::int64_t value;
        bool set;
    } cases[] = {
        {1, 1, true},           {1, 2, false},          {2, 2, true},          {41, 1LL << 40, true},
        {64, INT64_MIN, true},  {64, INT64_MAX, false}, {63, INT64_MAX, true}, {0, -1, false},
        {65, -1, false},        {-1, -1, false},        {INT_MIN, -1, false},  {INT_MAX, -1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Int64BitSet(c.n, c.value), c.set) << c.n << " " << c.value;

    EXPECT_TRUE(Int64MaskIntersects(1LL << 40, (1LL << 40) + 1));
    EXPECT_TRUE(Int64MaskIntersects(INT64_MIN, -1));
    EXPECT_FALSE(Int64MaskIntersects(1, 2));
    EXPECT_FALSE(Int64MaskIntersects(0, -1));
}

TEST(FontStyle, PackAndUnpack) {
    TFontStyles style;
    PackFontStyle(style, true, false, false, true);
    EXPECT_TRUE(style.Contains(TFontStyle::fsBold));
    EXPECT_TRUE(style.Contains(TFontStyle::fsUnderline));
    EXPECT_FALSE(style.Contains(TFontStyle::fsItalic));
    EXPECT_FALSE(style.Contains(TFontStyle::fsStrikeOut));

    // Every combination survives the round trip, and a pack replaces what the set held.
    for (int mask = 0; mask < 16; ++mask) {
        const bool in[4] = {(mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0};
        PackFontStyle(style, in[0], in[1], in[2], in[3]);
        bool out[4] = {!in[0], !in[1], !in[2], !in[3]};
        UnpackFontStyle(style, out[0], out[1], out[2], out[3]);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], in[i]) << mask << " flag " << i;
        EXPECT_EQ(style.Empty(), mask == 0);
    }
    // The flags come in the order bold, italic, strike-out, underline.
    PackFontStyle(style, false, false, true, false);
    EXPECT_TRUE(style.Contains(TFontStyle::fsStrikeOut));
    EXPECT_FALSE(style.Contains(TFontStyle::fsUnderline));
}

namespace {

TViewerText Viewer(const std::vector<std::string>& lines) {
    return {static_cast<int>(lines.size()), [lines](int i) { return lines.at(static_cast<std::size_t>(i)); }};
}

}  // namespace

TEST(ViewerLinesToPrint, WholeTextKeepsEveryLineThroughLongBlankRuns) {
    // A report with a long run of empty lines is printed to its end.
    std::vector<std::string> lines = {"a", "", "", "b"};
    lines.insert(lines.end(), 15, "");
    lines.push_back("after the gap");
    lines.insert(lines.end(), 12, "");
    EXPECT_EQ(ViewerLinesToPrint(Viewer(lines), false, 0, 0, 0, 0), lines);
    EXPECT_TRUE(ViewerLinesToPrint(Viewer({}), false, 0, 0, 0, 0).empty());
}

TEST(ViewerLinesToPrint, Selection) {
    const auto v = Viewer({"0123456789", "abcdef", "ABCDEF", "xy"});
    struct Case {
        int startLine, startCol, endLine, endCol;
        std::vector<std::string> printed;
    } cases[] = {
        {0, 3, 0, 6, {"   345"}},
        {0, 2, 2, 3, {"  23456789", "abcdef", "ABC"}},
        {1, 0, 2, 6, {"abcdef", "ABCDEF"}},
        {3, 5, 3, 9, {"  "}},       // columns past the line's end
        {2, 0, 1, 0, {}},           // end before start
        {-4, 0, 0, 2, {"01"}},      // lines outside the text are skipped
        {3, 1, 9, 0, {" y"}},
        {1, -3, 1, -1, {""}},       // negative columns blank nothing and keep nothing
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewerLinesToPrint(v, true, c.startLine, c.startCol, c.endLine, c.endCol), c.printed)
            << c.startLine << "," << c.startCol << " - " << c.endLine << "," << c.endCol;

    const auto wide = Viewer({std::string(1500, 'w'), std::string(1500, 'v')});
    const auto printed = ViewerLinesToPrint(wide, true, 0, 0, 1, 2000);
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0], std::string(1024, 'w'));
    EXPECT_EQ(printed[1], std::string(1024, 'v'));
}
