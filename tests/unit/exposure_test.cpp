// Exposure per shift: hand-computed expectations for the arithmetic, the shifts, the limit
// tables and the CSV words.
#include "exposure/exposure.h"
#include "exposure/exposure_text.h"
#include "exposure/limits.h"
#include "exposure/shifts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace vidi::exposure;

namespace {

constexpr std::time_t kNoon = 1781280000; // 2026-06-12 12:00:00 EDT (16:00 UTC)

// An empty vector means that the log lacks that quantity. When both are filled they must have the
// same length, because MakeLog does not pad the shorter one.
struct CFixture {
    std::vector<double> average, peak;
    int interval = 60;
    std::string gas = "CO", units = "ppm";
    std::time_t start = kNoon;
};

// One segment: reading k at start + k * interval.
CExposureLog MakeLog(const CFixture& f)
{
    CExposureLog log;
    log.serial = "01234567";
    // Taking the longer vector lets a peak-only fixture work: no averages and 60 peaks still give
    // 60 reading times.
    const std::size_t n = std::max(f.average.size(), f.peak.size());
    for (std::size_t k = 0; k < n; ++k) log.times.push_back(f.start + static_cast<std::time_t>(k) * f.interval);
    CExposureChannel c;
    c.sensorNumber = 1;
    c.gas = f.gas;
    c.units = f.units;
    // A quantity left out of the fixture becomes one absent mark per reading, which keeps both
    // vectors as long as the times.
    c.average = f.average.empty() ? std::vector<double>(n, kAbsent) : f.average;
    c.peak = f.peak.empty() ? std::vector<double>(n, kAbsent) : f.peak;
    log.channels.push_back(c);
    log.segments.push_back({0, n, f.start, f.interval});
    return log;
}

std::vector<double> Constant(std::size_t n, double v) { return std::vector<double>(n, v); }

// Expects exactly one shift with one sensor, which is what MakeLog's single segment and single
// channel lead to when no gap option cuts the shift.
const CSensorExposure& Only(const CExposureResult& r)
{
    EXPECT_EQ(r.shifts.size(), 1u);
    EXPECT_EQ(r.shifts[0].sensors.size(), 1u);
    return r.shifts[0].sensors[0];
}

// A failed load is reported with its error text and then replaced by an empty table, so the
// calling test runs on and its own expectations on limits fail too.
CLimitTable Table(const std::string& name)
{
    CLimitTableResult loaded = LoadLimitTable(name);
    EXPECT_TRUE(loaded.table) << loaded.error;
    return loaded.table ? *loaded.table : CLimitTable{};
}

} // namespace

TEST(Exposure, ConstantReadingGivesValueTimesHoursOverEight)
{
    // 4 h of 10 ppm logged every minute.
    CFixture f;
    f.average = Constant(240, 10);
    f.peak = Constant(240, 12);
    const CExposureLog log = MakeLog(f);
    const CSensorExposure& s = Only(ComputeExposure(log, {}));
    // Each reading stands for one whole interval: 240 readings of 60 s are 240 minutes.
    EXPECT_DOUBLE_EQ(s.sampledMinutes, 240);
    EXPECT_DOUBLE_EQ(*s.twa, 5.0); // 10 x 4 / 8
    EXPECT_DOUBLE_EQ(*s.stel, 10.0);
    EXPECT_DOUBLE_EQ(*s.peak, 12.0);
    EXPECT_EQ(s.basis, Basis::Average);
    CExposureOptions sampled;
    sampled.method = TwaMethod::Sampled;
    // The sampled method divides by the time with values, not by 8 hours: 10 x 4 / 4 = 10, where
    // the default gives 5.
    EXPECT_DOUBLE_EQ(*Only(ComputeExposure(log, sampled)).twa, 10.0);
}

