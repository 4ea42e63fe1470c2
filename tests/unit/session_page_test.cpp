/*
 * Checks the session report as a grid of texts and styles, and the wording of the raw event bytes
 * behind it. The tests put sessions with hand-made events into a record, let BuildSessionPage or
 * FillSessionGrid lay them out, and compare cells by row and column, both counted from 1. With the
 * header block on top, the first session's header stands in row 9 and its rows follow. WordEvent,
 * WordStatus and InstrumentLifeText are also called directly, for codes that would need many pages
 * to cover.
 */
#include "page_fixtures.h"

#include "views/datalog/session_page.h"
#include "data/event_words.h"
#include "views/datalog/datalog_header.h"
#include "grid/grid_export.h"

#include <tuple>

#include <gtest/gtest.h>

namespace vidi::views {
namespace {

using test::Event;
using test::MakeRecord;

// Made after main() fixed the time zone.
std::time_t Start() { return MakeLocalTime(2026, 11, 2, 7, 0, 0); }

// The events are taken as given: nothing sorts them or checks them against the two times, so a
// test lists them in the order it wants.
CSessionItem Session(std::time_t start, std::time_t end, std::vector<CSessionEvent> events)
{
    CSessionItem s;
    s.startTime = start;
    s.endTime = end;
    s.events = std::move(events);
    return s;
}

// The bytes are mode, battery, volts, hours and info. Volts and hours are in tenths: 41 reads as
// 4.10 and 104 as 10.40.
CSessionEvent PowerOn(std::time_t t) { return Event(t, 0x10, {0, 2, 41, 104, 1}); }
// Covers the odd values of a status row: battery 9 has no name, hours of 255 read as N/A, and info
// 241 reads as Battery Removed.
CSessionEvent PowerOff(std::time_t t) { return Event(t, 0x11, {1, 9, 37, 255, 241}); }

TEST(SessionPage, NoSessionsGivesTheHeaderBlockOnly)
{
    const grid::CGrid g = BuildSessionPage(MakeRecord('U', 0, {{0, "CO"}}));
    EXPECT_EQ(g.RowCount(), 38);
    EXPECT_EQ(g.Value(1, 5), "42");
    EXPECT_EQ(g.Value(2, 6), "09:30 AM");
    EXPECT_EQ(g.Value(4, 5), "Alkaline");
    // With no session to show, the cells below the header block must be empty strings down to the
    // last row.
    for (int r = 8; r <= 38; ++r)
        for (int c = 1; c <= 10; ++c) EXPECT_EQ(g.Value(r, c), "") << r << "," << c;
}

TEST(SessionPage, StatusRowsStandUnderTheSessionHeader)
{
    const std::time_t start = Start();
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {1, "O2", 6}});
    // In the gas reading, 8 selects Peak and the mask 0x01 names the first sensor only, so one
    // value follows: 0x002A, which is 42. O2 is not in the mask and shows dashes.
    r.Sessions().push_back(Session(start, start + 9000,
                                   {PowerOn(start), Event(start + 60, 0x13, {8, 0x01, 0x00, 0x2A}), PowerOff(start + 9000)}));
    r.Sessions().push_back(Session(start + 86400, start + 86400 + 60, {PowerOn(start + 86400)}));
    const grid::CGrid g = BuildSessionPage(r);
    // Durations are in hours with two decimals: 9000 s is 2.50, and 60 s is 0.0167, shown as 0.02.
    const std::vector<std::vector<std::string>> expected = {
        {"", "", "", "", "", "", "", "", ""},
        {"Session:", "11/02/26  07:00 AM  -  11/02/26  09:30 AM", "", "", "", "", "Duration:", "2.50", "Hours"},
        {"Date", "Time", "Status", "Mode", "Battery", "", "Volts", "Hours", "Info"},
        {"11-02-2026", "07:00:00 AM", "On", "Normal", "Alkaline", "", "4.10", "10.40", "Pump"},
        {"11-02-2026", "09:30:00 AM", "Off", "Setup", "Unkown Battery Type", "", "3.70", "N/A", "Battery Removed"},
        {"Gas Readings", "", "", "CO", "O2", "", "", "", ""},
        {"11-02-2026", "07:01:00 AM", "Peak", "42", "---", "", "", "", ""},
        {"", "", "", "", "", "", "", "", ""},
        {"Session:", "11/03/26  07:00 AM  -  11/03/26  07:01 AM", "", "", "", "", "Duration:", "0.02", "Hours"},
        {"Date", "Time", "Status", "Mode", "Battery", "", "Volts", "Hours", "Info"},
        {"11-03-2026", "07:00:00 AM", "On", "Normal", "Alkaline", "", "4.10", "10.40", "Pump"},
        {"", "", "", "", "", "", "", "", ""},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t c = 0; c < 9; ++c)
            EXPECT_EQ(g.Value(8 + int(i), 1 + int(c)), expected[i][c]) << "row " << 8 + i << " col " << c + 1;
    // The battery text spans columns 5 and 6, so asking for the empty cell 6 must give the range
    // that starts at 5.
    EXPECT_EQ(g.CoveringRange(12, 6), (grid::CRange{12, 5, 12, 6}));
    EXPECT_TRUE(g.Style(11, 1).mergeVertically);
    EXPECT_EQ(g.Style(9, 8).textColour, (grid::CColour{0, 0, 160}));
    EXPECT_EQ(g.Style(10, 1).Border(grid::Side::Top), grid::Pen::Solid);
}

