// The fleet register: importing 1,000 documents of 2,000 periodic and 200 session records
// (SQLite, and PostgreSQL when VIDI_BENCH_PG_URI or VIDI_TEST_PG_URI names a throw-away
// database), the database size per million readings, and the calibration-due and
// instrument-list queries over 10,000 instruments.
#include "data/clock.h"
#include "document/document_file.h"
#include "fleet/fleet_import.h"
#include "fleet/fleet_queries.h"
#include "sim/sample_record.h"
#include "vidi/command_catalogue.h"

#include <QSqlQuery>
#include <QVariant>

#ifdef VIDI_BENCH_FLEET_WINDOW
#include "shell/fleet_window.h"

#include <QApplication>
#include <QSortFilterProxyModel>
#endif

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vidi;

// Measures two things: importing document files into an emptied register, and querying a large
// register filled beforehand. For the import, Documents() provides the files and EmptyRegister()
// the place they go to. The queries, and the Fleet window where it is built in, share the register
// that LargeRegister() fills from records in memory. Preparing the documents and the large
// register happens outside the timing loops, and later runs reuse both.
constexpr int kDocuments = 1000;
constexpr int kPeriodicFrames = 2000;
constexpr int kSessionFrames = 200;
constexpr int kInstruments = 10000;

// The name holds no process id, so a later run finds the same files. They are reused without a
// check of their content: after a change to MakeInstrument() or the constants above, delete this
// directory to measure the new data.
const fs::path kScratch = fs::temp_directory_path() / "vidi-bench-fleet";

// The sample instrument with its own serial number, logs and calibration date.
void MakeInstrument(CSentrova& r, uint32_t serial, int periodic, int session)
{
    sim::CLogPlan plan;
    plan.seed = serial;
    sim::FillSampleRecord(r, periodic, session, plan);
    sim::SetSampleSerial(r, serial);
    // The first byte is 1 for a serial divisible by 3, otherwise 0; the second runs from 30 to 229
    // and so fits a byte. Serial 200000 gives {0, 30}, serial 200001 gives {1, 31}.
    const uint8_t due[2] = {uint8_t(serial % 3 == 0), uint8_t(30 + serial % 200)};
    r.StoreReply(cmd::kReadCalibrationDue, due, 2);
}

// 1,000 documents, written once and kept for later runs.
const std::vector<std::string>& Documents()
{
    static const std::vector<std::string> docs = [] {
        std::vector<std::string> out;
        const fs::path dir = kScratch / "docs";
        fs::create_directories(dir);
        for (int i = 0; i < kDocuments; ++i) {
            const fs::path p = dir / ("p" + std::to_string(100000 + i) + ".qvd");
            // Only missing files are written, so a run that was stopped part-way goes on from
            // there.
            if (!fs::exists(p)) {
                CSentrova r;
                MakeInstrument(r, uint32_t(100000 + i), kPeriodicFrames, kSessionFrames);
                if (!SaveDocument(p.string(), r).ok) std::abort();
            }
            out.push_back(p.string());
        }
        return out;
    }();
    return docs;
}

std::string PostgresUri()
{
    // The first variable that is set and not empty wins, so VIDI_BENCH_PG_URI goes before
    // VIDI_TEST_PG_URI. With neither, the empty result makes EmptyRegister() report an error.
    for (const char* name : {"VIDI_BENCH_PG_URI", "VIDI_TEST_PG_URI"})
        if (const char* v = std::getenv(name); v && *v) return v;
    return {};
}

bool EmptyRegister(fleet::Engine engine, std::string& location, std::string& error)
{
    if (engine == fleet::Engine::SQLite) {
        location = (kScratch / "import.sqlite").string();
        // SQLite keeps recent writes in the -wal file, so the side files must go together with the
        // database. A file that does not exist is no error for fs::remove.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(location + suffix);
        return true;
    }
    location = PostgresUri();
    if (location.empty()) {
        error = "set VIDI_BENCH_PG_URI to a throw-away PostgreSQL database";
        return false;
    }
    fleet::CFleetRegister reg;
    // Dropping the tables destroys whatever the database holds under these names, so that no rows
    // of an earlier run are left. IF EXISTS lets a new database pass, and CASCADE takes dependent
    // objects along.
    if (!reg.OpenUnmigrated(location) ||
        !reg.Exec("DROP TABLE IF EXISTS session_event, session, atmospheric, reading, alarm, sensor, download, instrument, "
                  "schema_version CASCADE")) {
        error = reg.Error();
        return false;
    }
    return true;
}

int64_t CountRows(fleet::CFleetRegister& reg, const char* table)
{
    QSqlQuery q(reg.Database());
    // Gives -1 when the query fails, which no real count can be. The table name is joined into the
    // SQL text as it is, so pass only fixed names.
    return q.exec(QString("SELECT COUNT(*) FROM ") + table) && q.next() ? q.value(0).toLongLong() : -1;
}

