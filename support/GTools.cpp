#include "support/GTools.h"

#include <chrono>
#include <thread>

#include "platform/FileIO.h"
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

void TextToLines(std::string_view text, TStringList& lines) {
    const std::vector<std::string_view> split = SplitLines(text);
    if (!lines.Sorted) lines.Items.reserve(lines.Items.size() + split.size());
    for (std::string_view line : split) lines.Add(line);
}

void DelaySeconds(std::uint16_t seconds, const std::function<void()>& pump, const TDateTimeClock& clock) {
    const auto now = [&clock] { return clock ? clock() : SteadyDateTime(); };
    const double until = now() + seconds / SecondsPerDay;
    while (now() < until) {
        if (pump) pump();
        else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
std::string GetExeDir() { return std::string(PathFolder(ExecutablePath())); }

}  // namespace vordin
