// The one Qt renderer of a report model: lays the report out on the pages of any paged
// device (the PDF writer, a printer, the print preview) and paints it. Every page has the
// page header (the instrument or the fleet) and the footer (generation time, program
// version, "Page n of N"); tables that run onto another page repeat their heading rows;
// text is drawn as text, so a PDF gives its words back.
#pragma once

#include "report/report_model.h"

#include <QPageLayout>
#include <QPageSize>

class QPagedPaintDevice;

namespace vidi::report::qt {

// A4, or Letter where the system's locale measures in US units.
QPageSize DefaultPageSize();
// The page layout of every report: portrait, 15 mm margins.
QPageLayout ReportPageLayout(const QPageSize& size);

// Paints the report on `device`, which has its page layout set. Returns the page count
// (0 when the device could not be painted on).
int PaintReport(const CReport& report, QPagedPaintDevice& device);

} // namespace vidi::report::qt
