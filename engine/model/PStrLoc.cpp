#include "PStrLoc.h"

#include <algorithm>

#include "platform/VordinError.h"
#include "support/GString.h"

namespace vordin {

TStringSourceLocationArray::TStringSourceLocationArray(bool sorted) : FSorted(sorted) { FItems.reserve(8); }

int TStringSourceLocationArray::Add(std::string_view text, const TSourceLocation& location) {
    Entry e{std::string(text), TSourceLocation{0, location.Module, location.Line}};
    auto pos = FItems.end();
    if (FSorted)
        pos = std::upper_bound(FItems.begin(), FItems.end(), text,
                               [](std::string_view t, const Entry& x) { return AnsiCompareText(t, x.Text) < 0; });
    const auto index = pos - FItems.begin();
    FItems.insert(pos, std::move(e));
    return static_cast<int>(index);
}

void TStringSourceLocationArray::Delete(int index) {
    if (index < 0 || index >= Count()) throw EListError(index);
    FItems.erase(FItems.begin() + index);
}

}  // namespace vordin
