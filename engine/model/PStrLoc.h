// A list of texts, each paired with a source location (tag always 0).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "PSrcLoc.h"

namespace vordin {

class TStringSourceLocationArray {
public:
    // A sorted list keeps its texts in case-insensitive order and accepts duplicates.
    explicit TStringSourceLocationArray(bool sorted = false);

    int Add(std::string_view text, const TSourceLocation& location);
    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& GetText(int index) const { return FItems.at(static_cast<std::size_t>(index)).Text; }
    TSourceLocation GetLocation(int index) const { return FItems.at(static_cast<std::size_t>(index)).Location; }
    void Delete(int index);
    void Clear() { FItems.clear(); }

private:
    struct Entry {
        std::string Text;
        TSourceLocation Location;
    };
    bool FSorted;
    std::vector<Entry> FItems;
};

}  // namespace vordin