TEST(Exposure, FifteenMinuteSpikeIsTheStelWhenTheIntervalDividesFifteenMinutes)
{
    // Two hours of 0 ppm with 15 minutes of 100 ppm in the middle, at 15 s, 60 s and 15 min.
    for (int interval : {15, 60, 900}) {
        SCOPED_TRACE(interval);
        // The readings per run are 480, 120 and 8, and the spike takes 60, 15 and 1 of them. It
        // starts at n / 2, one hour into the log.
        const std::size_t n = static_cast<std::size_t>(7200 / interval), spike = static_cast<std::size_t>(900 / interval);
        CFixture f;
        f.interval = interval;
        f.average = Constant(n, 0);
        for (std::size_t k = n / 2; k < n / 2 + spike; ++k) f.average[k] = 100;
        const CSensorExposure& s = Only(ComputeExposure(MakeLog(f), {}));
        EXPECT_NEAR(*s.stel, 100.0, 1e-9);
        EXPECT_NEAR(*s.twa, 100.0 * 15 / 480, 1e-9);
        EXPECT_DOUBLE_EQ(s.sampledMinutes, 120);
        // The STEL is stamped with the last reading of its window. At 60 s the spike fills
        // readings 60 to 74, so the expected time is 74 minutes after the start.
        EXPECT_EQ(s.stelTime, f.start + static_cast<std::time_t>(n / 2 + spike - 1) * interval);
    }
    // An interval that does not divide 15 minutes: only the part of a reading's interval
    // inside the window counts, so a constant level gives that level, never more.
    CFixture f;
    // At 120 s the window holds seven whole readings and half of an eighth: 7.5 x 2 x 10 / 15 =
    // 10. Counting the eighth in full would give 10.67.
    f.interval = 120;
    f.average = Constant(60, 10);
    EXPECT_NEAR(*Only(ComputeExposure(MakeLog(f), {})).stel, 10.0, 1e-9);
}

TEST(Exposure, StelWindowReachingBeforeTheShiftCountsThatTimeAsZero)
{
    CFixture f;
    // The divisor stays 15 minutes however short the shift is; dividing by the 5 sampled minutes
    // would give 30 instead of 10.
    f.average = Constant(5, 30); // 5 minutes of 30 ppm, nothing before
    EXPECT_NEAR(*Only(ComputeExposure(MakeLog(f), {})).stel, 10.0, 1e-9); // 30 x 5 / 15
}

TEST(Exposure, ShiftOverEightHoursWithAndWithoutBriefScala)
{
    // 10 h of 20 ppm CO against OSHA (TWA 50): RF = (8/10) x (24 - 10) / 16 = 0.7.
    CFixture f;
    f.average = Constant(600, 20);
    const CExposureLog log = MakeLog(f);
    const CLimitTable osha = Table("osha");
    CExposureOptions options;
    // The options hold only a pointer, so the table has to outlive every computation that uses
    // them.
    options.limits = &osha;
    const CSensorExposure plain = Only(ComputeExposure(log, options));
    EXPECT_DOUBLE_EQ(*plain.twa, 25.0); // 20 x 10 / 8
    EXPECT_DOUBLE_EQ(*plain.twaLimit, 50.0);
    EXPECT_FALSE(plain.reduction);
    EXPECT_EQ(plain.over, 0u);
    options.briefScala = true;
    // The sampled method keeps the TWA at the measured 20 ppm instead of scaling it to 8 hours.
    // The reduction factor acts on the limit alone: 50 x 0.7 = 35.
    options.method = TwaMethod::Sampled;
    const CSensorExposure reduced = Only(ComputeExposure(log, options));
    EXPECT_DOUBLE_EQ(*reduced.twa, 20.0);
    EXPECT_DOUBLE_EQ(*reduced.reduction, 0.7);
    EXPECT_DOUBLE_EQ(*reduced.twaLimit, 35.0);
    // An 8-hour shift is not reduced.
    f.average = Constant(480, 20);
    // The options still ask for the reduction; 480 readings of one minute make exactly 8 hours, so
    // this tests the boundary itself.
    EXPECT_FALSE(Only(ComputeExposure(MakeLog(f), options)).reduction);
}

