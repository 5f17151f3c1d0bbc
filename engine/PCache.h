// The run's cache of the first include files read, so that shared include files are read once.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

class TIncludeFileCache {
public:
    static constexpr int SlotCount = 10;

    // The lines of the file of that name (FastSameText); nullptr when it is not cached.
    const TStringList* Find(std::string_view name) const;
    // Keeps a copy of the lines in the first free slot; nothing when the name is cached or no slot is free.
    void Add(std::string_view name, const TStringList& lines);

private:
    struct TSlot {
        std::string Name;
        TStringList Lines;
    };
    std::array<TSlot, SlotCount> FSlots;
};

}  // namespace vordin
