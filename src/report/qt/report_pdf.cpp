/*
 * Turns a report into a PDF/A-1b file. WriteReportPdf opens a QSaveFile, lets QPdfWriter stream
 * into it while PaintReport draws the pages, and commits only when at least one page was painted.
 * ReportXmp builds the metadata packet, which is handed to the writer before painting starts.
 */
#include "report/qt/report_pdf.h"

#include "report/qt/report_painter.h"

#include <QDateTime>
#include <QPdfWriter>
#include <QSaveFile>
#include <QThread>

namespace vidi::report::qt {

namespace {

// Reads the text as UTF-8 and escapes angle brackets, ampersands and double quotes, so the result
// fits both element text and the double-quoted attributes below.
QString Escaped(const std::string& s) { return QString::fromStdString(s).toHtmlEscaped(); }

} // namespace

QByteArray ReportXmp(const CReport& report, const QString& producer, const QDateTime& createdUtc)
{
    // The Z is appended without any conversion, so the caller must pass a time already in UTC.
    const QString date = createdUtc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
    QString x;
    x += QStringLiteral("<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                        "  <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                        "    <rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" rdf:about=\"\">\n");
    x += QStringLiteral("      <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n").arg(Escaped(report.title));
    if (!report.author.empty())
        x += QStringLiteral("      <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n").arg(Escaped(report.author));
    x += QStringLiteral("      <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:description>\n")
             .arg(Escaped(report.subject));
    // Both values go into one arg call: with chained calls, a program name containing "%2" would
    // be replaced by the date.
    x += QStringLiteral("    </rdf:Description>\n"
                        "    <rdf:Description xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" rdf:about=\"\" xmp:CreatorTool=\"%1\" "
                        "xmp:CreateDate=\"%2\" xmp:ModifyDate=\"%2\"/>\n")
             .arg(Escaped(report.program), date);
    x += QStringLiteral("    <rdf:Description xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" rdf:about=\"\" pdf:Producer=\"%1\"/>\n")
             .arg(producer.toHtmlEscaped());
    x += QStringLiteral("    <rdf:Description xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\" rdf:about=\"\" "
                        "pdfaid:part=\"1\" pdfaid:conformance=\"B\"/>\n"
                        "  </rdf:RDF>\n"
                        "</x:xmpmeta>\n"
                        "<?xpacket end='w'?>");
    return x.toUtf8();
}

CPdfResult WriteReportPdf(const CReport& report, const QString& path, const QPageSize& pageSize)
{
    CPdfResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = QStringLiteral("File %1 could not be written: %2").arg(path, file.errorString());
        return result;
    }
    {
        // This block ends the writer's life before the file is committed or cancelled below.
        QPdfWriter writer(&file);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setResolution(600);
        writer.setPageLayout(ReportPageLayout(pageSize));
        writer.setTitle(QString::fromStdString(report.title));
        writer.setCreator(QString::fromStdString(report.program));
        // The writer dates its information dictionary when painting begins, to the second;
        // the metadata must carry the same time, so it is not taken just before a second ends.
        QDateTime now = QDateTime::currentDateTimeUtc();
        // At 930 ms this sleeps 75 ms and lands about 5 ms into the next second; at 900 ms or
        // less, at least 100 ms remain for painting to begin.
        if (now.time().msec() > 900) {
            QThread::msleep(static_cast<unsigned long>(1000 - now.time().msec() + 5));
            now = QDateTime::currentDateTimeUtc();
        }
        writer.setDocumentXmpMetadata(ReportXmp(report, QStringLiteral("Qt " QT_VERSION_STR), now));
        result.pages = PaintReport(report, writer);
    }
    // Cancelling drops the temporary file, so an earlier file at the path stays as it was.
    if (result.pages == 0) {
        file.cancelWriting();
        result.error = QStringLiteral("File %1 could not be written: the report could not be drawn").arg(path);
        return result;
    }
    // Write errors met during painting, such as a full disk, also surface here, because commit
    // fails after any of them.
    if (!file.commit()) {
        result.error = QStringLiteral("File %1 could not be written: %2").arg(path, file.errorString());
        result.pages = 0;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vidi::report::qt
