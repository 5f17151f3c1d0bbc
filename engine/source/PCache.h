// The run's cache of the first include files read, so that shared include files are read once.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vordin {

class TIncludeFileCache {
public:
    static constexpr int SlotCount = 10;

    // The text of the file of that name (FastSameText); nullptr when it is not cached.
    const std::string* Find(std::string_view name) const;
    // Keeps a copy of the text in the first free slot; nothing when the name is cached or no slot is free.
    // A text once kept stays where it is.
    void Add(std::string_view name, std::string_view text);

private:
    struct TSlot {
        std::string Name;
        std::string Text;
    };
    std::array<TSlot, SlotCount> FSlots;
};

}  // namespace vordin
