#include "support/GTools.h"

#include "platform/PathNames.h"
#include "platform/UserFolders.h"

namespace vordin {

void WrapListToLines(const TStringList& items, TStringList& lines, int width) {
    const int count = items.Count();
    std::string line;
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        const std::string& item = items[i];
        const std::size_t joined = line.empty() ? item.size() : line.size() + 2 + item.size();
        if (static_cast<long long>(joined) + 1 < width) {
            if (!line.empty()) line += ", ";
            line += item;
            if (last) lines.Add(line);
            continue;
        }
        if (!line.empty()) {
            lines.Add(line + ",");
            line.clear();
            --i;  // the same item starts the next line
            continue;
        }
        // Fits on no line, not even an empty one: it stands alone.
        lines.Add(last ? item : item + ",");
    }
}

std::string GetExeDir() { return std::string(PathFolder(ExecutablePath())); }

}  // namespace vordin
