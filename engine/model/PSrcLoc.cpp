/*
 * Orders source places within one module, and deletes or finds entries in lists of them.
 */
#include "PSrcLoc.h"

#include <algorithm>

namespace vordin {

// The null tests matter because two null locations would otherwise pass, with equal modules and
// lines.
bool LocationAtOrAfter(const TSourceLocation& a, const TSourceLocation& b) {
    return a.Line >= b.Line && a.Module == b.Module && !IsNullLocation(a) && !IsNullLocation(b);
}

void TSourceLocationArray::Delete(int index) {
    if (index < 0 || index >= Count) return;
    // Closes the gap, keeping order: deleting index 1 of four moves entries 2 and 3 down.
    std::copy(Items.begin() + index + 1, Items.begin() + Count, Items.begin() + index);
    --Count;
}

int TSourceLocationArray::IndexOf(const TSourceLocation& location) const {
    for (int i = 0; i < Count; ++i)
        if (SameLocation(Items[static_cast<std::size_t>(i)], location)) return i;
    return -1;
}

}  // namespace vordin
