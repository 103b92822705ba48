/*
 * Lists the CUPS printers through QPrinterInfo, plus the PDF printer, and reports their papers and
 * resolutions.
 */
#include "gui/platform/QtPrinters.h"

#include <QPageSize>
#include <QPrinterInfo>

std::vector<Printers::Printer> QtPrinters::enumPrinters() {
    std::vector<Printer> out;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        out.push_back({name.toStdString(), 0});
    // The PDF printer is appended after the installed ones, so the list is never empty.
    out.push_back({PdfPrinter, 0});
    return out;
}

std::vector<std::string> QtPrinters::enumPorts() {
    return {};
}

Printers::Capabilities QtPrinters::capabilities(const std::string& printer) {
    Capabilities caps;
    // The PDF printer, and any name Qt does not know, report empty capabilities.
    if (printer == PdfPrinter) return caps;
    const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(printer));
    if (info.isNull()) return caps;
    for (const QPageSize& size : info.supportedPageSizes())
        caps.papers.emplace_back(size.windowsId(), size.name().toStdString());
    for (int dpi : info.supportedResolutions())
        caps.resolutions.emplace_back(dpi, dpi);
    return caps;
}
