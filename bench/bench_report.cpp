// The filed reports: the instrument report of a document of 65,535 periodic readings (the
// model alone, and model plus PDF/A as File, Instrument Report and `vidi report` make it),
// and the fleet compliance report of a register of 10,000 instruments (findings, model and
// PDF/A as `vidi fleet report --output OUT.pdf` makes it). Goals: 1 s and 3 s.
#include "data/clock.h"
#include "data/ole_date_time.h"
#include "fleet/compliance.h"
#include "fleet/fleet_import.h"
#include "report/fleet_report.h"
#include "report/instrument_report.h"
#include "report/qt/report_pdf.h"
#include "report/report_request.h"
#include "report/text_render.h"
#include "sim/sample_record.h"
#include "vidi/command_catalogue.h"

#include <QApplication>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace vidi;

// Least number of readings aimed for. LongDocument also starts with this many frames, although a
// frame need not add a reading.
constexpr int kReadings = 65535;
// Besides sizing the register, this is the row count by which FleetRegister recognises a database
// it can reuse.
constexpr int kInstruments = 10000;

// The folder name is fixed, so fleet.sqlite is found again by the next run.
const fs::path kScratch = fs::temp_directory_path() / "vidi-bench-report";

// The sample instrument with periodic frames until its log holds `readings` readings.
const CSentrova& LongDocument()
{
    // Built on the first call and shared by the three instrument report benchmarks, which fetch it
    // before their loops so that generation is not timed.
    static const CSentrova record = [] {
        CSentrova r;
        int frames = kReadings;
        for (;;) {
            r = CSentrova();
            sim::FillSampleRecord(r, frames, 400);
            // Each pass starts from an empty record and adds the shortfall to the frame count. If
            // 65,535 frames gave 33,000 readings, the next pass would ask for 65,535 + 32,535 =
            // 98,070. The second condition ends the search once 262,140 frames were tried, even if
            // the log is still short.
            if (r.pdl.ReadingCount() >= kReadings || frames >= 4 * kReadings) break;
            frames += kReadings - r.pdl.ReadingCount();
        }
        return r;
    }();
    return record;
}

report::CReportOptions Options()
{
    report::CReportOptions o = report::DefaultOptions();
    // A fixed generation time, not the current one, gives every run the same input.
    o.generated = MakeLocalTime(2027, 1, 15, 9, 0, 0);
    return o;
}

void BM_InstrumentReportModel(benchmark::State& state)
{
    const CSentrova& r = LongDocument();
    const report::CReportOptions options = Options();
    for (auto _ : state) {
        report::CReport report = report::BuildInstrumentReport(r, options);
        // Marks the result as used, so that the compiler cannot drop the work being timed.
        benchmark::DoNotOptimize(report.sections.data());
    }
    // The count actually reached, which need not equal kReadings.
    state.counters["readings"] = r.pdl.ReadingCount();
}
BENCHMARK(BM_InstrumentReportModel)->Unit(benchmark::kMillisecond);

void BM_InstrumentReportPdf(benchmark::State& state)
{
    const CSentrova& r = LongDocument();
    const report::CReportOptions options = Options();
    fs::create_directories(kScratch);
    const QString path = QString::fromStdString((kScratch / "instrument.pdf").string());
    int pages = 0;
    for (auto _ : state) {
        // The model is rebuilt inside the timed loop, so the figure covers model and PDF together;
        // each iteration writes to the same path.
        const report::qt::CPdfResult result = report::qt::WriteReportPdf(report::BuildInstrumentReport(r, options), path, QPageSize(QPageSize::A4));
        if (!result.ok) state.SkipWithError(result.error.toStdString().c_str());
        pages = result.pages;
    }
    state.counters["readings"] = r.pdl.ReadingCount();
    state.counters["pages"] = pages;
}
BENCHMARK(BM_InstrumentReportPdf)->Unit(benchmark::kMillisecond);

