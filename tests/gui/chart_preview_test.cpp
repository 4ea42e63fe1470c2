// Print Preview of the chart pages draws what the printer draws: the page is rendered once
// through the preview widget and once printed to PDF (rasterised with pdftoppm to the same
// page width), and the coloured ink of the chart lines is compared.
#include "pages/charts/chart_pdf.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"
#include "sim/sample_record.h"
#include "views/alarm_chart/chart_series.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace vidi::pages {
namespace {

using PrintFn = std::function<void(QPrinter&)>;

// The page inside a picture of it: the columns and rows of the middle row and column that
// are paper white (the preview shows the page on a grey ground).
QRect PaperOf(const QImage& image)
{
    const auto white = [&](int x, int y) { return qGray(image.pixel(x, y)) >= 250; };
    const int midY = image.height() / 2, midX = image.width() / 2;
    int left = 0, right = image.width() - 1, top = 0, bottom = image.height() - 1;
    while (left < midX && !white(left, midY)) ++left;
    while (right > midX && !white(right, midY)) --right;
    while (top < midY && !white(midX, top)) ++top;
    while (bottom > midY && !white(midX, bottom)) --bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Pixels of the page that are clearly coloured (the series lines; text and frames are
// black or grey), per 10,000 pixels of page.
double ColouredInk(const QImage& image, const QRect& paper)
{
    long coloured = 0;
    for (int y = paper.top(); y <= paper.bottom(); ++y)
        for (int x = paper.left(); x <= paper.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int spread = std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread > 90) ++coloured;
        }
    return 10000.0 * double(coloured) / double(paper.width() * paper.height());
}

QImage Preview(const PrintFn& print)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    QPrintPreviewWidget preview(&printer);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) { print(*p); });
    preview.resize(1400, 1400);
    preview.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.updatePreview();
    preview.fitInView();
    QTest::qWait(50);
    return preview.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage PrintedPage(const PrintFn& print, int width, const QTemporaryDir& dir)
{
    const QString pdf = dir.filePath("page.pdf");
    EXPECT_TRUE(PrintChartToPdf(pdf, "preview", print));
    QProcess raster;
    raster.start("pdftoppm", {"-png", "-f", "1", "-l", "1", "-singlefile", "-scale-to-x", QString::number(width),
                              "-scale-to-y", "-1", pdf, dir.filePath("page")});
    EXPECT_TRUE(raster.waitForFinished(60000));
    EXPECT_EQ(raster.exitCode(), 0) << raster.readAllStandardError().toStdString();
    return QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
}

TEST(ChartPreview, DrawsTheLinesAsThickAsThePrintout)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftoppm").isEmpty()) << "pdftoppm (poppler-utils) is needed";
    CSentrova record;
    sim::FillSampleRecord(record, 600, 20);
    record.instrumentClass = 'U';
    CChartView charts(record, "preview");
    CChartSingle single(views::BuildSensorChart(record, 0), "preview");
    single.resize(1000, 700);
    const struct {
        const char* page;
        PrintFn print;
    } cases[] = {
        {"Charts page", [&](QPrinter& p) { charts.Print(p); }},
        {"sensor 1 chart", [&](QPrinter& p) { single.Print(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const QImage preview = Preview(c.print);
        const QRect previewPaper = PaperOf(preview);
        ASSERT_GT(previewPaper.width(), 300);
        QTemporaryDir dir;
        const QImage printed = PrintedPage(c.print, previewPaper.width(), dir);
        ASSERT_FALSE(printed.isNull());
        const double previewInk = ColouredInk(preview, previewPaper);
        const double printedInk = ColouredInk(printed, printed.rect());
        if (const QString shots = qEnvironmentVariable("VIDI_SCREENSHOT_DIR"); !shots.isEmpty()) {
            preview.copy(previewPaper).save(QDir(shots).filePath(QString("preview-%1.png").arg(c.page).replace(' ', '-')));
            printed.save(QDir(shots).filePath(QString("printed-%1.png").arg(c.page).replace(' ', '-')));
        }
        ASSERT_GT(printedInk, 1.0) << "the printout shows its chart lines";
        // Both come within a few per cent; lines drawn too thick gave 1.7 and 3.7 times the ink.
        EXPECT_LT(previewInk, printedInk * 1.25) << "preview " << previewInk << ", printout " << printedInk;
        EXPECT_GT(previewInk, printedInk / 1.25) << "preview " << previewInk << ", printout " << printedInk;
    }
}

} // namespace
} // namespace vidi::pages
