// A report as an archival PDF: PDF/A-1b through Qt's PDF writer (fonts embedded, text
// selectable), with the title, author and subject in its metadata. The file is written
// beside its target and renamed over it, so a failed write leaves an earlier file whole.
#pragma once

#include "report/report_model.h"

#include <QPageSize>
#include <QString>

namespace vidi::report::qt {

struct CPdfResult {
    bool ok = false;
    QString error; // why the file could not be written
    int pages = 0;
};

CPdfResult WriteReportPdf(const CReport& report, const QString& path, const QPageSize& pageSize);

// The XMP metadata packet the PDF carries: title, author (dc:creator), subject
// (dc:description), creator tool, producer, dates and the PDF/A-1b claim. `producer` and
// `createdUtc` must be what the writer puts into the document information dictionary.
QByteArray ReportXmp(const CReport& report, const QString& producer, const QDateTime& createdUtc);

} // namespace vidi::report::qt