TEST(SessionPage, ReportItemsOffLeaveHeaderAndStatusRowsOnly)
{
    const std::time_t start = Start();
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}});
    r.Sessions().push_back(Session(start, start + 60,
                                   {PowerOn(start), Event(start, 0x13, {8, 1, 0, 1}), Event(start, 0x14, {2, 238, 3, 2, 18, 25}),
                                    Event(start, 0x20, {0x53, 1}), Event(start, 0x21, {1, 2, 0, 50}), PowerOff(start + 60)}));
    r.Sessions().push_back(Session(start, start, {}));
    r.Sessions().back().shownInReport = false;
    grid::CGrid g(30, 10);
    // With all three switches off, the gas, atmospheric, bump and alarm events between the two
    // status events must leave no rows, so Off follows On directly in row 12.
    FillSessionGrid(g, r, {false, false, false});
    EXPECT_EQ(g.Value(12, 3), "Off");
    EXPECT_EQ(g.Value(13, 1), "");
    EXPECT_EQ(g.Value(14, 1), "");
    // The 30 rows the grid was made with stay, and filling adds 13. Four of these are the session
    // header, the column headings and the two status rows.
    EXPECT_EQ(g.RowCount(), 30 + 8 + 1 + 2 + 2);
}

TEST(SessionPage, GasReadingColumnsFollowFirmware)
{
    const std::time_t start = Start();
    // Mask 0b00101 with values 11 and 22, installed slots 0, 2 and 4.
    const CSessionEvent reading = Event(start, 0x13, {10, 0x05, 0, 11, 0, 22});
    // The mask has bits 0 and 2 set. Below firmware 3.0 a bit counts installed sensors, so bit 2
    // is the third one, LEL in slot 4. From 3.0 on it is the slot itself, so bit 2 is H2S. The
    // values are packed: 22 is the second value in both cases, and only its column moves.
    for (float firmware : {2.5f, 3.0f}) {
        CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {2, "H2S"}, {4, "LEL"}}, firmware);
        r.Sessions().push_back(Session(start, start, {reading}));
        const grid::CGrid g = BuildSessionPage(r);
        SCOPED_TRACE(firmware);
        EXPECT_EQ(g.Value(11, 4), "CO");
        EXPECT_EQ(g.Value(11, 6), "LEL");
        EXPECT_EQ(g.Value(12, 3), "Average");
        EXPECT_EQ(g.Value(12, 4), "11");
        if (firmware < 3.0f) {
            EXPECT_EQ(g.Value(12, 5), "---");
            EXPECT_EQ(g.Value(12, 6), "22");
        } else {
            EXPECT_EQ(g.Value(12, 5), "22");
            EXPECT_EQ(g.Value(12, 6), "---");
        }
    }
}

