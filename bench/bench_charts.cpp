// The chart pages on the largest log: a class 'U' document whose periodic log holds 65,535
// gas readings of five sensors. From the click to the first complete paint of the Charts
// page and of a single-sensor page, one zoom step, and printing the Charts page to PDF.
// Runs on the offscreen platform unless another is chosen.
#include "data/clock.h"
#include "data/sentrova.h"
#include "pages/charts/chart_single.h"
#include "pages/charts/chart_view.h"
#include "pages/charts/sensor_chart.h"
#include "sim/sample_record.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

// 133,392 periodic frames hold 65,535 gas readings; a fifth sensor is installed.
vidi::CSentrova& LargeRecord()
{
    static vidi::CSentrova record = [] {
        vidi::CSentrova r;
        vidi::sim::FillSampleRecord(r, 133392, 0);
        r.sensors[4] = r.sensors[0];
        r.sensors[4].gasName = "VOC";
        return r;
    }();
    return record;
}

void BM_ClickToChartsPage(benchmark::State& state)
{
    vidi::CSentrova& record = LargeRecord();
    for (auto _ : state) {
        auto page = std::make_unique<vidi::pages::CChartView>(record, "bench");
        page->resize(1000, 760);
        page->show();
        QApplication::processEvents(); // layout, cell widgets placed
        page->repaint();
        for (vidi::pages::CSensorChart* chart : page->Charts()) chart->viewport()->repaint();
        state.PauseTiming();
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["readings"] = record.pdl.ReadingCount();
}
BENCHMARK(BM_ClickToChartsPage)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_ClickToSingleChart(benchmark::State& state)
{
    vidi::CSentrova& record = LargeRecord();
    int points = 0;
    for (auto _ : state) {
        auto page = std::make_unique<vidi::pages::CChartSingle>(vidi::views::BuildSensorChart(record, 0), "bench");
        page->resize(1000, 760);
        page->show();
        QApplication::processEvents();
        page->repaint();
        page->Chart()->viewport()->repaint();
        state.PauseTiming();
        points = page->Chart()->Series().PointCount();
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["points"] = points;
}
BENCHMARK(BM_ClickToSingleChart)->Unit(benchmark::kMillisecond)->Iterations(9);

// One rectangle zoom to the middle half and its paint, then one step back out (timed apart).
void BM_SingleChartZoomStep(benchmark::State& state)
{
    vidi::CSentrova& record = LargeRecord();
    vidi::pages::CChartSingle page(vidi::views::BuildSensorChart(record, 0), "bench");
    page.resize(1000, 760);
    page.show();
    QApplication::processEvents();
    vidi::pages::CSensorChart& chart = *page.Chart();
    const vidi::pages::CChartWindow full = chart.FullWindow();
    const double quarter = (full.x1 - full.x0) / 4;
    for (auto _ : state) {
        chart.ZoomTo({full.x0 + quarter, full.x1 - quarter, full.y0, full.y1});
        chart.viewport()->repaint();
        state.PauseTiming();
        chart.ZoomOutAll();
        chart.viewport()->repaint();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SingleChartZoomStep)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_PrintChartsPageToPdf(benchmark::State& state)
{
    vidi::CSentrova& record = LargeRecord();
    vidi::pages::CChartView page(record, "bench");
    QTemporaryDir dir;
    for (auto _ : state) page.PrintToPdf(dir.filePath("charts.pdf"));
}
BENCHMARK(BM_PrintChartsPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vidi::CacheLocalTimeZone();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    LargeRecord(); // built once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
