// Building and exporting the datalog pages of the largest logs an instrument holds:
// 65,535 periodic frames and 20,000 session frames.
#include "data/clock.h"
#include "grid/grid_export.h"
#include "sim/sample_record.h"
#include "views/datalog/periodic_page.h"
#include "views/datalog/session_page.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

const vidi::CSentrova& LargeRecord()
{
    static const vidi::CSentrova* record = [] {
        vidi::CacheLocalTimeZone();
        auto* r = new vidi::CSentrova;
        vidi::sim::FillSampleRecord(*r, 65535, 20000);
        return r;
    }();
    return *record;
}

// A periodic log of 65,535 gas readings (about twice the frames one download can bring,
// since every reading takes a peak and an average record): the page's worst case.
const vidi::CSentrova& ReadingsRecord()
{
    static const vidi::CSentrova* record = [] {
        vidi::CacheLocalTimeZone();
        auto* r = new vidi::CSentrova;
        vidi::sim::FillSampleRecord(*r, 133392, 0);
        return r;
    }();
    return *record;
}

// Bytes the heap holds in use (what a built page adds when measured around it); 0 where
// the C library cannot tell.
size_t HeapInUse()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

template <vidi::grid::CGrid (*Build)(const vidi::CSentrova&), const vidi::CSentrova& (*Record)() = LargeRecord>
void BM_BuildAndExport(benchmark::State& state)
{
    const vidi::CSentrova& record = Record();
    size_t pageBytes = 0, exportBytes = 0;
    int rows = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        vidi::grid::CGrid grid = Build(record);
        pageBytes = HeapInUse() - before;
        const std::string text = vidi::grid::ExportText(grid);
        exportBytes = text.size();
        rows = grid.RowCount();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["rows"] = rows;
    state.counters["page_MiB"] = static_cast<double>(pageBytes) / (1024.0 * 1024.0);
    state.counters["export_MiB"] = static_cast<double>(exportBytes) / (1024.0 * 1024.0);
}

template <vidi::grid::CGrid (*Build)(const vidi::CSentrova&)> void BM_Build(benchmark::State& state)
{
    const vidi::CSentrova& record = LargeRecord();
    for (auto _ : state) {
        vidi::grid::CGrid grid = Build(record);
        benchmark::DoNotOptimize(grid.RowCount());
    }
}

BENCHMARK(BM_BuildAndExport<vidi::views::BuildPeriodicPage>)->Name("PeriodicPage65535/build+export")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndExport<vidi::views::BuildPeriodicPage, ReadingsRecord>)->Name("PeriodicPage65535Readings/build+export")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndExport<vidi::views::BuildSessionPage>)->Name("SessionPage20000/build+export")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build<vidi::views::BuildPeriodicPage>)->Name("PeriodicPage65535/build")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build<vidi::views::BuildSessionPage>)->Name("SessionPage20000/build")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
