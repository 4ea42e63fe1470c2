/*
 * Checks that the page built from a sample record agrees with the exposure result it carries. Each
 * entry in the page's rows ties a grid line to one sensor of one shift, so the tests walk these
 * entries, look the sensor up in the result and compare the cells with it. The first test runs on
 * default settings and covers colours and links; the second passes its own settings, with a limits
 * path that cannot be read.
 */
#include "exposure/exposure_text.h"
#include "sim/sample_record.h"
#include "views/exposure/exposure_page.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vidi::views {
namespace {

using namespace exposure;

// An absent value gives an empty text, because its cell must be blank rather than zero; 5 gives
// "5.00".
std::string Two(const std::optional<double>& v)
{
    if (!v) return "";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", *v);
    return text;
}

bool Red(const grid::CGrid& g, int r, int c) { return g.Style(r, c).fill == grid::CColour{255, 205, 205}; }

// Every sensor row shows its result; exactly the values over a limit are red and open an
// incident at the moment they are about.
TEST(ExposurePage, RowsShowTheResultsAndOnlyValuesOverALimitAreRed)
{
    CSentrova record;
    sim::FillSampleRecord(record, 3000, 0);
    const CExposurePage page = BuildExposurePage(record, {});
    const grid::CGrid& g = page.grid;
    EXPECT_EQ(g.Value(3, 1), "Limits: OSHA PEL");
    EXPECT_EQ(g.Value(4, 1), "Method: " + MethodText(TwaMethod::EightHour, false));
    size_t sensorCount = 0;
    for (const CShiftExposure& shift : page.result.shifts) sensorCount += shift.sensors.size();
    // Ends the test on a mismatch: the loop below sees only the rows that exist, so a missing
    // sensor would go unnoticed there.
    ASSERT_EQ(page.rows.size(), sensorCount);
    int overs = 0;
    for (const CExposureRow& row : page.rows) {
        const CSensorExposure& s = page.result.shifts[row.shift].sensors[row.sensor];
        const int r = row.row;
        SCOPED_TRACE(s.gas + " row " + std::to_string(r));
        EXPECT_EQ(g.Value(r, kExGas), s.gas);
        EXPECT_EQ(g.Value(r, kExTwa), Two(s.twa));
        EXPECT_EQ(g.Value(r, kExStel), Two(s.stel));
        EXPECT_EQ(g.Value(r, kExPeak), Two(s.oxygen ? s.maximum : s.peak));
        EXPECT_EQ(g.Value(r, kExTwaLimit), Two(s.twaLimit));
        EXPECT_EQ(g.Value(r, kExCeilingPercent), PercentText(Percent(s.oxygen ? s.maximum : s.peak, s.ceiling)));
        EXPECT_EQ(g.Value(r, kExSetTwa), SetPointText(s.twaSetPoint, s.twa));
        // The limit stands one column right of its value, and the cell two to the right turns red
        // with the value. A TWA has no single moment, so its link centres on the peak.
        const struct {
            int col;
            unsigned flag;
            std::time_t centre;
        } compared[] = {{kExTwa, kOverTwa, s.peakTime}, {kExStel, kOverStel, s.stelTime}, {kExPeak, kOverCeiling, s.peakTime}};
        for (const auto& c : compared) {
            const bool over = (s.over & c.flag) != 0;
            overs += over;
            EXPECT_EQ(Red(g, r, c.col), over) << c.col;
            EXPECT_EQ(Red(g, r, c.col + 2), over) << c.col;
            EXPECT_FALSE(Red(g, r, c.col + 1)) << "the limit itself stays plain";
            const CExposureLink* link = page.LinkAt(r, c.col);
            ASSERT_EQ(link != nullptr, over) << c.col;
            if (link) {
                EXPECT_EQ(link->centre, c.centre);
            }
        }
    }
    // Without a value over its limit, the checks above would also pass on a page that never marks
    // anything.
    EXPECT_GT(overs, 0) << "the sample log has a shift over a limit";
}

TEST(ExposurePage, OptionsReachTheResultAndAnUnreadableTableIsNamed)
{
    CSentrova record;
    sim::FillSampleRecord(record, 3000, 0);
    CExposureSettings settings;
    settings.method = TwaMethod::Sampled;
    settings.shiftGapMinutes = 20;
    settings.limits = "/nonexistent/limits.csv";
    const CExposurePage page = BuildExposurePage(record, settings);
    EXPECT_EQ(page.result.method, TwaMethod::Sampled);
    // An unreadable table does not stop the build: the result is still there, and problem holds
    // the reason repeated in the limits line.
    EXPECT_FALSE(page.problem.empty());
    EXPECT_EQ(page.grid.Value(3, 1), "Limits: none (" + page.problem + ")");
    EXPECT_NE(page.grid.Value(4, 1).find("gaps of 20 min"), std::string::npos) << page.grid.Value(4, 1);
    for (const CExposureRow& row : page.rows) {
        const CSensorExposure& s = page.result.shifts[row.shift].sensors[row.sensor];
        EXPECT_FALSE(s.twaLimit || s.stelLimit || s.ceiling) << s.gas;
        EXPECT_EQ(page.grid.Value(row.row, kExTwaLimit), "");
    }
}

} // namespace
} // namespace vidi::views
