#include <gtest/gtest.h>

#include <sstream>

#include "engine/PCodUtil.h"

using namespace vordin;
using namespace std::string_literals;

TEST(ByteOrderMark, LengthByAvailableBytes) {
    const struct {
        std::string bytes;
        int length;
    } cases[] = {
        {"\xEF\xBB\xBF"s, 3},          {"\xEF\xBB\xBFunit"s, 3},   {"\xFF\xFE"s, 2},
        {"\xFE\xFF"s, 2},              {"\xFF\xFE\x41\x00"s, 2},   {"\xFF\xFE\x00\x00"s, 4},
        {"\x00\x00\xFE\xFF"s, 4},      {"\x00\x00\xFE"s, 0},       {"\xFF\xFE\x00"s, 2},
        {"\xFF"s, 0},                  {""s, 0},                   {"unit A;"s, 0},
        {"\xEF\xBB"s, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ByteOrderMarkLengthOfText(c.bytes), c.length) << testing::PrintToString(c.bytes);
        std::istringstream stream(c.bytes);
        stream.seekg(static_cast<std::streamoff>(c.bytes.size()));
        EXPECT_EQ(ByteOrderMarkLength(stream), c.length);
        EXPECT_EQ(stream.tellg(), 0);
    }
}

TEST(ByteOrderMark, EncodingNames) {
    EXPECT_EQ(EncodingName(""), "ANSI");
    EXPECT_EQ(EncodingName("\xEF\xBB\xBF"), "UTF8");
    EXPECT_EQ(EncodingName("\xFF\xFE\x00\x00"s), "Little Endian UCS-4");
    EXPECT_EQ(EncodingName("\x00\x00\xFE\xFF"s), "Big Endian UCS-4");
    EXPECT_EQ(EncodingName("\xFF\xFE"), "Little Endian UCS-2");
    EXPECT_EQ(EncodingName("\xFE\xFF"), "Big Endian UCS-2");
    EXPECT_EQ(EncodingName("\xEF\xBB"), "Unknown (\xEF\xBB)");
}

TEST(DoubleByte, LeadAndTrailBytes) {
    const char* text = "\x41\x82\xA0\x42";
    EXPECT_EQ(DbcsByteType(text, 0), 0);
    EXPECT_EQ(DbcsByteType(text, 1), 1);
    EXPECT_EQ(DbcsByteType(text, 2), 2);
    EXPECT_EQ(DbcsByteType(text, 3), 0);
    EXPECT_EQ(DbcsByteType(text, 4), 0);  // terminating zero
    const char* leads = "\x82\x82\x82";
    EXPECT_EQ(DbcsByteType(leads, 0), 1);
    EXPECT_EQ(DbcsByteType(leads, 1), 2);
    EXPECT_EQ(DbcsByteType(leads, 2), 1);
    EXPECT_EQ(DbcsByteType("\xE0\x9F", 1), 2);  // a lead-range byte as trail
    EXPECT_EQ(DbcsByteType("\xF0\xEF", 1), 1);
    EXPECT_EQ(DbcsByteType(nullptr, 0), 0);
}
