#include "PCache.h"

#include "platform/FileIO.h"
#include "support/GAsmCode.h"

namespace vordin {

const TIncludeFileCache::TSlot* TIncludeFileCache::FindSlot(std::string_view name) const {
    for (const TSlot& slot : FSlots)
        if (!slot.Name.empty() && FastSameText(slot.Name, name)) return &slot;
    return nullptr;
}

const std::string* TIncludeFileCache::Find(std::string_view name) const {
    const TSlot* slot = FindSlot(name);
    return slot ? &slot->Text : nullptr;
}

const std::vector<std::string_view>* TIncludeFileCache::FindLines(std::string_view name) const {
    const TSlot* slot = FindSlot(name);
    return slot ? &slot->Lines : nullptr;
}

void TIncludeFileCache::Add(std::string_view name, std::string_view text) {
    if (name.empty() || Find(name)) return;
    for (TSlot& slot : FSlots) {
        if (slot.Name.empty()) {
            slot.Name = name;
            slot.Text = text;
            slot.Lines = SplitLines(slot.Text);
            return;
        }
    }
}

}  // namespace vordin