TEST(SessionPage, AtmosphericBlockAndEventRows)
{
    const std::time_t start = Start();
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {1, "H2S", 6}});
    // Two-byte values have the high byte first: 0x02EE is 750 and 0x0302 is 770. An alarm's first
    // byte is the sensor number from 1: number 2 is H2S, whose resolution turns 0x0096, or 150,
    // into 15.00, while number 5 has no sensor, so the site and the plain number 256 are shown.
    // The tag's text ends at the byte 0x01, which leaves AB without the C.
    r.Sessions().push_back(Session(start, start, {
        Event(start, 0x14, {0x02, 0xEE, 0x03, 0x02, 18, 25}),
        Event(start, 0x21, {2, 2, 0x00, 0x96}),
        Event(start, 0x21, {5, 1, 0x01, 0x00}),
        Event(start, 0x22, {7, 0, 0, 0x01, 0x02, 'A', 'B', 0x01, 'C'}),
        Event(start, 0x20, {0x50, 4}),
    }));
    const grid::CGrid g = BuildSessionPage(r);
    const std::vector<std::vector<std::string>> expected = {
        {"Atmospheric", "", "", "Min", "Max", "", ""},
        {"11-02-2026", "07:00:00 AM", "Pressure", "750 mm", "770 mm", "", ""},
        {"11-02-2026", "07:00:00 AM", "Temperature", "18 C", "25 C", "", ""},
        {"Events", "", "Type", "Code", "", "Location", "Value"},
        {"11-02-2026", "07:00:00 AM", "Alarm", "Exposure Alarm", "", "H2S", "15.00"},
        {"11-02-2026", "07:00:00 AM", "Alarm", "Exposure Warning", "", "Site: 5", "256"},
        {"11-02-2026", "07:00:00 AM", "Tag", "AB", "", "Id: 7", "258"},
        {"11-02-2026", "07:00:00 AM", "Calibration", "Calibration Zero Fail", "", "", ""},
    };
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t c = 0; c < 7; ++c)
            EXPECT_EQ(g.Value(11 + int(i), 1 + int(c)), expected[i][c]) << "row " << 11 + i << " col " << c + 1;
    // Rows 11 to 13 are the atmospheric block and row 14 the event headings, so row 15 is the
    // first alarm and row 17 the tag.
    EXPECT_TRUE(g.Style(15, 3).italic);
    EXPECT_EQ(g.Style(15, 3).textColour, (grid::CColour{180, 0, 0}));
    EXPECT_EQ(g.Style(17, 4).textColour, (grid::CColour{0, 128, 0}));
}

TEST(SessionWording, EventTable)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {1, "H2S"}});
    struct Case {
        int d0, d1;
        const char* type;
        const char* code;
        const char* location;
    };
    // Depending on the event, the second byte is a sensor number from 1 or a choice of code. For
    // 0x40, 2 gives H2S and 6, with no such sensor, gives the site; for 0x50 it picks the wording
    // and the location stays empty. Unknown types fall back to both bytes in hex.
    const Case cases[] = {
        {0x10, 1, "Pump", "Fault", ""},
        {0x20, 2, "Battery", "Alarm", ""},
        {0x30, 4, "Reset", "PEAK/MIN", ""},
        {0x40, 2, "Sensor", "Sensor Change", "H2S"},
        {0x40, 6, "Sensor", "Sensor Change", "Site: 6"},
        {0x51, 3, "Calibration", "Span Update", "Site: 3"},
        {0x52, 1, "Calibration", "Span Fail", "CO"},
        {0x70, 2, "Sensor", "Under Range", "H2S"},
        {0x71, 6, "Sensor", "Over Range", "Site: 6"},
        {0x50, 4, "Calibration", "Calibration Zero Fail", ""},
        {0x50, 2, "Calibration", "FAS Cancelled", ""},
        {0x50, 3, "Calibration", "Calibration Zero", ""},
        {0x53, 0, "Bump", "Fail", ""},
        {0x53, 1, "Bump", "Pass", ""},
        {0x81, 0x1F, "Error", "0x1f", ""},
        {0x00, 0x00, "0x00", "0x00", ""},
        {0x99, 0x05, "0x99", "0x05", ""},
    };
    for (const Case& c : cases) {
        // The cases hold int so that a failure message prints numbers; a uint8_t would be streamed
        // as a character. The cast narrows them for the call.
        const CEventWords w = WordEvent(r, uint8_t(c.d0), uint8_t(c.d1));
        EXPECT_EQ(w.type, c.type) << c.d0 << "/" << c.d1;
        EXPECT_EQ(w.code, c.code) << c.d0 << "/" << c.d1;
        EXPECT_EQ(w.location, c.location) << c.d0 << "/" << c.d1;
    }
}

