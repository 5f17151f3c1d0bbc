#include <gtest/gtest.h>

#include "support/GDynArr.h"
#include "support/GStack.h"

using namespace vordin;

TEST(DynPointerArray, GrowsByDelta) {
    int objs[20];
    TDynPointerArray a(8, 8);
    for (int i = 0; i < 8; ++i) a.Append(&objs[i]);
    EXPECT_EQ(a.Capacity(), 8);
    a.Append(&objs[8]);
    EXPECT_EQ(a.Capacity(), 16);
    EXPECT_EQ(a.Count, 9);
    a.Grow();
    EXPECT_EQ(a.Capacity(), 24);
    EXPECT_EQ(a.Count, 9);
}

TEST(DynPointerArray, IndexOf) {
    int x, y, objs_unused;
    TDynPointerArray a(4, 4);
    a.Append(&x);
    a.Append(&y);
    a.Append(&x);
    EXPECT_EQ(a.IndexOf(&x), 0);
    EXPECT_EQ(a.IndexOf(&y), 1);
    a.Items[3] = &objs_unused;  // beyond Count
    EXPECT_EQ(a.IndexOf(&objs_unused), -1);
}

TEST(PointerStack, PushPopPeek) {
    int a, b;
    TPointerStack s;
    EXPECT_EQ(s.Push(&a), 0);
    EXPECT_EQ(s.Push(&b), 1);
    EXPECT_EQ(s.Peek(0), &b);
    EXPECT_EQ(s.Peek(1), &a);
    EXPECT_THROW(s.Peek(2), EListError);
    EXPECT_THROW(s.Peek(-1), EListError);
    EXPECT_EQ(s.Pop(), &b);
    EXPECT_EQ(s.Top(), &a);
    s.SetTop(&b);
    EXPECT_EQ(s.Top(), &b);
    s.Drop();
    EXPECT_EQ(s.Count(), 0);
    try {
        s.Pop();
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
    }
    EXPECT_THROW(s.Top(), EListError);
    EXPECT_THROW(s.SetTop(&a), EListError);
    EXPECT_THROW(s.Drop(), EListError);
    EXPECT_EQ(s.Count(), 0);
}

TEST(FixedPointerStack, BoundsAreGuarded) {
    int a, b;
    TFixedPointerStack s;
    EXPECT_EQ(s.Count, 0);
    EXPECT_EQ(s.Bottom(), nullptr);
    s.Push(&a);
    s.Push(&b);
    s.Pop();
    EXPECT_EQ(s.Bottom(), &a);
    EXPECT_EQ(s.Count, 1);
    s.Pop();
    s.Pop();  // empty: nothing happens
    EXPECT_EQ(s.Count, 0);
    for (int i = 0; i < 256; ++i) s.Push(&a);
    EXPECT_THROW(s.Push(&b), EStackOverflow);
    EXPECT_EQ(s.Count, 256);
}
