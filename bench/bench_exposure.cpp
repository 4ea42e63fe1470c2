// Exposure per shift: the largest log (65,535 gas readings of five sensors) through the
// arithmetic; `vidi fleet exposure` over a register of 1,000 instruments of 2,000 readings
// each (the vidi tool itself, as a user runs it); and the Exposure page of the largest log
// from its command to its first complete paint. Runs on the offscreen platform unless
// another is chosen.
#include "data/clock.h"
#include "exposure/exposure_record.h"
#include "fleet/fleet_import.h"
#include "fleet/fleet_register.h"
#include "pages/exposure/exposure_chart.h"
#include "pages/exposure/exposure_page_widget.h"
#include "grid/qt/grid_view.h"
#include "sim/sample_record.h"
#include "views/exposure/exposure_page.h"
#include "views/page_registry.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace vidi;

// 133,392 periodic frames hold 65,535 gas readings, here of five sensors (the sample's
// three and two more, logging in every slot).
CSentrova& LargeRecord()
{
    static CSentrova record = [] {
        CSentrova r;
        sim::CLogPlan plan;
        plan.sensorMask = 0x1F;
        sim::FillSampleRecord(r, 133392, 0, plan);
        r.sensors[3] = r.sensors[2];
        r.sensors[3].gasName = "SO2";
        r.sensors[4] = r.sensors[0];
        r.sensors[4].gasName = "NO2";
        return r;
    }();
    return record;
}

void BM_ExposureOfTheLargestLog(benchmark::State& state)
{
    const exposure::CExposureLog log = exposure::ExposureLogOf(LargeRecord());
    const exposure::CLimitTableResult table = exposure::LoadLimitTable("osha");
    exposure::CExposureOptions options;
    options.limits = &*table.table;
    size_t shifts = 0;
    for (auto _ : state) {
        const exposure::CExposureResult result = exposure::ComputeExposure(log, options);
        shifts = result.shifts.size();
        benchmark::DoNotOptimize(result.shifts.data());
    }
    state.counters["readings"] = double(log.times.size());
    state.counters["sensors"] = double(log.channels.size());
    state.counters["shifts"] = double(shifts);
}
BENCHMARK(BM_ExposureOfTheLargestLog)->Unit(benchmark::kMillisecond);

// The same with the record read into the exposure log first (what a page or `vidi
// exposure` does once per document).
void BM_ExposureOfTheLargestRecord(benchmark::State& state)
{
    const exposure::CLimitTableResult table = exposure::LoadLimitTable("osha");
    exposure::CExposureOptions options;
    options.limits = &*table.table;
    for (auto _ : state) benchmark::DoNotOptimize(exposure::ComputeExposure(LargeRecord(), options).shifts.size());
}
BENCHMARK(BM_ExposureOfTheLargestRecord)->Unit(benchmark::kMillisecond);

// 1,000 instruments of 2,000 gas readings, imported once and kept for later runs.
const fs::path kScratch = fs::temp_directory_path() / "vidi-bench-exposure";
constexpr int kInstruments = 1000;
constexpr int kReadings = 2000;

const std::string& FleetRegister()
{
    static const std::string location = [] {
        const std::string path = (kScratch / "register.sqlite").string();
        const fs::path done = kScratch / "complete";
        if (fs::exists(done)) return path;
        fs::remove_all(kScratch);
        fs::create_directories(kScratch / "docs");
        fleet::CFleetRegister reg;
        if (!reg.Open(path)) std::abort();
        for (int i = 0; i < kInstruments; ++i) {
            CSentrova r;
            sim::CLogPlan plan;
            plan.seed = uint32_t(300000 + i);
            int frames = kReadings * 2;
            sim::FillSampleRecord(r, frames, 0, plan);
            while (r.pdl.ReadingCount() < kReadings) { // a few more frames for the header records
                frames += 16;
                r = CSentrova();
                sim::FillSampleRecord(r, frames, 0, plan);
            }
            sim::SetSampleSerial(r, uint32_t(300000 + i));
            const std::string file = (kScratch / "docs" / (std::to_string(i) + ".qvd")).string();
            if (!fleet::ImportRecord(reg, r, file, "bench-exposure-" + std::to_string(i), 0u).ok) std::abort();
        }
        std::FILE* f = std::fopen(done.c_str(), "w");
        if (f) std::fclose(f);
        return path;
    }();
    return location;
}

double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Time is the wall time of the whole command; tool_cpu_s the processor time the tool
// itself used per run (user and system), which a busy machine does not stretch.
void BM_FleetExposureCommand(benchmark::State& state)
{
    const std::string command = std::string(VIDI_TOOL_PATH) + " fleet exposure --csv --register '" + FleetRegister() + "' > /dev/null";
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("vidi fleet exposure failed");
    state.counters["instruments"] = kInstruments;
    state.counters["tool_cpu_s"] = (ChildrenCpuSeconds() - cpuBefore) / double(state.iterations());
}
BENCHMARK(BM_FleetExposureCommand)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the page asks of its document window.
class CBenchHost : public pages::IPageHost {
public:
    CSentrova& Record() override { return LargeRecord(); }
    QString DocumentTitle() const override { return "bench"; }
    int SelectedChart() const override { return -1; }
    uint32_t AccessFlags() const override { return 0; }
    void SetModified() override {}
    void PostCommand(int) override {}
    IMessages& Messages() override { std::abort(); }
    bool OfferSave(const std::string&) override { return true; }
    views::CExposureSettings& ExposureSettings() override { return m_settings; }

private:
    views::CExposureSettings m_settings;
};

void BM_ClickToExposurePage(benchmark::State& state)
{
    CBenchHost host;
    for (auto _ : state) {
        std::unique_ptr<QWidget> page(pages::MakeExposurePage(views::kPageExposure, host, nullptr));
        page->resize(1200, 800);
        page->show();
        QApplication::processEvents();
        auto* exposurePage = static_cast<pages::CExposurePageWidget*>(page.get());
        exposurePage->GridPage()->View()->viewport()->repaint();
        exposurePage->Chart()->viewport()->repaint();
        state.PauseTiming();
        page.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClickToExposurePage)->Unit(benchmark::kMillisecond)->Iterations(7);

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