TEST(Exposure, PeakOnlyNegativeAndUnsampledReadings)
{
    {   // Peak-only log: the peaks are the values, and the basis says so.
        CFixture f;
        f.peak = Constant(60, 8);
        const CSensorExposure& s = Only(ComputeExposure(MakeLog(f), {}));
        EXPECT_EQ(s.basis, Basis::Peak);
        EXPECT_STREQ(BasisName(s.basis), "peak");
        EXPECT_DOUBLE_EQ(*s.twa, 8.0 * 60 / 480);
        EXPECT_DOUBLE_EQ(*s.peak, 8.0);
    }
    {   // Negative readings count as zero: -5 and 10 alternating for an hour.
        CFixture f;
        // Only the 30 odd readings count, giving 0.625. If the negative ones were summed as they
        // are, the result would be 0.3125.
        for (int k = 0; k < 60; ++k) f.average.push_back(k % 2 ? 10 : -5);
        // A negative peak is clamped, not treated as absent, so the sensor still has a peak and it
        // is 0.
        f.peak = Constant(60, -1);
        const CSensorExposure& s = Only(ComputeExposure(MakeLog(f), {}));
        EXPECT_DOUBLE_EQ(*s.twa, 10.0 * 30 / 480);
        EXPECT_DOUBLE_EQ(*s.peak, 0.0);
    }
    {   // Half the readings without a value: unsampled time is zero exposure for the 8-h
        // TWA and left out of the sampled TWA; a mixed basis is named.
        CFixture f;
        f.average = Constant(240, 10);
        f.peak = Constant(240, kAbsent);
        for (int k = 0; k < 240; k += 2) f.average[static_cast<std::size_t>(k)] = kAbsent;
        // Reading 0 has no average, so its peak stands in for it. That makes 120 + 1 = 121 sampled
        // minutes and turns the basis from average into mixed.
        f.peak[0] = 10;
        const CExposureLog log = MakeLog(f);
        const CSensorExposure s = Only(ComputeExposure(log, {}));
        EXPECT_DOUBLE_EQ(s.sampledMinutes, 121);
        EXPECT_DOUBLE_EQ(*s.twa, 10.0 * 121 / 480);
        EXPECT_EQ(s.basis, Basis::Mixed);
        CExposureOptions sampled;
        sampled.method = TwaMethod::Sampled;
        EXPECT_DOUBLE_EQ(*Only(ComputeExposure(log, sampled)).twa, 10.0);
    }
    {   // No value at all: empty results with the reason, never 0.
        CFixture f;
        f.average = Constant(30, kAbsent);
        const CSensorExposure& s = Only(ComputeExposure(MakeLog(f), {}));
        EXPECT_FALSE(s.twa);
        EXPECT_FALSE(s.stel);
        EXPECT_FALSE(s.peak);
        EXPECT_DOUBLE_EQ(s.sampledMinutes, 0);
        // Despite its name, empty is a text: it says why there are no results, so here it must be
        // filled.
        EXPECT_FALSE(s.empty.empty());
        const auto row = CsvRow("01234567", ComputeExposure(MakeLog(f), {}).shifts[0], s, [](std::time_t) { return std::string("t"); });
        // A missing result is written as a blank field, while the field before it still shows a
        // true zero.
        EXPECT_EQ(row[8], "");
        EXPECT_EQ(row[7], "0.0000");
    }
}

TEST(Exposure, OxygenGivesMinimumMaximumAndTimeOutsideTheRange)
{
    CFixture f;
    f.gas = "O2+";
    f.units = "%VOL";
    f.average = Constant(30, 20.9); // minimum of each interval
    f.peak = Constant(30, 21.0);    // maximum
    // For oxygen the two vectors carry the low and the high of each interval, so each side is
    // counted on its own: five lows of 18.0 make 5 minutes below, and one high of 24.0 makes 1
    // minute above.
    for (std::size_t k = 10; k < 15; ++k) f.average[k] = 18.0;
    f.peak[20] = 24.0;
    const CSensorExposure& s = Only(ComputeExposure(MakeLog(f), {}));
    EXPECT_TRUE(s.oxygen);
    EXPECT_FALSE(s.twa);
    EXPECT_FALSE(s.stel);
    EXPECT_DOUBLE_EQ(*s.minimum, 18.0);
    EXPECT_DOUBLE_EQ(*s.maximum, 24.0);
    EXPECT_DOUBLE_EQ(s.minutesBelow, 5.0);
    EXPECT_DOUBLE_EQ(s.minutesAbove, 1.0);
}

