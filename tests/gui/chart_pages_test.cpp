// The chart pages on the offscreen platform: charts placed in their grid cells, the
// single-sensor chart's zoom and tooltips, the Chart Options dialog, printing to PDF.
#include "data/format.h"
#include "data/ole_date_time.h"
#include "grid/qt/grid_view.h"
#include "pages/charts/chart_opts.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"
#include "pages/charts/sensor_chart.h"
#include "sim/sample_record.h"
#include "views/alarm_chart/chart_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace vidi::pages {
namespace {

using views::kPressureChart;
using views::kSensorChart1;
using views::kTemperatureChart;

// The sample instrument, as class `cls` of family `family`.
CSentrova Sample(char cls, int family, int periodic = 600)
{
    CSentrova r;
    sim::FillSampleRecord(r, periodic, 20);
    r.instrumentClass = cls;
    r.general.family = static_cast<uint8_t>(family);
    r.instrumentId = 77;
    return r;
}

void Screenshot(QWidget& widget, const char* name)
{
    const QString dir = qEnvironmentVariable("VIDI_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(name)));
}

TEST(ChartPages, EveryChartSitsInItsCellsWhileScrolling)
{
    struct Case {
        char cls;
        int family;
        std::vector<int> ids;
        const char* shot;
    };
    const Case cases[] = {
        {'U', 0, {kTemperatureChart, kPressureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 2}, "charts-page-u.png"},
        {'4', 0, {kTemperatureChart, kSensorChart1}, "charts-page-4.png"},
        {'D', 4, {kTemperatureChart, kSensorChart1, kSensorChart1 + 1, kSensorChart1 + 2}, "charts-page-duvane.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls));
        CSentrova record = Sample(c.cls, c.family);
        CChartView page(record, "test");
        page.resize(760, 560);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        std::vector<int> ids;
        for (CSensorChart* chart : page.Charts()) ids.push_back(chart->Series().controlId);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(page.Grid().Value(2, 3), c.cls == 'D' ? "Name / ID:" : c.cls == 'U' ? "Name / SN:" : "Date:");

        grid::CGridView* view = page.View();
        const auto cells = views::ChartCells(record);
        const auto placed = [&] {
            for (size_t i = 0; i < cells.size(); ++i) {
                // The chart fills its covered cells inside their grid lines.
                const QRect cell = view->visualRect(view->CellIndex(cells[i].range.top, cells[i].range.left));
                const QRect chart = page.Charts()[i]->geometry();
                EXPECT_LE((chart.topLeft() - cell.topLeft()).manhattanLength(), 2) << cells[i].controlId;
                EXPECT_LE((chart.bottomRight() - cell.bottomRight()).manhattanLength(), 2) << cells[i].controlId;
                EXPECT_GT(page.Charts()[i]->DrawnPointCount(0) + page.Charts()[i]->DrawnPointCount(1), 0);
            }
        };
        placed();
        Screenshot(page, c.shot);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
        page.resize(900, 500);
        QApplication::processEvents();
        placed();
        if (c.cls == 'U') {
            // The pressure plot lines up with the temperature plot above it.
            const CSensorChart* t = page.Chart(kTemperatureChart);
            const CSensorChart* p = page.Chart(kPressureChart);
            EXPECT_EQ(p->Plot().left, t->Plot().left);
            EXPECT_EQ(p->Plot().right, t->Plot().right);
        }
    }
}

TEST(ChartPages, SingleSensorZoomOutAllRestoresTheWholeRange)
{
    CSentrova record = Sample('U', 0, 4000);
    CChartSingle page(views::BuildSensorChart(record, 0), "test");
    page.resize(1000, 700);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    Screenshot(page, "chart-single.png");
    CSensorChart* chart = page.Chart();
    const CChartWindow full = chart->Window();
    EXPECT_EQ(full, chart->FullWindow());
    EXPECT_LE(chart->DrawnPointCount(0), 2 * static_cast<int>(chart->Plot().Width()) + 2);

    // Drag a rectangle over the middle of the plot, then zoom with the keyboard.
    const views::CPlotRect plot = chart->Plot();
    const QPoint a(static_cast<int>(plot.left + plot.Width() * 0.4), static_cast<int>(plot.top + 10));
    const QPoint b(static_cast<int>(plot.left + plot.Width() * 0.6), static_cast<int>(plot.bottom - 10));
    QTest::mousePress(chart->viewport(), Qt::LeftButton, {}, a);
    QTest::mouseMove(chart->viewport(), b);
    QTest::mouseRelease(chart->viewport(), Qt::LeftButton, {}, b);
    EXPECT_EQ(chart->ZoomDepth(), 1);
    const CChartWindow zoomed = chart->Window();
    EXPECT_LT(zoomed.x1 - zoomed.x0, (full.x1 - full.x0) / 3);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Plus);
    EXPECT_EQ(chart->ZoomDepth(), 2);
    EXPECT_NEAR(chart->Window().x1 - chart->Window().x0, (zoomed.x1 - zoomed.x0) / 2, 1e-6);
    QTest::keyClick(chart, Qt::Key_Right);
    chart->ZoomOut();
    EXPECT_EQ(chart->Window(), zoomed);
    QTest::keyClick(chart, Qt::Key_Minus);
    chart->ZoomOutAll();
    EXPECT_EQ(chart->ZoomDepth(), 0);
    EXPECT_EQ(chart->Window(), full);

    // The tooltip names the reading nearest the mouse with its true value, units and time;
    // a few pixels beside it still find it, farther away nothing is named.
    const views::CChartSeries& s = chart->Series();
    const int n = s.PointCount() / 2;
    const double x = plot.left + (n - full.x0) / (full.x1 - full.x0) * plot.Width();
    const double y = plot.bottom - (s.Value(1, n) - full.y0) / (full.y1 - full.y0) * plot.Height();
    const QString expected = QString::asprintf("Average Value: %g %s\n", s.Value(1, n), s.units.c_str()) +
                             QString::fromStdString(FormatTime(s.Time(n), "%m/%d/%Y %H:%M:%S"));
    if (s.Value(0, n) != s.Value(1, n)) {
        EXPECT_EQ(chart->ToolTipAt(QPointF(x, y)), expected);
    }
    EXPECT_FALSE(s.units.empty());
    EXPECT_FALSE(chart->ToolTipAt(QPointF(x + 3, y - 3)).isEmpty());
    EXPECT_TRUE(chart->ToolTipAt(QPointF(1, 1)).isEmpty());

    QTemporaryDir dir;
    EXPECT_TRUE(page.PrintToPdf(dir.filePath("single.pdf")));
    EXPECT_TRUE(chart->SaveImage(dir.filePath("chart.png")));
    EXPECT_TRUE(chart->SaveImage(dir.filePath("chart.pdf")));
    EXPECT_GT(QFileInfo(dir.filePath("chart.pdf")).size(), 0);
    // The picture is named after the instrument and sensor and carries a title line above
    // the chart (dark pixels in the band over the plot).
    EXPECT_EQ(s.imageName, Format("p%08u-sensor1.png", record.general.serialNumber));
    EXPECT_EQ(s.imageTitle.rfind(Format("p%08u", record.general.serialNumber), 0), 0u) << s.imageTitle;
    EXPECT_NE(s.imageTitle.find("Sensor 1: " + record.sensors[0].gasName + " (" + record.sensors[0].units + ")"), std::string::npos)
        << s.imageTitle;
    const QImage image(dir.filePath("chart.png"));
    EXPECT_GT(image.height(), 2 * static_cast<int>(chart->chart()->size().height()));
    int dark = 0;
    for (int py = 0; py < image.height() - 2 * static_cast<int>(chart->chart()->size().height()); ++py)
        for (int px = 0; px < image.width(); ++px) dark += qGray(image.pixel(px, py)) < 100;
    EXPECT_GT(dark, 50);
}

// A chart whose first axis is not what the axis rule would make of its own ends (0 to 120
// for readings up to 118 would become 0 to 150), and readings at a round top value.
TEST(ChartPages, ZoomOutAllGivesTheFirstViewAndTopReadingsStayOffTheFrame)
{
    const std::time_t start = MakeLocalTime(2026, 11, 3, 8, 0, 0);
    struct Case {
        double peak;
        const char* format;
    };
    for (const Case& c : {Case{118, "%0.f"}, Case{21.0, "%0#.2f"}, Case{100, "%0.f"}}) {
        views::CChartSeries series;
        series.labelFormat = c.format;
        for (int i = 0; i < 200; ++i) series.AddReading(start + 60 * i, i == 100 ? c.peak : c.peak / 2, c.peak / 4);
        CSensorChart chart(series);
        chart.SetInteractive(true);
        chart.resize(800, 400);
        chart.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
        const CChartWindow first = chart.Window();
        EXPECT_GT(first.y1, c.peak) << c.peak; // the top reading is below the frame
        chart.ZoomTo({20, 120, 0, c.peak / 2});
        chart.ZoomTo({40, 60, 0, c.peak / 3});
        chart.ZoomOutAll();
        EXPECT_EQ(chart.Window(), first) << c.peak;
    }
}

// Runs `act` on the Chart Options dialog once it is open.
void OnDialog(const std::function<void(CChartOpts&)>& act)
{
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CChartOpts*>(w); dialog && dialog->isVisible()) return act(*dialog);
        ADD_FAILURE() << "no Chart Options dialog";
    });
}

