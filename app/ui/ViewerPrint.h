// Printing the report viewer's text.
#pragma once

#include <QString>
#include <vector>

#include "support/GOvc.h"

class QFont;
class QFontMetrics;
class QPrinter;

namespace vordin {

// Prints the lines ViewerLinesToPrint chooses, in font, each wrapped by PrintRows at the page's width,
// with title as the job's name. Returns the number of pages printed. The hourglass shows
// meanwhile; a printer that cannot start raises EVordinError.
int PrintViewerText(QPrinter& printer, const QString& title, const TViewerText& viewer, const QFont& font,
                    bool selectionOnly = false, int startLine = 0, int startCol = 0, int endLine = 0,
                    int endCol = 0);

// The printed rows of one line: the line itself when it fits width, else pieces that each fit (broken
// after a blank or a path separator where one is near the end), every piece after the first indented
// by the line's own indent and four blanks.
std::vector<QString> PrintRows(const QString& line, const QFontMetrics& metrics, int width);

// Lines of font that fit on one page of printer.
int PrintLinesPerPage(QPrinter& printer, const QFont& font);

}  // namespace vordin