TEST(Exposure, LimitsApplyByGasUnitAndEffectiveDate)
{
    const CLimitTable eu = Table("eu");
    CExposureOptions options;
    options.limits = &eu;
    CFixture f;
    // The lower case and the plus sign are deliberate: the sensor must still find the table's CO
    // row.
    f.gas = "co+";
    f.average = Constant(480, 30);
    f.peak = Constant(480, 150);
    // EU CO (20 / 100 STEL) took effect on 2018-08-21: not applied to a shift of 2017.
    f.start = kNoon - 9LL * 365 * 86400;
    const CSensorExposure before = Only(ComputeExposure(MakeLog(f), options));
    EXPECT_FALSE(before.twaLimit);
    EXPECT_NE(before.limitNote.find("2018-08-21"), std::string::npos) << before.limitNote;
    EXPECT_EQ(before.over, 0u);
    f.start = kNoon;
    const CSensorExposure after = Only(ComputeExposure(MakeLog(f), options));
    EXPECT_DOUBLE_EQ(*after.twaLimit, 20.0);
    EXPECT_DOUBLE_EQ(*after.stelLimit, 100.0);
    // Only the TWA flag is set, as 30 is over 20. The peaks of 150 do not count against the STEL
    // limit of 100, because the STEL comes from the averages and is 30.
    EXPECT_EQ(after.over, unsigned(kOverTwa));
    EXPECT_EQ(OverText(after.over), "twa");
    EXPECT_NE(after.limitSource.find("2017/164"), std::string::npos);
    // OSHA's H2S ceiling against the peak; a sensor in another unit gets no limit.
    const CLimitTable osha = Table("osha");
    options.limits = &osha;
    f.gas = "H2S";
    f.average = Constant(60, 1);
    f.peak = Constant(60, 1);
    // A single one-minute peak is enough to pass the ceiling of 20, while the averages of 1 leave
    // the other limits alone.
    f.peak[30] = 25;
    const CSensorExposure h2s = Only(ComputeExposure(MakeLog(f), options));
    EXPECT_DOUBLE_EQ(*h2s.ceiling, 20.0);
    EXPECT_EQ(OverText(h2s.over), "ceiling");
    // Values are not converted between units: the limit is dropped and the note names the sensor's
    // unit.
    f.units = "mg/m3";
    const CSensorExposure other = Only(ComputeExposure(MakeLog(f), options));
    EXPECT_FALSE(other.ceiling);
    EXPECT_NE(other.limitNote.find("mg/m3"), std::string::npos);
}

TEST(Exposure, StelPeriodsAboveTheLimitAndTheirWarnings)
{
    const CLimitTable niosh = Table("niosh"); // SO2: STEL 5
    CExposureOptions options;
    options.limits = &niosh;
    // Five 15-minute spikes of 8 ppm, every 90 minutes (75 minutes apart): 5 periods,
    // more than 4; then every 45 minutes (30 apart): closer than 60 minutes as well.
    for (int every : {90, 45}) {
        SCOPED_TRACE(every);
        CFixture f;
        f.gas = "SO2";
        f.average = Constant(600, 0);
        for (int spike = 0; spike < 5; ++spike)
            for (int m = 0; m < 15; ++m) f.average[static_cast<std::size_t>(30 + spike * every + m)] = 8;
        const CSensorExposure& s = Only(ComputeExposure(MakeLog(f), options));
        // A window is over 5 ppm once it holds 10 minutes of a spike (8 x 10 / 15 = 5.33), so
        // several windows in a row exceed the limit for each spike. They must merge into one
        // period.
        EXPECT_EQ(s.stelPeriods, 5);
        EXPECT_TRUE(s.moreThanFourPeriods);
        EXPECT_EQ(s.periodsCloserThan60, every == 45);
        EXPECT_TRUE(s.over & kOverStel);
    }
}

