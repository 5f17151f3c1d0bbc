/*
 * Copies the viewer's lines for printing, either all of them or a selection clipped to the lines
 * that exist; without a Line function the result is empty.
 */
#include "support/GOvc.h"

#include <algorithm>

namespace vordin {

namespace {

std::size_t Count(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

}  // namespace

std::vector<std::string> ViewerLinesToPrint(const TViewerText& viewer, bool selectionOnly, int startLine,
                                            int startCol, int endLine, int endCol) {
    std::vector<std::string> out;
    if (!viewer.Line) return out;
    if (!selectionOnly) {
        for (int i = 0; i < viewer.LineCount; ++i) out.push_back(viewer.Line(i));
        return out;
    }
    const int first = std::max(startLine, 0);
    const int last = std::min(endLine, viewer.LineCount - 1);
    for (int i = first; i <= last; ++i) {
        std::string text = viewer.Line(i);
        if (text.size() > MaxPrintedSelectionLine) text.resize(MaxPrintedSelectionLine);
        // Blanking keeps the remaining text in its columns, and a one-line selection gets both
        // cuts: "abcdefgh" with startCol 2 and endCol 5 prints two blanks and "cde".
        if (i == startLine) std::fill_n(text.begin(), std::min(Count(startCol), text.size()), ' ');
        if (i == endLine && Count(endCol) < text.size()) text.resize(Count(endCol));
        out.push_back(std::move(text));
    }
    return out;
}

}  // namespace vordin

