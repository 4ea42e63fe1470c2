/*
 * Configures a PDF printer, hands it to the caller's drawing function and reports success when the
 * file at `path` then has a size above zero.
 */
#include "pages/charts/chart_pdf.h"

#include <QFileInfo>
#include <QPrinter>

namespace vidi::pages {

bool PrintChartToPdf(const QString& path, const QString& title, const std::function<void(QPrinter&)>& print)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(title);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    print(printer);
    return QFileInfo(path).size() > 0;
}

} // namespace vidi::pages