TEST(Exposure, ShiftsAreCutAtHeaderRecordsAndOptionallyAtGaps)
{
    // Two segments (two header records), the second with a 30-minute stretch without values.
    CExposureLog log;
    CExposureChannel c;
    c.sensorNumber = 2;
    c.gas = "H2S";
    c.units = "ppm";
    for (int k = 0; k < 60; ++k) log.times.push_back(kNoon + k * 60);
    for (int k = 0; k < 120; ++k) log.times.push_back(kNoon + 86400 + k * 30);
    c.average = Constant(180, 1);
    c.peak = Constant(180, kAbsent);
    for (std::size_t k = 100; k < 160; ++k) c.average[k] = kAbsent; // 30 minutes at 30 s
    log.channels.push_back(c);
    log.segments = {{0, 60, kNoon, 60}, {60, 120, kNoon + 86400, 30}};
    const CExposureResult plain = ComputeExposure(log, {});
    ASSERT_EQ(plain.shifts.size(), 2u);
    // A reading covers the interval that ends at its time, so the shift begins one interval before
    // its first reading and ends at its last.
    EXPECT_EQ(plain.shifts[0].start, kNoon - 60);
    EXPECT_EQ(plain.shifts[0].end, kNoon + 59 * 60);
    EXPECT_EQ(plain.shifts[1].intervalSeconds, 30);
    EXPECT_DOUBLE_EQ(plain.shifts[1].sensors[0].sampledMinutes, 30);
    CExposureOptions gap;
    gap.shiftGapMinutes = 30;
    const CExposureResult split = ComputeExposure(log, gap);
    ASSERT_EQ(split.shifts.size(), 3u);
    // Readings 60 to 99 form the second shift and 160 to 179 the third; the 60 without values
    // between them belong to neither.
    EXPECT_EQ(split.shifts[1].readingCount, 40u);
    EXPECT_EQ(split.shifts[2].firstReading, 160u);
    // The stretch lasts 60 x 30 s = 30 minutes, so a setting of 30 cuts the shift and 31 does not.
    gap.shiftGapMinutes = 31;
    EXPECT_EQ(ComputeExposure(log, gap).shifts.size(), 2u);
}

TEST(Exposure, SegmentsFromTheSpacingOfReadings)
{
    // 5 readings a minute apart; 2 h later 4 readings 15 s apart; a lone reading a day
    // later takes the spacing met most often (60 s).
    std::vector<std::time_t> t;
    for (int k = 0; k < 5; ++k) t.push_back(kNoon + k * 60);
    // Four readings give only three spacings of 15 s against four of 60 s, which is why the lone
    // last reading is given 60.
    for (int k = 0; k < 4; ++k) t.push_back(kNoon + 7200 + k * 15);
    t.push_back(kNoon + 86400);
    const std::vector<CExposureSegment> s = SegmentsFromSpacing(t, 900);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].count, 5u);
    EXPECT_EQ(s[0].intervalSeconds, 60);
    EXPECT_EQ(s[1].first, 5u);
    EXPECT_EQ(s[1].intervalSeconds, 15);
    EXPECT_EQ(s[2].count, 1u);
    EXPECT_EQ(s[2].intervalSeconds, 60);
}

TEST(LimitTables, ShippedTablesReadAndGasNamesMatch)
{
    for (const std::string& name : BuiltInTableNames()) EXPECT_FALSE(Table(name).rows.empty()) << name;
    // The key drops spaces and the sensor suffix and turns letters to upper case, but keeps digits
    // that belong to the formula.
    EXPECT_EQ(GasKey("CO+"), "CO");
    EXPECT_EQ(GasKey(" o2-H"), "O2");
    EXPECT_EQ(GasKey("Cl2"), "CL2");
    const CLimitTable niosh = Table("NIOSH");
    // The date is passed as days since 1970-01-01; 20000 is 2024-10-04.
    const CLimitRow* co = FindLimit(niosh, "CO+", 20000);
    ASSERT_TRUE(co);
    EXPECT_DOUBLE_EQ(*co->twa, 35);
    EXPECT_DOUBLE_EQ(*co->ceiling, 200);
    EXPECT_FALSE(FindLimit(niosh, "LEL", 20000));
    const CLimitTable eu = Table("eu");
    EXPECT_FALSE(FindLimit(eu, "O3", 20000)); // no EU limit for ozone
    EXPECT_EQ(DayText(*FindLimit(eu, "H2S", 20000)->effectiveDay), "2011-12-18");
}

