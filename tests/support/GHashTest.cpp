/*
 * Checks a dictionary that keeps names with integer values in hash buckets and ignores case. Add
 * refuses a name that is present, while AddUnchecked stacks namesakes, of which the newest is
 * found first. FindNode only locates a node and its predecessor in the bucket's chain, whereas
 * Find also moves the hit to the head of the chain. The values may be pointers, but the dictionary
 * does not own what they point to.
 */
#include <gtest/gtest.h>

#include "support/GHash.h"

using namespace vordin;

TEST(HashDictionary, AddFindDuplicate) {
    THashDictionary d;
    EXPECT_EQ(d.BucketCount(), 521);
    d.Add("Foo", 1);
    try {
        d.Add("FOO", 2);
        FAIL() << "duplicate accepted";
    } catch (const EStContainerError& e) {
        EXPECT_EQ(e.Code, 54);
        EXPECT_STREQ(e.what(), "Attempt to add duplicate node to TStTree");
    }
    // The refused Add left the first entry and the count as they were.
    EXPECT_EQ(d.Count(), 1);
    THashData v = 0;
    EXPECT_TRUE(d.Find("fOo", v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(d.Find("Fo", v));
    d.Remove("absent");
    EXPECT_EQ(d.Count(), 1);
}

TEST(HashDictionary, NamesakesNewestWins) {
    THashDictionary d;
    d.AddUnchecked("x", 1);
    d.AddUnchecked("X", 2);
    THashData v = 0;
    ASSERT_TRUE(d.Find("x", v));
    EXPECT_EQ(v, 2);
    // Removes only the newest namesake, so the older one shows again.
    d.Remove("x");
    ASSERT_TRUE(d.Find("x", v));
    EXPECT_EQ(v, 1);
    EXPECT_EQ(d.Count(), 1);
}

// Names that land in one bucket of a one-bucket dictionary.
TEST(HashDictionary, FindMovesHitToHead) {
    // A single bucket forces both names into one chain, whatever their hash.
    THashDictionary d(1);
    d.Add("first", 1);
    d.Add("second", 2);  // now the head
    int b;
    THashDictNode *node, *prev;
    d.FindNode("first", b, node, prev);
    ASSERT_NE(node, nullptr);
    EXPECT_NE(prev, nullptr);
    THashData v;
    ASSERT_TRUE(d.Find("first", v));
    // A null predecessor now means that the node is the head; after a miss, both pointers are
    // null.
    d.FindNode("first", b, node, prev);
    EXPECT_EQ(prev, nullptr);
    d.FindNode("nothing", b, node, prev);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(prev, nullptr);
}

TEST(HashDictionary, NonAsciiNamesakesShareABucket) {
    THashDictionary d;
    d.Add("\xCF\xF0\xE8\xEC\xE5\xF0", 7);  // mixed-case Cyrillic
    THashData v = 0;
    EXPECT_TRUE(d.Find("\xEF\xF0\xE8\xEC\xE5\xF0", v));
    EXPECT_TRUE(d.Find("\xCF\xD0\xC8\xCC\xC5\xD0", v));
    EXPECT_EQ(v, 7);
    // Names that differ only in case must hash alike, or Find would search the wrong bucket.
    EXPECT_EQ(HashNameUpperCase("\xE0\xE1", 521), HashNameUpperCase("\xC0\xC1", 521));
    EXPECT_EQ(HashNameUpperCase("abc", 521), HashNameUpperCase("ABC", 521));
    EXPECT_NE(HashNameCaseSensitive("abc", 521), HashNameCaseSensitive("ABC", 521));
}

TEST(HashDictionary, Iterate) {
    THashDictionary d;
    int calls = 0;
    EXPECT_EQ(d.ForEach([&](THashDictNode*) { ++calls; return true; }), nullptr);
    EXPECT_EQ(calls, 0);
    for (int i = 0; i < 100; ++i) d.Add("n" + std::to_string(i), i);
    long sum = 0;
    EXPECT_EQ(d.ForEach([&](THashDictNode* n) { sum += n->Data; return true; }), nullptr);
    EXPECT_EQ(sum, 99 * 100 / 2);
    // ForEach stops when the callback returns false and returns that node; a full pass returns
    // null.
    THashDictNode* stop = d.ForEach([](THashDictNode* n) { return n->Data != 42; });
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->Name, "n42");
    // A callback may remove the node it is given.
    EXPECT_EQ(d.ForEach([&](THashDictNode* n) { d.RemoveNode(n); return true; }), nullptr);
    EXPECT_EQ(d.Count(), 0);
}

TEST(HashDictionary, RemoveNodeKeepsNamesakes) {
    THashDictionary d;
    d.AddUnchecked("a", 1);
    d.AddUnchecked("A", 2);
    int b;
    THashDictNode *node, *prev;
    d.FindNode("a", b, node, prev);  // the newer one
    // The removal has to go by node, not by name, since a search for the name would hit the newer
    // one.
    d.RemoveNode(node->Next);        // the older one
    THashData v;
    ASSERT_TRUE(d.Find("a", v));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(d.Count(), 1);
}

TEST(HashDictionary, ClearAssignResize) {
    int payload = 5;
    THashDictionary d;
    d.Add("p", reinterpret_cast<THashData>(&payload));
    d.Add("q", 2);
    d.Clear();
    EXPECT_EQ(d.Count(), 0);
    THashData v;
    EXPECT_FALSE(d.Find("p", v));
    EXPECT_EQ(payload, 5);  // values are never freed

    THashDictionary src;
    src.Add("a", 1);
    src.Add("b", 2);
    d.Add("stale", 9);
    // Assign replaces the old content instead of adding to it.
    d.Assign(src);
    EXPECT_EQ(d.Count(), 2);
    EXPECT_FALSE(d.Find("stale", v));
    EXPECT_TRUE(d.Find("B", v));
    EXPECT_EQ(v, 2);

    TStringList list;
    list.Add("x", 10);
    list.Add("X", 11);
    // The list may hold x and X side by side, but to the dictionary they are duplicates.
    EXPECT_THROW(d.Assign(list), EStContainerError);

    EXPECT_THROW(d.SetHashSize(0), EStContainerError);
    EXPECT_THROW(THashDictionary(-1), EStContainerError);
    THashDictionary r;
    r.Add("k1", 1);
    r.Add("k2", 2);
    r.SetHashSize(521);
    // Bucket numbers depend on the size, so every node has to be placed anew: K2 must still be
    // found among 7 buckets.
    r.SetHashSize(7);
    EXPECT_EQ(r.BucketCount(), 7);
    EXPECT_EQ(r.Count(), 2);
    EXPECT_TRUE(r.Find("K2", v));
    EXPECT_EQ(v, 2);
}