void BM_InstrumentReportText(benchmark::State& state)
{
    const CSentrova& r = LongDocument();
    const report::CReportOptions options = Options();
    for (auto _ : state) {
        // Covers the model as well as the text; subtract BM_InstrumentReportModel to estimate the
        // rendering alone.
        std::string text = report::RenderText(report::BuildInstrumentReport(r, options));
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_InstrumentReportText)->Unit(benchmark::kMillisecond);

// A register of 10,000 instruments, each with a short periodic log and a session log with
// its events (bump tests, calibrations, alarms), calibration intervals that leave some
// overdue; built once and kept for later runs.
const std::string& FleetRegister()
{
    static const std::string location = [] {
        fs::create_directories(kScratch);
        const std::string path = (kScratch / "fleet.sqlite").string();
        fleet::CFleetRegister reg;
        if (!reg.Open(path)) std::abort();
        QSqlQuery q(reg.Database());
        // Only the number of rows is compared, so a change to the records generated below does not
        // reach a file that already holds 10,000 instruments.
        if (q.exec("SELECT COUNT(*) FROM instrument") && q.next() && q.value(0).toInt() == kInstruments) return path;
        for (int i = 0; i < kInstruments; ++i) {
            CSentrova r;
            sim::CLogPlan plan;
            // Seed and serial number both come from i, so each instrument has a serial of its own,
            // 300000 to 309999.
            plan.seed = uint32_t(300000 + i);
            sim::FillSampleRecord(r, 40, 30, plan);
            sim::SetSampleSerial(r, uint32_t(300000 + i));
            // The first byte is 1 for every third instrument, the second runs from 30 to 229 and
            // so fits a byte: i = 3 gives {1, 33}, i = 199 gives {0, 229} and i = 200 gives {0,
            // 30}.
            const uint8_t due[2] = {uint8_t(i % 3 == 0), uint8_t(30 + i % 200)};
            r.StoreReply(cmd::kReadCalibrationDue, due, 2);
            const std::string name = std::to_string(i);
            // This loop writes no .qvd file; the path and the "bench-" key just differ from record
            // to record. A failed import aborts, since figures from a partial register would mean
            // nothing.
            if (!fleet::ImportRecord(reg, r, (kScratch / (name + ".qvd")).string(), "bench-" + name, 0u).ok) std::abort();
        }
        return path;
    }();
    return location;
}

fleet::CCompliance Findings(const report::CReportOptions& options)
{
    report::CFleetReportRequest request;
    fleet::CCompliance c;
    std::string error;
    // Aborts on failure, as there is no benchmark state here to report an error to.
    if (!fleet::CollectCompliance(FleetRegister(), report::ComplianceQuery(request, options), c, error)) std::abort();
    return c;
}

void BM_FleetReportFindings(benchmark::State& state)
{
    const report::CReportOptions options = Options();
    size_t findings = 0;
    for (auto _ : state) findings = Findings(options).findings.size();
    state.counters["findings"] = double(findings);
}
BENCHMARK(BM_FleetReportFindings)->Unit(benchmark::kMillisecond);

void BM_FleetReportPdf(benchmark::State& state)
{
    const report::CReportOptions options = Options();
    // Builds or opens the register ahead of the loop, to keep the 10,000 imports out of the
    // measured time.
    FleetRegister();
    const QString path = QString::fromStdString((kScratch / "fleet.pdf").string());
    int pages = 0;
    size_t findings = 0;
    for (auto _ : state) {
        // Collected anew in each iteration, so the time spans the register query, the model and
        // the PDF.
        const fleet::CCompliance c = Findings(options);
        findings = c.findings.size();
        const report::qt::CPdfResult result = report::qt::WriteReportPdf(report::BuildFleetReport(c, options), path, QPageSize(QPageSize::A4));
        if (!result.ok) state.SkipWithError(result.error.toStdString().c_str());
        pages = result.pages;
    }
    state.counters["instruments"] = kInstruments;
    state.counters["findings"] = double(findings);
    state.counters["pages"] = pages;
}
BENCHMARK(BM_FleetReportPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone();
    // Lets the benchmark run without a display, while a platform set by the user still wins. It
    // has to come before QApplication, whose constructor loads the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes the arguments it knows out of argv first, then the benchmark library reads its own.
    // The object must outlive the benchmarks, because the PDF writing needs it for fonts.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
