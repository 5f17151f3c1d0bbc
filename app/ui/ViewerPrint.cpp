#include "app/ui/ViewerPrint.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "app/ui/QtText.h"
#include "app/ui/WaitCursor.h"
#include "platform/VordinError.h"

namespace vordin {

int PrintLinesPerPage(QPrinter& printer, const QFont& font) {
    const QFontMetrics metrics(font, &printer);
    const int height = printer.pageLayout().paintRectPixels(printer.resolution()).height();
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
        throw EVordinError(QPrinterInfo::availablePrinterNames().isEmpty()
                               ? "No printer is installed. Printer Setup can print into a PDF file instead."
                               : "No printer is chosen. Choose one with Printer Setup.");
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (!printer.outputFileName().isEmpty())
            throw EVordinError("Cannot print into \"" + FromQ(printer.outputFileName()) + "\"");
        throw EVordinError("The printer \"" + FromQ(printer.printerName()) + "\" could not start printing");
    }
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int width = printer.pageLayout().paintRectPixels(printer.resolution()).width();
    int pages = 1, onPage = 0;
    for (const std::string& line : lines) {
        QCoreApplication::processEvents();
        if (onPage == perPage) {
            if (!printer.newPage()) {
                painter.end();
                throw EVordinError("The printer could not start page " + std::to_string(pages + 1));
            }
            ++pages;
            onPage = 0;
        }
        const QRect row(0, onPage * metrics.lineSpacing(), width, metrics.lineSpacing());
        painter.drawText(row, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQ(line));
        ++onPage;
    }
    if (!painter.end()) throw EVordinError("The printer could not finish printing");
    return pages;
}

}  // namespace vordin
