#include <gtest/gtest.h>

#include "PSrcLoc.h"
#include "PStrLoc.h"
#include "platform/VordinError.h"

using namespace vordin;

TEST(SourceLocation, AtOrAfter) {
    const TSourceLocation a{0, 2, 10}, b{7, 2, 5}, other{0, 3, 1}, tagged{5, -1, -1};
    EXPECT_TRUE(LocationAtOrAfter(a, b));
    EXPECT_TRUE(LocationAtOrAfter(a, a));
    EXPECT_FALSE(LocationAtOrAfter(b, a));
    EXPECT_FALSE(LocationAtOrAfter(a, other));
    EXPECT_FALSE(LocationAtOrAfter(other, b));
    EXPECT_FALSE(LocationAtOrAfter(NullLocation, b));
    EXPECT_FALSE(LocationAtOrAfter(TSourceLocation{0, -1, 3}, NullLocation));
    EXPECT_FALSE(IsNullLocation(tagged));
    EXPECT_TRUE(IsNullLocation(NullLocation));
}

TEST(SourceLocationArray, GrowDeleteIndexOf) {
    TSourceLocationArray a(8, 8);
    for (int i = 0; i < 9; ++i) a.Add(TSourceLocation{0, 1, i}, static_cast<std::int16_t>(i + 100));
    EXPECT_EQ(a.Capacity(), 16);
    ASSERT_EQ(a.Count, 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.Items[static_cast<std::size_t>(i)].Line, i);
    EXPECT_EQ(a.GetTag(3), 103);
    EXPECT_EQ(a.IndexOf(TSourceLocation{42, 1, 3}), 3);  // tag not compared
    EXPECT_EQ(a.IndexOf(TSourceLocation{0, 2, 3}), -1);
    a.SetTag(3, -1);
    EXPECT_EQ(a.GetTag(3), 0xFFFF);
    a.Delete(0);
    EXPECT_EQ(a.Count, 8);
    EXPECT_EQ(a.Items[0].Line, 1);
    a.Delete(99);
    a.Delete(-1);
    EXPECT_EQ(a.Count, 8);
    for (int i = 0; i < 10; ++i) a.DeleteLast();
    EXPECT_EQ(a.Count, 0);
}

TEST(StringSourceLocationArray, SortedAndPlain) {
    TStringSourceLocationArray plain;
    EXPECT_EQ(plain.Add("b", TSourceLocation{9, 1, 2}), 0);
    EXPECT_EQ(plain.Add("a", TSourceLocation{0, 1, 3}), 1);
    EXPECT_EQ(plain.GetLocation(0).Tag, 0);
    EXPECT_EQ(plain.GetLocation(0).Line, 2);

    TStringSourceLocationArray sorted(true);
    sorted.Add("beta", NullLocation);
    EXPECT_EQ(sorted.Add("Alpha", NullLocation), 0);
    EXPECT_EQ(sorted.Add("BETA", NullLocation), 2);  // duplicates accepted
    EXPECT_EQ(sorted.GetText(1), "beta");
    sorted.Delete(0);
    EXPECT_EQ(sorted.Count(), 2);
    EXPECT_THROW(sorted.Delete(5), EListError);
}