void BM_ImportDocuments(benchmark::State& state)
{
    const auto engine = static_cast<fleet::Engine>(state.range(0));
    const std::vector<std::string>& docs = Documents();
    for (auto _ : state) {
        state.PauseTiming();
        std::string location, error;
        if (!EmptyRegister(engine, location, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // The clock restarts before Open(), so opening the emptied register counts in the import
        // time.
        state.ResumeTiming();
        fleet::CFleetRegister reg;
        if (!reg.Open(location)) {
            state.SkipWithError(reg.Error().c_str());
            return;
        }
        for (const std::string& doc : docs) {
            const fleet::CImportResult r = fleet::ImportDocumentFile(reg, doc);
            if (!r.ok) {
                state.SkipWithError(r.error.c_str());
                return;
            }
        }
        state.PauseTiming();
        const int64_t readings = CountRows(reg, "reading");
        state.counters["readings"] = double(readings);
        state.counters["events"] = double(CountRows(reg, "session_event"));
        if (engine == fleet::Engine::SQLite) {
            // Rows may still sit in the write-ahead log, so it is moved into the main file before
            // file_size() reads the size; otherwise they would be missed. The two 1e6 factors
            // cancel out: 100,000,000 bytes for 2,000,000 readings give 50, which is also the
            // bytes per reading.
            reg.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
            reg.Close();
            const double bytes = double(fs::file_size(location));
            state.counters["MB_per_million_readings"] = bytes / 1e6 / (double(readings) / 1e6);
        }
        state.ResumeTiming();
    }
    state.counters["documents"] = kDocuments;
}
BENCHMARK(BM_ImportDocuments)->Arg(int(fleet::Engine::SQLite))->Arg(int(fleet::Engine::PostgreSQL))->Iterations(1)->Unit(benchmark::kSecond);

// A register of 10,000 instruments (four sensors each, no logs), built once.
const std::string& LargeRegister()
{
    static const std::string location = [] {
        const std::string path = (kScratch / "instruments.sqlite").string();
        fleet::CFleetRegister reg;
        if (!reg.Open(path)) std::abort();
        // The row count decides whether the register is complete: at 10,000 it is reused; at any
        // other count, or -1 after a failed query, the loop runs from 0.
        if (CountRows(reg, "instrument") == kInstruments) return path;
        fs::create_directories(kScratch / "small");
        for (int i = 0; i < kInstruments; ++i) {
            CSentrova r;
            MakeInstrument(r, uint32_t(200000 + i), 0, 0);
            const std::string sha = "bench-" + std::to_string(i);
            if (!fleet::ImportRecord(reg, r, (kScratch / "small" / (std::to_string(i) + ".qvd")).string(), sha, 0u).ok) std::abort();
        }
        return path;
    }();
    return location;
}

void BM_DueOverTenThousandInstruments(benchmark::State& state)
{
    const std::string& location = LargeRegister();
    // A fixed reference time keeps the query from depending on the day of the run.
    const std::time_t now = MakeLocalTime(2027, 1, 15, 9, 0, 0);
    size_t rows = 0;
    for (auto _ : state) {
        fleet::CFleetRegister reg; // as `vidi fleet due` does: open, query, close
        if (!reg.Open(location)) {
            state.SkipWithError(reg.Error().c_str());
            return;
        }
        std::vector<fleet::CDueSensor> due;
        if (!fleet::DueSensors(reg, now, 30, fleet::kDefaultCalibrationInterval, due)) state.SkipWithError(reg.Error().c_str());
        rows = due.size();
    }
    state.counters["sensors_due"] = double(rows);
}
BENCHMARK(BM_DueOverTenThousandInstruments)->Unit(benchmark::kMillisecond);

void BM_ListTenThousandInstruments(benchmark::State& state)
{
    const std::string& location = LargeRegister();
    // Opened once before the loop, so unlike the due benchmark this one does not time the opening.
    fleet::CFleetRegister reg;
    if (!reg.Open(location)) {
        state.SkipWithError(reg.Error().c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<fleet::CInstrumentStatus> list;
        if (!fleet::ListInstruments(reg, Now(), fleet::kDefaultCalibrationInterval, list)) state.SkipWithError(reg.Error().c_str());
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_ListTenThousandInstruments)->Unit(benchmark::kMillisecond);

#ifdef VIDI_BENCH_FLEET_WINDOW
// The Fleet window of the desktop program on 10,000 instruments: opened and shown, then
// one keystroke of the filter.
void BM_OpenFleetWindow(benchmark::State& state)
{
    const std::string& location = LargeRegister();
    for (auto _ : state) {
        shell::CFleetWindow window(location, {});
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.Proxy()->rowCount());
    }
}
BENCHMARK(BM_OpenFleetWindow)->Unit(benchmark::kMillisecond);

void BM_FilterFleetWindow(benchmark::State& state)
{
    shell::CFleetWindow window(LargeRegister(), {});
    window.show();
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // The filter is the first five digits of a serial: i = 0 to 9 give "20000", i = 10 gives
        // "20001", and after "20899" the text starts over.
        window.Proxy()->setFilterFixedString(QString::number(200000 + (i++ % 9000)).left(5));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_FilterFleetWindow)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone();
#ifdef VIDI_BENCH_FLEET_WINDOW
    // Qt picks its platform when QApplication is constructed, so the variable must be set first; a
    // value chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
