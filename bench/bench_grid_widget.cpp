// The grid widget on the largest page: the Periodic Data Log of a document with 65,535
// log frames, shown from the moment the view gets the grid to its first painted frame,
// and scrolled to its end. Runs on the offscreen platform unless another is chosen.
#include "data/clock.h"
#include "data/sentrova.h"
#include "grid/qt/grid_preview.h"
#include "grid/qt/grid_printer.h"
#include "grid/qt/grid_view.h"
#include "sim/sample_record.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

const vidi::grid::CGrid& PeriodicPage()
{
    static const vidi::grid::CGrid grid = [] {
        vidi::CSentrova record;
        vidi::sim::FillSampleRecord(record, 65535, 0);
        return vidi::views::BuildPeriodicPage(record);
    }();
    return grid;
}

// The session page of 20,000 session frames: many covered cells (spans).
const vidi::grid::CGrid& SessionPage()
{
    static const vidi::grid::CGrid grid = [] {
        vidi::CSentrova record;
        vidi::sim::FillSampleRecord(record, 0, 20000);
        return vidi::views::BuildSessionPage(record);
    }();
    return grid;
}

void ShowPage(benchmark::State& state, const vidi::grid::CGrid& grid)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<vidi::grid::CGridView>();
        view->resize(1000, 760);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        view->SetGrid(grid);
        view->viewport()->repaint();
        QApplication::processEvents(); // the delayed layout and the paint it asks for
        state.PauseTiming();
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = grid.RowCount();
    state.counters["spans"] = static_cast<double>(grid.CoveredRanges().size());
}
void BM_ShowPeriodicPage(benchmark::State& state) { ShowPage(state, PeriodicPage()); }
BENCHMARK(BM_ShowPeriodicPage)->Unit(benchmark::kMillisecond)->Iterations(10);
void BM_ShowSessionPage(benchmark::State& state) { ShowPage(state, SessionPage()); }
BENCHMARK(BM_ShowSessionPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// From the click on the page list to the first painted frame, as the document window does
// it: the page grid is built from the record, then shown. `frames` periodic records;
// 133,392 of them hold 65,535 gas readings.
void ShowFromClick(benchmark::State& state, int frames)
{
    vidi::CSentrova record;
    vidi::sim::FillSampleRecord(record, frames, 0);
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<vidi::grid::CGridView>();
        view->resize(1000, 760);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        const vidi::grid::CGrid grid = vidi::views::BuildPeriodicPage(record);
        view->SetGrid(grid);
        view->viewport()->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        rows = grid.RowCount();
        view.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["readings"] = record.pdl.ReadingCount();
}
void BM_ClickToPeriodicPageFullLog(benchmark::State& state) { ShowFromClick(state, 65535); }
BENCHMARK(BM_ClickToPeriodicPageFullLog)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_ClickToPeriodicPage65535Readings(benchmark::State& state) { ShowFromClick(state, 133392); }
BENCHMARK(BM_ClickToPeriodicPage65535Readings)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScrollPeriodicPageToEnd(benchmark::State& state)
{
    const vidi::grid::CGrid& grid = PeriodicPage();
    vidi::grid::CGridView view;
    view.resize(1000, 760);
    view.show();
    view.SetGrid(grid);
    view.viewport()->repaint();
    QApplication::processEvents();
    int lastRow = 0;
    for (auto _ : state) {
        view.scrollToBottom();
        view.viewport()->repaint();
        state.PauseTiming();
        lastRow = view.rowAt(view.viewport()->height() - 1) + 1;
        view.scrollToTop();
        view.viewport()->repaint();
        state.ResumeTiming();
    }
    state.counters["last_row_shown"] = lastRow;
}
BENCHMARK(BM_ScrollPeriodicPageToEnd)->Unit(benchmark::kMillisecond)->Iterations(10);

// Laying the whole page out on printed pages (no drawing).
void BM_PaginatePeriodicPage(benchmark::State& state)
{
    const vidi::grid::CGrid& grid = PeriodicPage();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    int pages = 0;
    for (auto _ : state) {
        vidi::grid::CGridPrinter gp(grid);
        pages = gp.Paginate(printer);
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PaginatePeriodicPage)->Unit(benchmark::kMillisecond)->Iterations(3);

vidi::grid::CPrintJob SampleJob()
{
    vidi::grid::CPrintJob job;
    job.title = QStringLiteral("p01234567");
    job.identity = QStringLiteral("QUINT 7  -  Serial Number: 01234567");
    return job;
}

// Printing the largest periodic log to a PDF file, every page.
void BM_PrintPeriodicPageToPdf(benchmark::State& state)
{
    const vidi::grid::CGrid& grid = PeriodicPage();
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    for (auto _ : state)
        if (!vidi::grid::PrintGridToPdf(grid, SampleJob(), path)) state.SkipWithError("the PDF was not written");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    vidi::grid::PreparePrinter(printer, SampleJob());
    state.counters["pages"] = vidi::grid::CGridPrinter(grid, SampleJob()).Paginate(printer);
    state.counters["pdf_MB"] = static_cast<double>(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_PrintPeriodicPageToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

// Counts the paints of a widget.
class CPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Print Preview of the largest periodic log: from opening it to its first page drawn
// (the window shown and its first paint done).
void BM_PreviewFirstPage(benchmark::State& state)
{
    const vidi::grid::CGrid& grid = PeriodicPage();
    int pages = 0;
    CPaintCounter counter;
    for (auto _ : state) {
        vidi::grid::CGridPreview preview(grid, SampleJob());
        auto* pageArea = preview.findChild<QAbstractScrollArea*>(QStringLiteral("previewPages"));
        pageArea->viewport()->installEventFilter(&counter);
        counter.paints = 0;
        preview.show();
        for (int i = 0; i < 100 && counter.paints == 0; ++i) QApplication::processEvents();
        state.PauseTiming();
        if (counter.paints == 0) state.SkipWithError("the preview drew no page");
        pages = preview.PageCount();
        preview.hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vidi::CacheLocalTimeZone();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PeriodicPage(); // built once, outside the timings
    SessionPage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
