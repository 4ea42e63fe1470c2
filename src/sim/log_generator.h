// Generator of long, realistic datalogs as the instrument would stream them: gas curves
// with peaks, atmospheric records, and sessions with their events. Deterministic for a
// given seed, so tests and benchmarks see the same bytes every run.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vidi::sim {

using PeriodicFrame = std::array<uint8_t, 12>;
using SessionFrame = std::array<uint8_t, 16>;

struct CLogPlan {
    uint32_t seed = 1;
    int year = 2026, month = 11, day = 2; // first logging day
    int startQuarterMinutes = 7 * 240;    // 07:00
    uint8_t intervalQuarters = 4;         // 60 s
    uint8_t sensorMask = 0x07;            // slots that log values
    int oxygenSlot = 1;                   // slot whose curve sits near 20.9 % (raw 209)
    int atmosphericEvery = 30;            // readings between atmospheric records (0: none)
    int readingsPerDay = 480;             // a new header starts each working day
};

// Exactly `count` periodic record frames (header, peak and average records, atmospheric
// records) following the plan.
std::vector<PeriodicFrame> GeneratePeriodicLog(const CLogPlan& plan, int count);

// Exactly `count` session record frames: sessions of a working day with power-on and
// power-off status records, gas readings, atmospheric summaries, events, alarms and tags.
std::vector<SessionFrame> GenerateSessionLog(const CLogPlan& plan, int count);

} // namespace vidi::sim
