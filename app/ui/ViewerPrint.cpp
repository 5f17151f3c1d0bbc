/*
 * Prints viewer text page by page, wrapping each line to the printable width. PrintViewerText
 * collects the lines, checks that there is somewhere to print, starts the painter, then passes
 * each line through PrintRows and draws the rows, with PrintLinesPerPage deciding when a page is
 * full. Wrapping, page length and drawing use the same font on the same printer, so they must
 * change together.
 */
#include "app/ui/ViewerPrint.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <vector>

#include "app/ui/QtText.h"
#include "app/ui/WaitCursor.h"
#include "support/GErrors.h"

namespace vordin {

namespace {

bool IsBreakAfter(QChar c) {
    return c == u' ' || c == u'/' || c == u'\\' || c == u',' || c == u';';
}

}  // namespace

std::vector<QString> PrintRows(const QString& line, const QFontMetrics& metrics, int width) {
    // An empty line fits too and gives one empty row, which keeps blank lines in print.
    if (metrics.horizontalAdvance(line) <= width) return {line};
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ') ++indent;
    // Later rows sit 4 blanks deeper than the line. With blanks 10 wide and a width of 200, an
    // indent of 8 would take 120, over half, so 4 blanks are used; below a width of 80 none are.
    QString continuation(indent + 4, u' ');
    if (metrics.horizontalAdvance(continuation) > width / 2) continuation = QStringLiteral("    ");
    if (metrics.horizontalAdvance(continuation) > width / 2) continuation.clear();
    std::vector<QString> rows;
    QString rest = line;
    while (!rest.isEmpty()) {
        const QString& prefix = rows.empty() ? QString() : continuation;
        const int room = width - metrics.horizontalAdvance(prefix);
        if (metrics.horizontalAdvance(rest) <= room) {
            rows.push_back(prefix + rest);
            break;
        }
        // The longest start of rest that fits, at least one character so that every row makes headway.
        qsizetype low = 1, high = rest.size();
        while (low < high) {
            // Rounds up so that low = mid moves on; rounded down, low 1 and high 2 could loop
            // forever.
            const qsizetype mid = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(rest.left(mid)) <= room) low = mid;
            else high = mid - 1;
        }
        // Rather after a blank or a path separator, when one lies in the second half of the row.
        qsizetype cut = low;
        // With low 20, i runs from 20 to 11: a blank at rest[14] cuts at 15, while one at rest[9]
        // is not considered and the row stays 20 long.
        for (qsizetype i = low; i > low / 2; --i)
            if (IsBreakAfter(rest[i - 1])) {
                cut = i;
                break;
            }
        rows.push_back(prefix + rest.left(cut));
        rest.remove(0, cut);
        // Blanks at the cut are dropped, so the next row starts with its text right behind the
        // prefix.
        qsizetype blanks = 0;
        while (blanks < rest.size() && rest[blanks] == u' ') ++blanks;
        rest.remove(0, blanks);
    }
    return rows;
}

int PrintLinesPerPage(QPrinter& printer, const QFont& font) {
    const QFontMetrics metrics(font, &printer);
    const int height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
    // The inner limit prevents division by zero; the outer one puts a row on a page even when the
    // area is lower than a line.
    return std::max(1, height / std::max(1, metrics.lineSpacing()));
}

int PrintViewerText(QPrinter& printer, const QString& title, const TViewerText& viewer, const QFont& font,
                    bool selectionOnly, int startLine, int startCol, int endLine, int endCol) {
    TWaitCursor wait;
    const auto lines = ViewerLinesToPrint(viewer, selectionOnly, startLine, startCol, endLine, endCol);
    printer.setDocName(title);
    const int perPage = PrintLinesPerPage(printer, font);
    // Without a printer Qt falls back to a PDF file that nobody named.
    if (printer.outputFileName().isEmpty() &&
        (printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty()))
        throw EOwnHandledError(QPrinterInfo::availablePrinterNames().isEmpty()
                               ? "No printer is installed. Printer Setup can print into a PDF file instead."
                               : "No printer is chosen. Choose one with Printer Setup.");
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (!printer.outputFileName().isEmpty())
            throw EOwnHandledError("Cannot print into \"" + FromQ(printer.outputFileName()) + "\"");
        throw EOwnHandledError("The printer \"" + FromQ(printer.printerName()) + "\" could not start printing");
    }
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    // begin opens the first page, so printing no lines still counts as 1 page.
    int pages = 1, onPage = 0;
    for (const std::string& line : lines) {
        // Keeps the windows responsive but lets other handlers run: the loop reads lines, not
        // viewer, while printer must stay alive and unchanged until the end.
        QCoreApplication::processEvents();
        for (const QString& text : PrintRows(ToQ(line), metrics, width)) {
            // Checked before drawing, so 60 rows at 60 per page give 1 page without an empty one
            // behind it; row 61 starts the second.
            if (onPage == perPage) {
                if (!printer.newPage()) {
                    painter.end();
                    throw EOwnHandledError("The printer could not start page " + std::to_string(pages + 1));
                }
                ++pages;
                onPage = 0;
            }
            const QRect row(0, onPage * metrics.lineSpacing(), width, metrics.lineSpacing());
            painter.drawText(row, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
            ++onPage;
        }
    }
    if (!painter.end()) throw EOwnHandledError("The printer could not finish printing");
    return pages;
}

}  // namespace vordin
