// Which lines of the report viewer's text get printed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vordin {

// A line of a selection is printed with at most this many characters.
inline constexpr std::size_t MaxPrintedSelectionLine = 1024;

// The viewer's text as the printing sees it: its line count and the text of line i (0-based).
struct TViewerText {
    int LineCount = 0;
    std::function<std::string(int)> Line;
};

// The lines to print. Whole text: every line, blank runs included.
// Selection: lines startLine..endLine (cut to the text's lines), each at most 1,024 characters, the
// first with its first startCol characters blanked, the last cut after endCol characters.
std::vector<std::string> ViewerLinesToPrint(const TViewerText& viewer, bool selectionOnly, int startLine,
                                            int startCol, int endLine, int endCol);

}  // namespace vordin
