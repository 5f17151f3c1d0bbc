// Growable array of pointers with a fixed growth step; it does not own what it points to.
#pragma once

#include <vector>

namespace vordin {

template <typename T = void*>
class TDynArray {
public:
    std::vector<T> Items;  // its size is the capacity
    int InitialCapacity;
    int Delta;
    int Count = 0;

    TDynArray(int initialCapacity, int delta)
        : Items(static_cast<std::size_t>(initialCapacity > 0 ? initialCapacity : 0)),
          InitialCapacity(initialCapacity),
          Delta(delta > 0 ? delta : 1) {}

    int Capacity() const { return static_cast<int>(Items.size()); }
    void Grow() { Items.resize(Items.size() + static_cast<std::size_t>(Delta)); }
    void Append(T p) {
        if (Count == Capacity()) Grow();
        Items[static_cast<std::size_t>(Count++)] = p;
    }
    T operator[](int i) const { return Items[static_cast<std::size_t>(i)]; }
    int IndexOf(T p) const {
        for (int i = 0; i < Count; ++i)
            if (Items[static_cast<std::size_t>(i)] == p) return i;
        return -1;
    }
    void Clear() {
        Items.assign(static_cast<std::size_t>(InitialCapacity > 0 ? InitialCapacity : 0), T{});
        Count = 0;
    }
    T* begin() { return Items.data(); }
    T* end() { return Items.data() + Count; }
    const T* begin() const { return Items.data(); }
    const T* end() const { return Items.data() + Count; }
};

using TDynPointerArray = TDynArray<void*>;

}  // namespace vordin
