// Places in a project's source: a module index and a line of its preprocessed text.
#pragma once

#include <cstdint>

#include "support/GDynArr.h"

namespace vordin {

struct TSourceLocation {
    std::int16_t Tag = 0;      // reference tag in reference lists, else 0
    std::int16_t Module = -1;  // module index; -1 none, PredefinedModule for System identifiers
    std::int32_t Line = -1;    // 0-based line of the preprocessed text; -1 none
};
static_assert(sizeof(TSourceLocation) == 8);

inline constexpr std::int16_t PredefinedModule = -32768;
inline constexpr TSourceLocation NullLocation{0, -1, -1};

inline bool IsNullLocation(const TSourceLocation& l) { return l.Tag == 0 && l.Module == -1 && l.Line == -1; }
inline bool SameLocation(const TSourceLocation& a, const TSourceLocation& b) {
    return a.Module == b.Module && a.Line == b.Line;
}

// True when a is at or after b in the same module; false when either is null.
bool LocationAtOrAfter(const TSourceLocation& a, const TSourceLocation& b);

class TSourceLocationArray : public TDynArray<TSourceLocation> {
public:
    TSourceLocationArray(int initialCapacity, int delta) : TDynArray(initialCapacity, delta) {}

    void Add(TSourceLocation location, std::int16_t tag) {
        location.Tag = tag;
        Append(location);
    }
    // Indexes outside 0..Count-1 are ignored.
    void Delete(int index);
    void DeleteLast() {
        if (Count > 0) --Count;
    }
    std::uint16_t GetTag(int index) const { return static_cast<std::uint16_t>(Items[static_cast<std::size_t>(index)].Tag); }
    void SetTag(int index, std::int16_t tag) { Items[static_cast<std::size_t>(index)].Tag = tag; }
    // First entry with the same module and line (tags not compared); -1 when none.
    int IndexOf(const TSourceLocation& location) const;
};

}  // namespace vordin
