/*
 * Keeps line lists under their names in a fixed array that is searched from the front; an empty
 * name marks a free slot, and no entry is replaced or removed.
 */
#include "engine/PCache.h"

#include "support/GAsmCode.h"

namespace vordin {

const TStringList* TIncludeFileCache::Find(std::string_view name) const {
    for (const TSlot& slot : FSlots)
        if (!slot.Name.empty() && FastSameText(slot.Name, name)) return &slot.Lines;
    return nullptr;
}

void TIncludeFileCache::Add(std::string_view name, const TStringList& lines) {
    if (name.empty() || Find(name)) return;
    for (TSlot& slot : FSlots) {
        if (slot.Name.empty()) {
            slot.Name = name;
            slot.Lines = lines;
            return;
        }
    }
}

}  // namespace vordin
