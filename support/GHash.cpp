/*
 * Stores named integers in an array of singly linked chains; the hash function picks the chain and
 * FastSameText picks the node in it. Link puts new nodes at the head of a chain and Find moves a
 * hit there, so the order within a chain changes with use. FindNode leaves the order alone and
 * also returns the predecessor, which DestroyNode needs to unlink a node. The dictionary owns its
 * nodes, and FCount follows each link and removal.
 */
#include "support/GHash.h"

#include "support/GAsmCode.h"

namespace vordin {

namespace {

// Unfolded "ab" in 521 buckets: h is 97 after "a", then 97 * 16 + 98 = 1650, and 1650 % 521 gives
// bucket 87.
template <bool Fold>
int ElfHash(std::string_view name, int bucketCount) {
    std::uint32_t h = 0;
    for (unsigned char c : name) {
        if constexpr (Fold) c = FoldByte(c);
        h = (h << 4) + c;
        // The top four bits are mixed into bits 4 to 7 and then cleared, so h stays below 2^28 and
        // the next shift by 4 pushes no bit out.
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return static_cast<int>(h % static_cast<std::uint32_t>(bucketCount));
}

}  // namespace

int HashNameUpperCase(std::string_view name, int bucketCount) { return ElfHash<true>(name, bucketCount); }

int HashNameCaseSensitive(std::string_view name, int bucketCount) { return ElfHash<false>(name, bucketCount); }

THashDictionary::THashDictionary(int bucketCount, bool caseSensitiveHash)
    : FHashFunction(caseSensitiveHash ? HashNameCaseSensitive : HashNameUpperCase) {
    // FBucketCount is still 0 here, so any positive size builds the empty bucket array and any
    // other size raises error 53.
    SetHashSize(bucketCount);
}

THashDictionary::~THashDictionary() {
    for (THashDictNode* head : FBuckets) {
        while (head) {
            THashDictNode* next = head->Next;
            delete head;
            head = next;
        }
    }
}

// Does not look for a namesake. After AddUnchecked with a name already present, the newer node
// stands in front and is found first.
void THashDictionary::Link(std::string_view name, THashData data) {
    const int b = FHashFunction(name, FBucketCount);
    auto* node = new THashDictNode{data, FBuckets[static_cast<std::size_t>(b)], std::string(name)};
    FBuckets[static_cast<std::size_t>(b)] = node;
    ++FCount;
}

void THashDictionary::Add(std::string_view name, THashData data) {
    int b;
    THashDictNode *node, *prev;
    FindNode(name, b, node, prev);
    if (node) throw EStContainerError(54, "Attempt to add duplicate node to TStTree");
    Link(name, data);
}

void THashDictionary::AddUnchecked(std::string_view name, THashData data) { Link(name, data); }

bool THashDictionary::Find(std::string_view name, THashData& data) {
    const auto b = static_cast<std::size_t>(FHashFunction(name, FBucketCount));
    THashDictNode* prev = nullptr;
    for (THashDictNode* n = FBuckets[b]; n; prev = n, n = n->Next) {
        if (FastSameText(name, n->Name)) {
            // A hit at the head has no predecessor and stays where it is. On a miss, data keeps
            // the caller's value.
            if (prev) {
                prev->Next = n->Next;
                n->Next = FBuckets[b];
                FBuckets[b] = n;
            }
            data = n->Data;
            return true;
        }
    }
    return false;
}

void THashDictionary::FindNode(std::string_view name, int& bucketIndex, THashDictNode*& node,
                               THashDictNode*& previous) const {
    bucketIndex = FHashFunction(name, FBucketCount);
    previous = nullptr;
    for (node = FBuckets[static_cast<std::size_t>(bucketIndex)]; node; previous = node, node = node->Next)
        if (FastSameText(name, node->Name)) return;
    // The loop ends with previous at the last node of the chain; a miss has to report no
    // predecessor.
    previous = nullptr;
}

void THashDictionary::DestroyNode(int bucketIndex, THashDictNode* node, THashDictNode* previous) {
    if (previous)
        previous->Next = node->Next;
    else
        FBuckets[static_cast<std::size_t>(bucketIndex)] = node->Next;
    delete node;
    --FCount;
}

void THashDictionary::Remove(std::string_view name) {
    int b;
    THashDictNode *node, *prev;
    FindNode(name, b, node, prev);
    if (node) DestroyNode(b, node, prev);
}

void THashDictionary::RemoveNode(THashDictNode* node) {
    if (!node) return;
    // The bucket comes from the node's own name, so the node must still be alive. The chain is
    // then searched by address, which tells namesakes apart.
    const int b = FHashFunction(node->Name, FBucketCount);
    THashDictNode* prev = nullptr;
    for (THashDictNode* n = FBuckets[static_cast<std::size_t>(b)]; n; prev = n, n = n->Next) {
        if (n == node) {
            DestroyNode(b, n, prev);
            return;
        }
    }
}

void THashDictionary::Clear() {
    if (FCount == 0) return;
    for (auto& head : FBuckets) {
        while (head) {
            THashDictNode* next = head->Next;
            delete head;
            head = next;
        }
    }
    FCount = 0;
}

void THashDictionary::SetHashSize(int newSize) {
    if (newSize <= 0) throw EStContainerError(53, "Bad size parameter");
    if (newSize == FBucketCount) return;
    std::vector<THashDictNode*> old;
    old.swap(FBuckets);
    FBuckets.assign(static_cast<std::size_t>(newSize), nullptr);
    // Add counts each node again and hashes with FBucketCount, so both fields must be set before
    // the old chains are moved. Moving makes new nodes and frees the old ones: node pointers kept
    // from before a resize are invalid.
    FCount = 0;
    FBucketCount = newSize;
    for (THashDictNode* head : old) {
        while (head) {
            THashDictNode* next = head->Next;
            Add(head->Name, head->Data);
            delete head;
            head = next;
        }
    }
}

THashDictNode* THashDictionary::Iterate(TIterateFunc callback, void* otherData) {
    if (FCount == 0) return nullptr;
    for (int b = 0; b < FBucketCount; ++b) {
        THashDictNode* n = FBuckets[static_cast<std::size_t>(b)];
        while (n) {
            // Read the successor first, as the callback may free n. It must not free the
            // successor, which is visited next.
            THashDictNode* next = n->Next;
            if (!callback(*this, n, otherData)) return n;
            n = next;
        }
    }
    return nullptr;
}

void THashDictionary::Assign(THashDictionary& source) {
    // Without this test, Clear would empty the source before it is copied.
    if (&source == this) return;
    Clear();
    source.ForEach([this](THashDictNode* n) {
        Add(n->Name, n->Data);
        return true;
    });
}

// Each string's object becomes its data. A name repeated in the list raises error 54 from Add,
// with the earlier items already stored.
void THashDictionary::Assign(const TStringList& source) {
    Clear();
    for (int i = 0; i < source.Count(); ++i) Add(source[i], source.Object(i));
}

}  // namespace vordin
