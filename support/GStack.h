// Stacks of pointers; neither owns what its entries point to.
#pragma once

#include <array>
#include <vector>

#include "platform/VordinError.h"

namespace vordin {

// Unbounded stack; access to an entry that is not there raises EListError and changes nothing.
template <typename T = void*>
class TStack {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    int Push(T p) {
        FItems.push_back(p);
        return Count() - 1;
    }
    T Pop() {
        T p = Top();
        FItems.pop_back();
        return p;
    }
    void Drop() { Pop(); }
    T Top() const { return Peek(0); }
    void SetTop(T p) {
        Check(Count() - 1);
        FItems.back() = p;
    }
    T Peek(int n) const {
        const int i = Count() - 1 - n;
        Check(i);
        return FItems[static_cast<std::size_t>(i)];
    }
    void Clear() { FItems.clear(); }

private:
    void Check(int index) const {
        if (index < 0 || index >= Count()) throw EListError(index);
    }
    std::vector<T> FItems;
};

using TPointerStack = TStack<void*>;

class EStackOverflow : public EVordinError {
public:
    using EVordinError::EVordinError;
};

// Stack of at most Capacity entries held inside the object; never allocates.
template <typename T = void*, int Capacity = 256>
class TFixedStack {
public:
    std::array<T, Capacity> Items{};
    int Count = 0;

    // A push onto a full stack raises EStackOverflow instead of writing past the end.
    void Push(T p) {
        if (Count >= Capacity) throw EStackOverflow("Nesting deeper than " + std::to_string(Capacity) + " levels");
        Items[static_cast<std::size_t>(Count++)] = p;
    }
    // Popping an empty stack does nothing.
    void Pop() {
        if (Count > 0) --Count;
    }
    T Bottom() const { return Count > 0 ? Items[0] : T{}; }
    T Top() const { return Count > 0 ? Items[static_cast<std::size_t>(Count - 1)] : T{}; }
};

using TFixedPointerStack = TFixedStack<void*, 256>;

}  // namespace vordin
