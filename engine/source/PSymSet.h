// A set of conditional symbols whose copies share their parts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vordin {

// A set of conditional symbols, case-insensitive, whose copies share what they hold in common: a copy
// costs a pointer, a change the path to the symbol's place. A balanced search tree (AVL) ordered by the
// folded names: its height stays below 1.45 log2 of the count whatever the names, and a change copies
// the nodes on its path, never those another set holds. Counted by plain integers: a set and its copies
// are used by one thread at a time.
class TSymbolSet {
public:
    TSymbolSet() = default;
    TSymbolSet(const TSymbolSet& other) noexcept;
    TSymbolSet(TSymbolSet&& other) noexcept : FRoot(other.FRoot) { other.FRoot = nullptr; }
    TSymbolSet& operator=(const TSymbolSet& other) noexcept;
    TSymbolSet& operator=(TSymbolSet&& other) noexcept;
    ~TSymbolSet();

    bool Contains(std::string_view symbol) const;
    // Each returns whether the set changed.
    bool Add(std::string_view symbol);
    bool Remove(std::string_view symbol);
    // The symbols folded, in order.
    std::vector<std::string> Names() const;
    // The most nodes on a path from the top.
    int Height() const;

    struct TNode;  // defined by the unit

private:
    TNode* FRoot = nullptr;
};

}  // namespace vordin
