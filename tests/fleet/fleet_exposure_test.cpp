// Exposure logs from the register on both engines: the readings of every instrument come
// back as its documents logged them, one log per line-up of sensors, in serial order.
#include "fleet_support.h"

#include "exposure/exposure_record.h"
#include "fleet/fleet_exposure.h"
#include "fleet/fleet_import.h"
#include "sim/sample_record.h"

#include <algorithm>
#include <cmath>

namespace vidi::test {
namespace {

using namespace vidi::fleet;
using exposure::CExposureLog;

// The sample instrument named "unit SERIAL": CO, O2 and H2S, or with `extra` also SO2 and
// NO2 in slots 4 and 5, logging every slot in `mask` from `day` of November 2026.
std::unique_ptr<CSentrova> Sample(uint32_t serial, int frames, int day, bool extra = false, uint8_t mask = 0x07)
{
    auto r = std::make_unique<CSentrova>();
    sim::CLogPlan plan;
    plan.seed = serial;
    plan.day = day;
    plan.sensorMask = mask;
    sim::FillSampleRecord(*r, frames, 0, plan);
    if (extra) {
        r->sensors[3] = r->sensors[2];
        r->sensors[3].gasName = "SO2";
        r->sensors[4] = r->sensors[0];
        r->sensors[4].gasName = "NO2";
    }
    sim::SetSampleSerial(*r, serial);
    r->general.name = "unit " + std::to_string(serial);
    return r;
}

// Values equal but for rounding (the register keeps them as decimal fractions of the raw
// counts), absent where absent (never zero).
bool Same(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (exposure::Present(a[i]) != exposure::Present(b[i])) return false;
        if (exposure::Present(a[i]) && std::fabs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::fabs(b[i]))) return false;
    }
    return true;
}

bool SameSetPoint(const std::optional<exposure::CSetPoint>& a, const std::optional<exposure::CSetPoint>& b)
{
    return a.has_value() == b.has_value() && (!a || (a->value == b->value && a->enabled == b->enabled));
}

// `got` holds the readings of `want` from `first` to `end`, with segments found from their spacing.
void ExpectLog(const CExposureLog& got, const CExposureLog& want, size_t first, size_t end)
{
    SCOPED_TRACE(want.serial);
    EXPECT_EQ(got.serial, want.serial);
    const std::vector<std::time_t> times(want.times.begin() + long(first), want.times.begin() + long(end));
    ASSERT_EQ(got.times, times);
    ASSERT_EQ(got.channels.size(), want.channels.size());
    for (size_t c = 0; c < want.channels.size(); ++c) {
        const auto& g = got.channels[c];
        const auto& w = want.channels[c];
        SCOPED_TRACE(w.gas);
        EXPECT_EQ(g.sensorNumber, w.sensorNumber);
        EXPECT_EQ(g.gas, w.gas);
        EXPECT_EQ(g.units, w.units);
        EXPECT_TRUE(SameSetPoint(g.twaSetPoint, w.twaSetPoint));
        EXPECT_TRUE(SameSetPoint(g.stelSetPoint, w.stelSetPoint));
        EXPECT_TRUE(Same(g.average, std::vector<double>(w.average.begin() + long(first), w.average.begin() + long(end))));
        EXPECT_TRUE(Same(g.peak, std::vector<double>(w.peak.begin() + long(first), w.peak.begin() + long(end))));
    }
    const auto segments = exposure::SegmentsFromSpacing(got.times, 60);
    ASSERT_EQ(got.segments.size(), segments.size());
    for (size_t s = 0; s < segments.size(); ++s) {
        EXPECT_EQ(got.segments[s].first, segments[s].first);
        EXPECT_EQ(got.segments[s].count, segments[s].count);
        EXPECT_EQ(got.segments[s].intervalSeconds, segments[s].intervalSeconds);
    }
}

struct CGot {
    std::string name;
    CExposureLog log;
};

using FleetExposure = CRegisterTest;

TEST_P(FleetExposure, LogsAreTheDocumentsReadingsPerLineUpInSerialOrder)
{
    // Recorded first, listed last: the logs follow the serial numbers. The second document
    // of 5001 has five sensors, the fifth without values (absent, not zero).
    const auto later = Sample(5002, 300, 2);
    const auto three = Sample(5001, 300, 2);
    const auto five = Sample(5001, 300, 20, true, 0x0F);
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    for (const auto& [record, sha] : {std::pair{later.get(), "a"}, {three.get(), "b"}, {five.get(), "c"}})
        ASSERT_TRUE(ImportRecord(reg, *record, std::string("/fleet/") + sha + ".qvd", sha, 0u).ok);
    const CExposureLog wantLater = exposure::ExposureLogOf(*later), wantThree = exposure::ExposureLogOf(*three),
                       wantFive = exposure::ExposureLogOf(*five);
    ASSERT_EQ(wantFive.channels.size(), 5u);
    ASSERT_FALSE(exposure::Present(wantFive.channels[4].average[0]));

    std::vector<CGot> got;
    auto collect = [&](const CExposureInstrument& i, const CExposureLog& log) { got.push_back({i.name, log}); };
    ASSERT_TRUE(ForEachExposureLog(reg, std::nullopt, std::nullopt, collect)) << reg.Error();
    ASSERT_EQ(got.size(), 3u);
    ExpectLog(got[0].log, wantThree, 0, wantThree.times.size());
    ExpectLog(got[1].log, wantFive, 0, wantFive.times.size());
    ExpectLog(got[2].log, wantLater, 0, wantLater.times.size());
    EXPECT_EQ(got[2].name, "unit 5002");

    // A range keeps the readings logged from `from` up to, not including, `to`.
    got.clear();
    const std::time_t from = wantLater.times[50], to = wantLater.times[120];
    ASSERT_TRUE(ForEachExposureLog(reg, from, to, collect)) << reg.Error();
    ASSERT_EQ(got.size(), 2u); // the five-sensor document logged later
    ExpectLog(got[0].log, wantThree, 50, 120);
    ExpectLog(got[1].log, wantLater, 50, 120);
}

TEST_P(FleetExposure, AReadingsTableThatCannotBeReadIsReportedWithTheRegister)
{
    const auto record = Sample(5003, 60, 2);
    CFleetRegister reg;
    ASSERT_TRUE(reg.Open(m_location)) << reg.Error();
    ASSERT_TRUE(ImportRecord(reg, *record, "/fleet/d.qvd", "d", 0u).ok);
    ASSERT_TRUE(reg.Exec("DROP TABLE reading")) << reg.Error();
    bool called = false;
    EXPECT_FALSE(ForEachExposureLog(reg, std::nullopt, std::nullopt, [&](const CExposureInstrument&, const CExposureLog&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_NE(reg.Error().find("reading the readings in " + reg.Display() + " failed: "), std::string::npos) << reg.Error();
}

INSTANTIATE_TEST_SUITE_P(Engines, FleetExposure, testing::Values(Engine::SQLite, Engine::PostgreSQL), EngineName);

} // namespace
} // namespace vidi::test