TEST(LimitTables, UsersTableWithRowsOfSeveralDatesAndBadRows)
{
    const std::string heading = "gas,twa,stel,ceiling,unit,body,source,section,effective\n";
    const CLimitTableResult good = ParseLimitTable(
        "# national list\n" + heading + "CO,30,,,ppm,Site,\"List, 2019\",\"Table 1, row 3\",2019-01-01\nCO,25,,,ppm,Site,List 2024,,2024-01-01\n", "mine.csv");
    ASSERT_TRUE(good.table) << good.error;
    EXPECT_EQ(good.table->rows[0].source, "List, 2019");
    EXPECT_DOUBLE_EQ(*FindLimit(*good.table, "CO", 19000)->twa, 30); // 2022
    EXPECT_DOUBLE_EQ(*FindLimit(*good.table, "CO", 20000)->twa, 25); // 2024
    const CLimitRow* later = nullptr;
    EXPECT_FALSE(FindLimit(*good.table, "CO", 17000, &later));
    ASSERT_TRUE(later);
    EXPECT_EQ(later->line, 3);

    const struct {
        std::string text, error;
    } bad[] = {
        {heading + "CO,5;0,,,ppm,A,B,C,\n", "mine.csv line 2: column 'twa': '5;0'"},
        {heading + "CO,-1,,,ppm,A,B,C,\n", "mine.csv line 2: column 'twa': '-1'"},
        {heading + "\nCO,50,,,ppm,A,B,C,2019-02-30\n", "mine.csv line 3: column 'effective': '2019-02-30'"},
        {heading + "CO,,,,ppm,A,B,C,\n", "mine.csv line 2: gas 'CO' has no twa, stel or ceiling"},
        {heading + "CO,50,,,ppm,A,B\n", "mine.csv line 2: expected 9 fields, found 7"},
        {heading + "CO,50,,,,A,B,C,\n", "mine.csv line 2: column 'unit' is empty"},
        {"gas,twa,stel,unit,body,source,section,effective\n", "mine.csv line 1: the heading lacks the column 'ceiling'"},
        {heading + "CO,50,,,ppm,\"A,B,C,\n", "mine.csv line 2: a quote is not closed"},
        {"", "mine.csv: no heading line"},
    };
    for (const auto& c : bad) {
        const CLimitTableResult r = ParseLimitTable(c.text, "mine.csv");
        EXPECT_FALSE(r.table);
        // Searching back from position 0 can match only at the start, so the message may go on
        // after the expected words.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << r.error;
    }
    EXPECT_NE(LoadLimitTable("/nonexistent/limits.csv").error.find("no such limit table"), std::string::npos);
}

TEST(ExposureText, NumbersAndCsvRow)
{
    EXPECT_EQ(Decimal(5.0), "5.0000");
    EXPECT_EQ(Decimal(0.0000001), "0.0000");
    // Rounding a tiny negative number must not leave a minus sign in front of the zero.
    EXPECT_EQ(Decimal(-0.00001), "0.0000");
    EXPECT_EQ(Decimal(std::optional<double>()), "");
    EXPECT_EQ(OverText(kOverTwa | kOverStel | kOverCeiling), "twa+stel+ceiling");
    EXPECT_EQ(CsvColumns().size(), 16u);
    EXPECT_EQ(ParseMethod("sampled"), TwaMethod::Sampled);
    // An unknown word gives no method rather than falling back to a default.
    EXPECT_FALSE(ParseMethod("10h"));
}