TEST(SessionWording, StatusRowsAndLife)
{
    // Code 0x12 reads as Off, just as 0x11 does. Mode 7 and error 77 have no name and are shown by
    // number.
    const uint8_t off[] = {7, 0, 50, 12, 77};
    const CStatusWords w = WordStatus(0x12, off);
    EXPECT_EQ(w.state, "Off");
    EXPECT_EQ(w.mode, "Mode 7");
    EXPECT_EQ(w.volts, "5.00");
    EXPECT_EQ(w.hours, "1.20");
    EXPECT_EQ(w.info, "Error 77");
    const uint8_t on[] = {5, 2, 0, 0, 255};
    EXPECT_EQ(WordStatus(0x10, on).info, "");
    EXPECT_EQ(WordStatus(0x10, on).mode, "Easter");
    EXPECT_EQ(WordStatus(0x10, on).battery, "Alkaline");

    CSentrova r;
    r.lifeValue = 12;
    r.lifeInMonths = true;
    EXPECT_EQ(InstrumentLifeText(r), "Instrument Life: 12 Months");
    r.lifeInMonths = false;
    EXPECT_EQ(InstrumentLifeText(r), "Instrument Life: 12 Days");
    // Exceeding the life adds a plus sign and leaves the unit as it was.
    r.lifeExceeded = true;
    EXPECT_EQ(InstrumentLifeText(r), "Instrument Life: +12 Days");
}

TEST(SessionPage, ClassThreeHeaderShowsInstrumentLife)
{
    const std::time_t start = Start();
    CSentrova r = MakeRecord('3', 0, {{0, "CO"}});
    r.lifeValue = 20;
    r.lifeInMonths = true;
    r.Sessions().push_back(Session(start, start, {}));
    const grid::CGrid g = BuildSessionPage(r);
    EXPECT_EQ(g.Value(9, 1), "Instrument Life: 20 Months");
    // Column 7 holds the Duration label for class 'U'; here it must stay blank beside the life
    // text.
    EXPECT_EQ(g.Value(9, 7), "");
    EXPECT_EQ(g.Value(10, 1), "");
    EXPECT_EQ(g.Style(10, 3).Border(grid::Side::Top), grid::Pen::Solid);
}

} // namespace
} // namespace vidi::views

namespace vidi::views {
namespace {

// The rows of the alarm events carry the events' numbers counted over every session
// (hidden ones too), and stay right when a later status row is inserted above them.
TEST(SessionPage, AlarmRowsCarryTheEventNumbersOfAllSessions)
{
    const std::time_t start = Start();
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {1, "H2S", 6}});
    // This hidden session still uses up numbers 1 and 2. The next one continues with power on as
    // 3, the alarms as 4 and 6, and the calibration event between them as 5.
    r.Sessions().push_back(Session(start - 86400, start - 86000, {PowerOn(start - 86400), PowerOff(start - 86000)}));
    r.Sessions().back().shownInReport = false;
    r.Sessions().push_back(Session(start, start + 600,
                                   {PowerOn(start), Event(start + 60, 0x21, {2, 2, 0x00, 0x96}),
                                    Event(start + 120, 0x20, {0x50, 4}), Event(start + 180, 0x21, {1, 1, 0x00, 0x23}),
                                    PowerOff(start + 600)}));
    std::vector<CSessionEventRow> alarms;
    const grid::CGrid g = BuildSessionPage(r, alarms);
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[0].number, 4);
    EXPECT_EQ(alarms[1].number, 6);
    // Reading the cells back through the reported row proves that the row number fits the finished
    // grid.
    for (const auto& [row, gas, value] : {std::tuple{alarms[0].row, "H2S", "15.00"}, std::tuple{alarms[1].row, "CO", "35"}}) {
        EXPECT_EQ(g.Value(row, 3), "Alarm") << row;
        EXPECT_EQ(g.Value(row, 6), gas) << row;
        EXPECT_EQ(g.Value(row, 7), value) << row;
    }
    // Asking for the alarm rows must not change the page: both overloads export the same text.
    EXPECT_EQ(grid::ExportText(g), grid::ExportText(BuildSessionPage(r)));
}

} // namespace
} // namespace vidi::views
