// String-keyed chained hash table; keys compare with FastSameText, a hit moves to the head of its chain.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VordinError.h"
#include "support/StringList.h"

namespace vordin {

using THashData = std::intptr_t;

class EStContainerError : public EVordinError {
public:
    EStContainerError(int code, const std::string& message) : EVordinError(message), Code(code) {}
    int Code;
};

struct THashDictNode {
    THashData Data = 0;
    THashDictNode* Next = nullptr;
    std::string Name;
};

using THashFunction = int (*)(std::string_view name, int bucketCount);

// ELF hash of the name folded as FastSameText folds it, so equal names share a bucket.
int HashNameUpperCase(std::string_view name, int bucketCount);
// ELF hash of the bytes unchanged.
int HashNameCaseSensitive(std::string_view name, int bucketCount);

inline constexpr int DefaultBucketCount = 521;

class THashDictionary {
public:
    explicit THashDictionary(int bucketCount = DefaultBucketCount, bool caseSensitiveHash = false);
    virtual ~THashDictionary();
    THashDictionary(const THashDictionary&) = delete;
    THashDictionary& operator=(const THashDictionary&) = delete;

    int Count() const { return FCount; }
    int BucketCount() const { return FBucketCount; }

    // Raises EStContainerError 54 when the name is present already.
    void Add(std::string_view name, THashData data);
    void AddUnchecked(std::string_view name, THashData data);
    bool Find(std::string_view name, THashData& data);
    void FindNode(std::string_view name, int& bucketIndex, THashDictNode*& node, THashDictNode*& previous) const;
    void Remove(std::string_view name);
    virtual void Clear();
    void SetHashSize(int newSize);

    // Calls callback(*this, node, otherData) for every node, bucket by bucket; the callback may
    // destroy the node it is given. Returns the node at which it returned false, else nullptr.
    using TIterateFunc = bool (*)(THashDictionary& container, THashDictNode* node, void* otherData);
    THashDictNode* Iterate(TIterateFunc callback, void* otherData);
    template <typename F>
    THashDictNode* ForEach(F&& f) {
        return Iterate([](THashDictionary&, THashDictNode* n, void* d) { return (*static_cast<F*>(d))(n); },
                       &f);
    }

    void Assign(THashDictionary& source);
    void Assign(const TStringList& source);

    // Unlinks and frees this very node (namesakes stay); nothing when it is not in the dictionary.
    void RemoveNode(THashDictNode* node);

protected:
    THashDictNode* Bucket(int index) const { return FBuckets[static_cast<std::size_t>(index)]; }

private:
    void Link(std::string_view name, THashData data);
    void DestroyNode(int bucketIndex, THashDictNode* node, THashDictNode* previous);

    THashFunction FHashFunction;
    int FBucketCount = 0;
    int FCount = 0;
    std::vector<THashDictNode*> FBuckets;
};

}  // namespace vordin
