// Decoding and opening large documents: 65,535 periodic frames (and 20,000 session
// frames for the document), the most an instrument's logs can hold.
#include "data/clock.h"
#include "data/timeline.h"
#include "document/document_file.h"
#include "document/document_image.h"
#include "sim/sample_record.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// Set-up comes before the timing loop in each benchmark here, so only decoding, opening, saving or
// timeline building is measured. The input is generated: the decoder reads raw frames out of a
// record's periodic buffer, while the open benchmark reads a file that LargeDocument() writes once
// per process. The loops that decode or open start each iteration with a new record, so nothing
// carries over from the one before.
constexpr int kPeriodicFrames = 65535;
constexpr int kSessionFrames = 20000;

const std::string& LargeDocument()
{
    // The process id in the name keeps two runs at the same time from sharing the file. The
    // initializer runs once, on the first call, and a failed save ends the program, since the open
    // benchmark would have nothing to read.
    static const std::string path = [] {
        std::string p = "/tmp/vidi-bench-" + std::to_string(::getpid()) + ".qvd";
        vidi::CSentrova record;
        vidi::sim::FillSampleRecord(record, kPeriodicFrames, kSessionFrames);
        if (!vidi::SaveDocument(p, record).ok) std::abort();
        std::atexit([] { std::remove(LargeDocument().c_str()); });
        return p;
    }();
    return path;
}

void BM_DecodePeriodicBuffer(benchmark::State& state)
{
    vidi::CSentrova source;
    vidi::sim::FillSampleRecord(source, kPeriodicFrames, 0);
    const vidi::CBList& buffer = source.Buffer(vidi::BufferId::Periodic);
    for (auto _ : state) {
        // Constructing and destroying the record counts in the measured time along with the
        // decoding.
        vidi::CSentrova record;
        for (const vidi::CBufferItem& item : buffer.Items()) record.pdl.DecodeRecord(item.Data());
        benchmark::DoNotOptimize(record.pdl.Items().data());
    }
    state.counters["frames"] = static_cast<double>(buffer.Count());
}
BENCHMARK(BM_DecodePeriodicBuffer)->Unit(benchmark::kMillisecond);

void BM_OpenLargeDocument(benchmark::State& state)
{
    const std::string& path = LargeDocument();
    for (auto _ : state) {
        vidi::CSentrova record;
        if (!vidi::OpenDocument(path, record).ok) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(record.pdl.Items().data());
    }
}
BENCHMARK(BM_OpenLargeDocument)->Unit(benchmark::kMillisecond);

void BM_SaveLargeDocument(benchmark::State& state)
{
    vidi::CSentrova record;
    vidi::sim::FillSampleRecord(record, kPeriodicFrames, kSessionFrames);
    // Saves go to a separate name, so the file the open benchmark reads stays as it was. From the
    // second iteration on, the save meets its own earlier file.
    const std::string path = LargeDocument() + ".save";
    for (auto _ : state)
        if (!vidi::SaveDocument(path, record).ok) state.SkipWithError("save failed");
    std::remove(path.c_str());
}
BENCHMARK(BM_SaveLargeDocument)->Unit(benchmark::kMillisecond);

// The timeline the pages, charts and exports read: the periodic part of 65,535 gas readings
// (133,392 frames), built once per log and kept with the record, and the sessions part of
// 20,000 session frames.
void BM_BuildTimeline(benchmark::State& state)
{
    // The library calls this function again for each argument and while it looks for an iteration
    // count, so the record is static: it is built once and serves both parts.
    static const vidi::CSentrova* record = [] {
        auto* r = new vidi::CSentrova;
        vidi::sim::FillSampleRecord(*r, 133392, kSessionFrames);
        return r;
    }();
    const unsigned part = static_cast<unsigned>(state.range(0));
    size_t items = 0;
    for (auto _ : state) {
        const vidi::CTimeline t = vidi::BuildTimeline(*record, part);
        items = t.readings.size() + t.atmospherics.size() + t.eventCount;
        benchmark::DoNotOptimize(t.readings.data());
    }
    state.SetLabel(part == vidi::kTimelinePeriodic ? "periodic" : "sessions");
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_BuildTimeline)->Arg(vidi::kTimelinePeriodic)->Arg(vidi::kTimelineSessions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone(); // as every program of ours does at start
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
