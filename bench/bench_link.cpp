// Download of a 1,000-record periodic log from the simulator on a paced pseudo-terminal
// (every byte at the 9600-baud byte time), compared with the protocol's own minimum:
//
//   minimum = (bytes on the wire) x 10 bits / 9600 baud + the prescribed pauses
//
// where the bytes are every request and every reply frame of the transfer (the transfer
// mode commands around it; per chunk the 8-byte request, its header, its record frames
// and its closing frame of 19 bytes each), and the pauses are 5 ms + 30 ms per exchange
// plus 30 ms after every chunk but the closing request. The ratio counter is
// measured / minimum.
//
// That sum counts the pauses as if the line were idle during them. It is not: the 5 ms
// pause after a request runs while the request itself is still on the line (8 bytes take
// 8.3 ms), and the 30 ms pause after a header runs while the chunk's record frames
// already stream in. The tight counter ratio_tight compares with the minimum that leaves
// out those overlapped parts of the pauses.
#include "sim/log_generator.h"
#include "sim/profile.h"
#include "sim/sim_server.h"
#include "vidi/datalog_dlg.h"
#include "vidi/link_session.h"
#include "vidi/posix_serial_port.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

using namespace vidi;

namespace {

constexpr int kRecords = 1000;

// The protocol's minimum for a periodic download of `records` records, in seconds.
double MinimumSeconds(int records)
{
    const double byteSeconds = 10.0 / 9600.0;
    const int modeExchange = 7 + 8; // transfer mode request and reply
    double bytes = 3 * modeExchange;
    double pauses = 3 * 0.035;
    auto chunk = [&](int count, bool pauseAfter) {
        bytes += 8 + (count + 2) * 19;
        pauses += 0.035 + (pauseAfter ? 0.030 : 0.0);
    };
    chunk(1, true);
    for (int left = records - 1; left > 0; left -= 10) chunk(left < 10 ? left : 10, true);
    chunk(0, false);
    return bytes * byteSeconds + pauses;
}

// The same with only the parts of the pauses that leave the line idle.
double TightMinimumSeconds(int records)
{
    const double byteSeconds = 10.0 / 9600.0;
    double seconds = 0;
    auto exchange = [&](int requestBytes, int replyBytes, int followingBytes, bool chunkPause) {
        seconds += (requestBytes + replyBytes + followingBytes) * byteSeconds;
        seconds += std::max(0.0, 0.005 - requestBytes * byteSeconds);
        seconds += std::max(0.0, 0.030 - followingBytes * byteSeconds);
        if (chunkPause) seconds += 0.030;
    };
    exchange(7, 8, 0, false);
    exchange(8, 19, 2 * 19, true);
    for (int left = records - 1; left > 0; left -= 10) exchange(8, 19, ((left < 10 ? left : 10) + 1) * 19, true);
    exchange(8, 19, 19, false);
    exchange(7, 8, 0, false);
    exchange(7, 8, 0, false);
    return seconds;
}

void BM_PacedPeriodicDownload(benchmark::State& state)
{
    sim::CProfile profile;
    std::string error;
    if (!sim::LoadProfile(sim::ResolveProfile("classU"), profile, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sim::CLogPlan plan;
    plan.sensorMask = profile.model.SensorMask();
    profile.model.periodic = sim::GeneratePeriodicLog(plan, kRecords);
    sim::CSimOptions options;
    options.pace = true;
    sim::CSimServer server(std::move(profile.model), options);
    if (!server.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    CLinkSettings settings;
    settings.devicePaths[1] = server.DevicePath();
    CSilentPrompt prompt;
    CLinkSession session(settings, prompt, [] { return std::make_unique<CPosixSerialPort>(); });
    const double minimum = MinimumSeconds(kRecords);
    double measured = 0;
    bool complete = true;
    for (auto _ : state) {
        CSentrova record;
        record.instrumentClass = 'U';
        CPeriodicDlg dlg(session.Port());
        CWaitingHost host;
        // Only the transfer is timed, not the opening and closing of the port around it.
        complete = false;
        session.Run([&] {
            const auto t0 = std::chrono::steady_clock::now();
            complete = dlg.RunTransfer(record, host) && record.Buffer(BufferId::Periodic).Count() == kRecords;
            measured = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
        state.SetIterationTime(measured);
    }
    server.Stop();
    if (!complete) state.SkipWithError("the download was not complete");
    state.counters["minimum_s"] = minimum;
    state.counters["measured_s"] = measured;
    state.counters["ratio"] = measured / minimum;
    state.counters["ratio_tight"] = measured / TightMinimumSeconds(kRecords);
}

} // namespace

BENCHMARK(BM_PacedPeriodicDownload)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
