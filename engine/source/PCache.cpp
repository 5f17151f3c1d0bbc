/*
 * Looks names up by linear scan of a fixed slot array, where an empty Name marks a free slot.
 */
#include "PCache.h"

#include "support/GAsmCode.h"

namespace vordin {

const std::string* TIncludeFileCache::Find(std::string_view name) const {
    for (const TSlot& slot : FSlots)
        if (!slot.Name.empty() && FastSameText(slot.Name, name)) return &slot.Text;
    return nullptr;
}

void TIncludeFileCache::Add(std::string_view name, std::string_view text) {
    // Stored under an empty name, a text would leave its slot looking free for overwriting.
    if (name.empty() || Find(name)) return;
    for (TSlot& slot : FSlots) {
        if (slot.Name.empty()) {
            slot.Name = name;
            slot.Text = text;
            return;
        }
    }
}

}  // namespace vordin
