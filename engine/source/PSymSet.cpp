#include "PSymSet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/TextFold.h"

namespace vordin {

// One allocation: the fields, then the folded name's bytes.
struct TSymbolSet::TNode {
    TNode* Child[2];     // on the left (the names before its own), on the right
    std::size_t Size;    // of the name
    std::uint32_t Refs;  // the sets and nodes that hold it
    std::uint8_t Height;
    std::string_view Key() const { return {reinterpret_cast<const char*>(this + 1), Size}; }
};

namespace {

using TNode = TSymbolSet::TNode;

// An AVL tree of height h holds at least Fibonacci(h + 2) - 1 nodes: more than 2^64 from height 92 on.
constexpr int MaxHeight = 92;

// The symbol folded, on the stack when it is short.
class TFoldedName {
public:
    explicit TFoldedName(std::string_view symbol) {
        char* out = FShort;
        if (symbol.size() > sizeof FShort) {
            FLong.resize(symbol.size());
            out = FLong.data();
        }
        for (std::size_t i = 0; i < symbol.size(); ++i)
            out[i] = static_cast<char>(FoldByte(static_cast<unsigned char>(symbol[i])));
        FView = {out, symbol.size()};
    }
    TFoldedName(const TFoldedName&) = delete;
    TFoldedName& operator=(const TFoldedName&) = delete;
    std::string_view View() const { return FView; }

private:
    char FShort[64];
    std::string FLong;
    std::string_view FView;
};

// Below zero, zero or above as the node's name stands before the key, is it, or stands after it.
int Compare(const TNode* node, std::string_view key) {
    const std::size_t n = std::min(node->Size, key.size());
    if (const int order = n == 0 ? 0 : std::memcmp(node + 1, key.data(), n)) return order;
    return node->Size == key.size() ? 0 : node->Size < key.size() ? -1 : 1;
}

int HeightOf(const TNode* node) { return node ? node->Height : 0; }

void SetHeight(TNode* node) {
    node->Height = static_cast<std::uint8_t>(1 + std::max(HeightOf(node->Child[0]), HeightOf(node->Child[1])));
}

TNode* Hold(TNode* node) {
    if (node) ++node->Refs;
    return node;
}

// A node of key without children, held once.
TNode* NewNode(std::string_view key) {
    auto* node = new (::operator new(sizeof(TNode) + key.size())) TNode{{nullptr, nullptr}, key.size(), 1, 1};
    if (!key.empty()) std::memcpy(node + 1, key.data(), key.size());
    return node;
}

// Drops one hold of node, freeing what no one holds any more: a left child freed with its parent is
// turned into the parent first (a right rotation), so the work is a loop, whatever the tree's shape.
void Release(TNode* node) noexcept {
    if (!node || --node->Refs > 0) return;
    while (node) {
        if (TNode* left = node->Child[0]) {
            if (--left->Refs == 0) {
                node->Child[0] = left->Child[1];
                left->Child[1] = node;
                node->Refs = 1;
                node = left;
            } else {
                node->Child[0] = nullptr;
            }
            continue;
        }
        TNode* right = node->Child[1];
        ::operator delete(node);
        node = right && --right->Refs == 0 ? right : nullptr;
    }
}

// A node held through link, whose holder is the set or a node the set holds alone: copied when others
// hold it too, so that it can change.
void Own(TNode*& link) {
    if (link->Refs == 1) return;
    TNode* copy = NewNode(link->Key());
    copy->Child[0] = Hold(link->Child[0]);
    copy->Child[1] = Hold(link->Child[1]);
    copy->Height = link->Height;
    --link->Refs;
    link = copy;
}

// Lifts the child of top on side into top's place (a rotation), both held by the set alone.
void Rotate(TNode*& top, int side) {
    TNode* child = top->Child[side];
    top->Child[side] = child->Child[1 - side];
    child->Child[1 - side] = top;
    SetHeight(top);
    SetHeight(child);
    top = child;
}

// Sets the height of node, whose sides differ by two at the most, and rotates it when they do: the
// child on the taller side, and for a double rotation that child's inner child, are held by the set alone.
void Balance(TNode*& node) {
    const int left = HeightOf(node->Child[0]), right = HeightOf(node->Child[1]);
    if (left <= right + 1 && right <= left + 1) {
        SetHeight(node);
        return;
    }
    const int taller = left > right ? 0 : 1;
    const TNode* child = node->Child[taller];
    if (HeightOf(child->Child[taller]) < HeightOf(child->Child[1 - taller])) Rotate(node->Child[taller], 1 - taller);
    Rotate(node, taller);
}

// The way from the top to a place, the side each node on it goes on to (0 left, 1 right); the links that
// hold its nodes, the root's first, and their heights before the change.
struct TPath {
    int Sides[MaxHeight];
    TNode** Links[MaxHeight + 1];
    std::uint8_t Heights[MaxHeight];
    int Depth = 0;
    void Push(int side) { Sides[Depth++] = side; }
    // Makes the nodes of the way the set's alone, copying what others hold too: changes nothing else, so a
    // copy that fails leaves the set as it was.
    void Own(TNode*& root) {
        Links[0] = &root;
        for (int i = 0; i < Depth; ++i) {
            vordin::Own(*Links[i]);
            Heights[i] = (*Links[i])->Height;
            Links[i + 1] = &(*Links[i])->Child[Sides[i]];
        }
    }
    // Balances the nodes of the way from its end up, as far as a subtree's height changed.
    void Balance() {
        for (int i = Depth; i-- > 0;) {
            vordin::Balance(*Links[i]);
            if ((*Links[i])->Height == Heights[i]) break;
        }
    }
};

}  // namespace

TSymbolSet::TSymbolSet(const TSymbolSet& other) noexcept : FRoot(Hold(other.FRoot)) {}

TSymbolSet& TSymbolSet::operator=(const TSymbolSet& other) noexcept {
    TNode* old = FRoot;
    FRoot = Hold(other.FRoot);
    Release(old);
    return *this;
}

TSymbolSet& TSymbolSet::operator=(TSymbolSet&& other) noexcept {
    if (this != &other) {
        Release(FRoot);
        FRoot = other.FRoot;
        other.FRoot = nullptr;
    }
    return *this;
}

TSymbolSet::~TSymbolSet() { Release(FRoot); }

bool TSymbolSet::Contains(std::string_view symbol) const {
    const TFoldedName name(symbol);
    for (const TNode* node = FRoot; node;) {
        const int order = Compare(node, name.View());
        if (order == 0) return true;
        node = node->Child[order < 0];
    }
    return false;
}

bool TSymbolSet::Add(std::string_view symbol) {
    const TFoldedName name(symbol);
    TPath path;
    for (const TNode* node = FRoot; node;) {
        const int order = Compare(node, name.View());
        if (order == 0) return false;
        path.Push(order < 0);
        node = node->Child[order < 0];
    }
    // What may fail first: the copies and the new node. After an addition balancing turns only nodes of
    // the way.
    path.Own(FRoot);
    *path.Links[path.Depth] = NewNode(name.View());
    path.Balance();
    return true;
}

bool TSymbolSet::Remove(std::string_view symbol) {
    const TFoldedName name(symbol);
    TPath path;
    const TNode* node = FRoot;
    for (;;) {
        if (!node) return false;
        const int order = Compare(node, name.View());
        if (order == 0) break;
        path.Push(order < 0);
        node = node->Child[order < 0];
    }
    // A node of two children gives its place to the node of the name after its own: the way goes on to
    // that one.
    const int at = path.Depth;
    if (node->Child[0] && node->Child[1]) {
        path.Push(1);
        for (const TNode* next = node->Child[1]; next->Child[0]; next = next->Child[0]) path.Push(0);
    }
    // What may fail first: the copies of the way with the node that moves, and of what balancing will turn
    // where a side may come to be two shorter than the other (the taller side, and its inner child for a
    // double rotation).
    path.Own(FRoot);
    if (path.Depth > at) Own(*path.Links[path.Depth]);
    for (int i = 0; i < path.Depth; ++i) {
        TNode* above = *path.Links[i];
        const int side = path.Sides[i];
        TNode*& other = above->Child[1 - side];
        if (HeightOf(other) <= HeightOf(above->Child[side])) continue;
        Own(other);
        if (HeightOf(other->Child[side]) > HeightOf(other->Child[1 - side])) Own(other->Child[side]);
    }
    TNode* leaving = *path.Links[path.Depth];
    if (path.Depth == at) {
        *path.Links[at] = Hold(leaving->Child[leaving->Child[0] ? 0 : 1]);
    } else {
        // The node after the found one leaves its place to its right child and takes the found one's.
        TNode* found = *path.Links[at];
        *path.Links[path.Depth] = leaving->Child[1];
        leaving->Child[0] = found->Child[0];
        leaving->Child[1] = found->Child[1];
        leaving->Height = found->Height;
        found->Child[0] = found->Child[1] = nullptr;
        *path.Links[at] = leaving;
        path.Links[at + 1] = &leaving->Child[1];
        leaving = found;
    }
    Release(leaving);
    path.Balance();
    return true;
}

std::vector<std::string> TSymbolSet::Names() const {
    std::vector<std::string> names;
    const TNode* above[MaxHeight];
    int depth = 0;
    for (const TNode* node = FRoot; node || depth > 0;) {
        if (node) {
            above[depth++] = node;
            node = node->Child[0];
        } else {
            node = above[--depth];
            names.emplace_back(node->Key());
            node = node->Child[1];
        }
    }
    return names;
}

int TSymbolSet::Height() const { return HeightOf(FRoot); }

}  // namespace vordin