TEST(ChartPages, ChartOptionsCancelOkAndBothBoxesCleared)
{
    CSentrova record = Sample('U', 0);
    // Cancel on the first opening still records the log's span.
    OnDialog([](CChartOpts& d) {
        Screenshot(d, "chart-options.png");
        EXPECT_EQ(d.windowTitle(), "Chart Options");
        d.reject();
    });
    EXPECT_FALSE(RunChartOptions(nullptr, record));
    EXPECT_FALSE(record.chart.optionsNotYetOpened);
    EXPECT_FALSE(record.chart.useTimeRange);
    const COleDateTime spanStart = record.chart.rangeStart;

    // Both boxes cleared, a new start and colour, then OK.
    OnDialog([](CChartOpts& d) {
        d.findChild<QCheckBox*>("displayPeak")->setChecked(false);
        d.findChild<QCheckBox*>("displayAverage")->setChecked(false);
        auto* start = d.findChild<QDateTimeEdit*>("start");
        start->setDateTime(start->dateTime().addSecs(3600));
        d.SetColour(kAverageColourButton, {1, 2, 3});
        d.accept();
    });
    EXPECT_TRUE(RunChartOptions(nullptr, record));
    EXPECT_TRUE(record.chart.useTimeRange);
    EXPECT_TRUE(record.chart.showPeak);
    EXPECT_EQ(record.chart.firstSeries, 0);
    EXPECT_EQ(record.chart.lastSeries, 0);
    EXPECT_EQ(record.chart.averageColour, (CRgb{1, 2, 3}));
    EXPECT_NEAR(record.chart.rangeStart.Value() - spanStart.Value(), 1.0 / 24, 1e-6);

    // The next opening shows the stored range and the peak box ticked; the log's times button
    // puts the whole span back.
    OnDialog([&](CChartOpts& d) {
        EXPECT_TRUE(d.findChild<QCheckBox*>("displayPeak")->isChecked());
        EXPECT_FALSE(d.findChild<QCheckBox*>("displayAverage")->isChecked());
        d.findChild<QPushButton*>("usePeriodicLogTimes")->click();
        EXPECT_EQ(FromQDateTime(d.findChild<QDateTimeEdit*>("start")->dateTime()), spanStart);
        d.accept();
    });
    EXPECT_TRUE(RunChartOptions(nullptr, record));
    EXPECT_EQ(record.chart.rangeStart, spanStart);

    // A chart page built afterwards shows peak values only.
    CChartView page(record, "test");
    EXPECT_EQ(page.Grid().Value(views::kLegendRow, 8), "");
    EXPECT_EQ(page.Chart(kSensorChart1)->Series().lastSeries, 0);
}

TEST(ChartPages, ChartsPagePrintsToPdf)
{
    CSentrova record = Sample('U', 0, 3000);
    CChartView page(record, "test");
    QTemporaryDir dir;
    const QString path = qEnvironmentVariable("VIDI_SCREENSHOT_DIR").isEmpty()
                             ? dir.filePath("charts.pdf")
                             : QDir(qEnvironmentVariable("VIDI_SCREENSHOT_DIR")).filePath("charts-page.pdf");
    EXPECT_TRUE(page.PrintToPdf(path));
    EXPECT_GT(QFileInfo(path).size(), 2000);
}

} // namespace
} // namespace vidi::pages
