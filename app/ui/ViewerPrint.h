// Printing the report viewer's text.
#pragma once

#include <QString>

#include "support/GOvc.h"

class QFont;
class QPrinter;

namespace vordin {

// Prints the lines ViewerLinesToPrint chooses, in font, one text line per printed line, clipped at the
// page's width, with title as the job's name. Returns the number of pages printed. The hourglass shows
// meanwhile; a printer that cannot start raises EVordinError.
int PrintViewerText(QPrinter& printer, const QString& title, const TViewerText& viewer, const QFont& font,
                    bool selectionOnly = false, int startLine = 0, int startCol = 0, int endLine = 0,
                    int endCol = 0);

// Lines of font that fit on one page of printer.
int PrintLinesPerPage(QPrinter& printer, const QFont& font);

}  // namespace vordin
