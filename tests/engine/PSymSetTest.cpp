#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PSymSet.h"
#include "platform/TextFold.h"

using namespace vordin;

// Sets copied from each other and changed in turn, names in any letter case: each holds what its own
// changes left, whatever the changes of the sets it shares its parts with.
TEST(SymbolSet, CopiesKeepTheirOwnSymbols) {
    std::mt19937 random(7);
    std::vector<TSymbolSet> sets(4);
    std::vector<std::set<std::string>> expected(sets.size());
    const auto check = [&] {
        for (std::size_t i = 0; i < sets.size(); ++i)
            ASSERT_EQ(sets[i].Names(), std::vector<std::string>(expected[i].begin(), expected[i].end())) << i;
    };
    const char* const prefixes[] = {"S", "s", "\xC0", "\xE0"};
    for (int step = 1; step <= 20000; ++step) {
        const std::size_t i = random() % sets.size();
        const std::string symbol = prefixes[random() % 4] + std::to_string(random() % 300);
        const std::string folded = FoldedText(symbol);
        switch (random() % 8) {
            case 0: {
                const std::size_t from = random() % sets.size();
                sets[i] = sets[from];
                expected[i] = expected[from];
                break;
            }
            case 1:
            case 2:
                ASSERT_EQ(sets[i].Remove(symbol), expected[i].erase(folded) == 1) << step;
                break;
            default:
                ASSERT_EQ(sets[i].Add(symbol), expected[i].insert(folded).second) << step;
        }
        ASSERT_EQ(sets[i].Contains(symbol), expected[i].count(folded) == 1) << step;
        if (step % 1000 == 0) check();
    }
}

// Names added in rising and in falling order, then removed in either order: the set's height stays within
// a balanced tree's bound (1.44 log2 of the count), whatever the names and their order.
TEST(SymbolSet, HeightFollowsTheCountNotTheNames) {
    constexpr int count = 6000;
    const auto name = [](int k) {
        char text[16];
        std::snprintf(text, sizeof text, "N%05d", k);
        return std::string(text);
    };
    const auto bound = [](int n) { return static_cast<int>(1.4405 * std::log2(n + 2.0)); };
    std::vector<std::string> all;
    for (int k = 0; k < count; ++k) all.push_back(name(k));
    for (const bool addRising : {true, false})
        for (const bool removeRising : {true, false}) {
            SCOPED_TRACE(std::string(addRising ? "added rising" : "added falling") +
                         (removeRising ? ", removed rising" : ", removed falling"));
            TSymbolSet set;
            for (int k = 0; k < count; ++k) {
                ASSERT_TRUE(set.Add(name(addRising ? k : count - 1 - k)));
                if (k % 500 == 0) {
                    ASSERT_LE(set.Height(), bound(k + 1)) << k;
                }
            }
            ASSERT_LE(set.Height(), bound(count));
            ASSERT_EQ(set.Names(), all);
            for (int k = 0; k < count; ++k) {
                ASSERT_TRUE(set.Remove(name(removeRising ? k : count - 1 - k)));
                if (k % 500 == 0) {
                    ASSERT_LE(set.Height(), bound(count - 1 - k)) << k;
                }
            }
            EXPECT_EQ(set.Height(), 0);
        }
}
