/*
 * Checks the grid that BuildPeriodicPage lays out from a record and its periodic log. Records come
 * from MakeRecord, AddPeriodic decodes raw frames into the log, and the tests read cells, merged
 * ranges and styles by row and column, both counted from 1. The instrument header fills the top
 * rows, sensor headings stand in rows 10 and 11, and entries start at row 12.
 */
#include "page_fixtures.h"

#include "grid/grid_export.h"
#include "views/datalog/periodic_page.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vidi::views {
namespace {

using test::AddPeriodic;
using test::MakeRecord;
using test::PeriodicHeader;

TEST(PeriodicPage, SensorColumnPairsByClassAndFamily)
{
    struct Case {
        char cls;
        int family;
        std::vector<std::string> headings; // row 10, columns 3, 5, 7, ...
        std::vector<std::string> subs;     // row 11 from column 3
    };
    // Every record below has all five slots installed, so differences in the headings come from
    // class and family alone: 'D' shows five pairs for family 4 but four for family 1, and '3' and
    // '4' show one. The builder accepts class '3' although the page registry does not serve it
    // this page.
    const Case cases[] = {
        {'D', 4, {"CO", "O2", "H2S", "LEL", "VOC"}, {"Avg", "Peak", "Min", "Max", "Avg", "Peak", "Avg", "Peak", "Avg", "Peak"}},
        {'D', 1, {"CO", "O2", "H2S", "LEL"}, {"Avg", "Peak", "Min", "Max", "Avg", "Peak", "Avg", "Peak"}},
        {'U', 0, {"CO", "O2", "H2S", "LEL", "VOC"}, {"Avg", "Peak", "Min", "Max", "Avg", "Peak", "Avg", "Peak", "Avg", "Peak"}},
        {'3', 0, {"CO"}, {"Avg", "Peak"}},
        {'4', 0, {"CO"}, {"Avg", "Peak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " family " + std::to_string(c.family));
        CSentrova r = MakeRecord(c.cls, c.family, {{0, "CO"}, {1, "O2"}, {2, "H2S"}, {3, "LEL"}, {4, "VOC"}});
        const grid::CGrid g = BuildPeriodicPage(r);
        for (size_t i = 0; i < c.headings.size(); ++i) {
            EXPECT_EQ(g.Value(10, 3 + 2 * int(i)), c.headings[i]);
            // Each gas name is merged over its two reading columns: the pair at index 2 covers
            // columns 7 and 8.
            EXPECT_EQ(g.CoveringRange(10, 4 + 2 * int(i)), (grid::CRange{10, 3 + 2 * int(i), 10, 4 + 2 * int(i)}));
        }
        // The column after the last pair must stay empty, which catches a sensor too many.
        EXPECT_EQ(g.Value(10, 3 + 2 * int(c.headings.size())), "");
        for (size_t i = 0; i < c.subs.size(); ++i) EXPECT_EQ(g.Value(11, 3 + int(i)), c.subs[i]) << i;
        EXPECT_EQ(g.Value(11, 1), "Date");
        EXPECT_EQ(g.Value(11, 2), "Time");
    }
}

TEST(PeriodicPage, OxygenPairFollowsSlotOneExceptForClassFour)
{
    // Class 'U' with O2 in slot 2: slot 1 (whatever it is) gets Min/Max.
    CSentrova u = MakeRecord('U', 0, {{0, "CO"}, {1, "H2S"}, {2, "O2"}});
    grid::CGrid g = BuildPeriodicPage(u);
    // Column 5 belongs to slot 1, here H2S, so it gets Min, while the real O2 in slot 2 gets Avg
    // at column 7.
    EXPECT_EQ(g.Value(11, 5), "Min");
    EXPECT_EQ(g.Value(11, 7), "Avg");
    // Class '4' follows the name, in any case.
    CSentrova four = MakeRecord('4', 0, {{0, "o2"}});
    g = BuildPeriodicPage(four);
    EXPECT_EQ(g.Value(11, 3), "Min");
    EXPECT_EQ(g.Value(11, 4), "Max");
}

TEST(PeriodicPage, HeaderByClass)
{
    CSentrova d = MakeRecord('D', 1, {{0, "CO"}});
    grid::CGrid g = BuildPeriodicPage(d);
    EXPECT_EQ(g.Value(1, 1), "#BMP(\"ORDASKTITLE2\")");
    // Asking for a cell inside the merge returns the whole block, given as top, left, bottom and
    // right.
    EXPECT_EQ(g.CoveringRange(3, 2), (grid::CRange{1, 1, 3, 2}));
    EXPECT_EQ(g.Value(1, 6), "42");
    EXPECT_EQ(g.Value(2, 6), "12-01-2026");
    EXPECT_EQ(g.Value(2, 8), "09:30 AM");
    EXPECT_EQ(g.Value(3, 6), "UNIT 7");
    EXPECT_EQ(g.Value(4, 1), "Test Model");
    EXPECT_EQ(g.Value(4, 3), "Model Number:");
    EXPECT_EQ(g.Value(4, 6), "TM-1");
    EXPECT_EQ(g.Value(5, 1), "Personal Alarm");
    EXPECT_EQ(g.Value(6, 3), "Serial Number:");
    EXPECT_EQ(g.Value(6, 6), "00012345");
    EXPECT_EQ(g.Value(7, 3), "");

    CSentrova u = MakeRecord('U', 0, {{0, "CO"}});
    g = BuildPeriodicPage(u);
    // This class shows a fixed title instead of the record's model name, and its serial number and
    // model code take other rows than for class 'D'.
    EXPECT_EQ(g.Value(4, 1), "Marovent Sentrova");
    EXPECT_EQ(g.Value(4, 3), "Battery Type:");
    EXPECT_EQ(g.Value(4, 6), "Alkaline");
    EXPECT_EQ(g.Value(5, 6), "00012345");
    EXPECT_EQ(g.Value(6, 6), "TM-1");
    EXPECT_EQ(g.Value(7, 6), "3.50");
    EXPECT_EQ(g.Value(7, 3), "Firmware Version:");
}

TEST(PeriodicPage, EmptyLogKeepsTheLayoutRows)
{
    const grid::CGrid g = BuildPeriodicPage(MakeRecord('U', 0, {{0, "CO"}}));
    // With no entries the page still has its minimum of 30 rows.
    EXPECT_EQ(g.RowCount(), 30);
    EXPECT_EQ(g.Value(12, 1), "");
}

TEST(PeriodicPage, ReadingsAtmosphericRowsAndNA)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {2, "H2S", 6}});
    // The second byte of a reading frame has one bit per slot, and values follow only for the bits
    // set. 0x05 means slots 0 and 2, so 0x0010 is CO and 0x0005 is H2S, with nothing in between
    // for slot 1.
    AddPeriodic(r, {PeriodicHeader(),
                    {9, 0x02, 0xF8, 0xFB},                // 760 mm, -5 C; presence follows
                    {4, 0x01, 0x00, 0x20},                // peak: CO 32, H2S not present
                    {7, 0x05, 0x00, 0x10, 0x00, 0x05}}); // average: CO 16, H2S 5 x 0.1
    // Four frames make two entries: the header adds none, and the peak and average frames share
    // one.
    ASSERT_EQ(r.pdl.Items().size(), 2u);
    grid::CGrid g = BuildPeriodicPage(r);
    EXPECT_EQ(g.RowCount(), 30);
    EXPECT_EQ(g.Value(12, 1), "11-02-2026");
    EXPECT_EQ(g.Value(12, 2), "07:00:00 AM");
    EXPECT_EQ(g.Value(12, 3), "Atmospheric Reading: Pressure: 760 mm: Temperature: -5 C");
    EXPECT_TRUE(g.Style(12, 3).italic);
    EXPECT_EQ(g.Style(12, 3).textColour, (grid::CColour{0, 128, 0}));
    EXPECT_EQ(g.Style(12, 3).hAlign, grid::HAlign::Right);
    EXPECT_EQ(g.Style(12, 6).Border(grid::Side::Right), grid::Pen::Dotted); // (r, 2 + 2n), n = 2
    // The reading falls one 60 s interval after the atmospheric entry, which carries the header's
    // own time.
    EXPECT_EQ(g.Value(13, 2), "07:01:00 AM");
    EXPECT_EQ(g.Value(13, 3), "16");
    EXPECT_EQ(g.Value(13, 4), "32");
    EXPECT_EQ(g.Value(13, 5), "0.50");
    // H2S had no peak in the frame, so the cell says NA rather than 0.
    EXPECT_EQ(g.Value(13, 6), "NA");

    // Option off: atmospheric entries leave no row; the readings move up.
    r.displayAtmospheric = false;
    g = BuildPeriodicPage(r);
    EXPECT_EQ(g.Value(12, 3), "16");
    EXPECT_EQ(g.Value(13, 1), "");

    // Classes 'D', '3', '4' show the temperature only.
    for (char cls : {'D', '3', '4'}) {
        CSentrova c = MakeRecord(cls, 0, {{0, "CO"}});
        AddPeriodic(c, {PeriodicHeader(), {9, 0x02, 0xF8, 0x12}});
        EXPECT_EQ(BuildPeriodicPage(c).Value(12, 3), "Temperature: 18 C") << cls;
    }
}

TEST(PeriodicPage, RowCountGrowsToEntriesPlusTwelve)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}});
    AddPeriodic(r, {PeriodicHeader(), {9, 0x02, 0xF8, 0x12}});
    // With no average frames between them, these peaks do not merge: 24 of them plus the
    // atmospheric entry make 25.
    for (int i = 0; i < 24; ++i) AddPeriodic(r, {{4, 0x01, 0x00, i}});
    ASSERT_EQ(r.pdl.Items().size(), 25u);
    const grid::CGrid g = BuildPeriodicPage(r);
    // 25 entries plus 12 give 37 rows, above the minimum of 30. Entries fill rows 12 to 36, so the
    // last peak, 23, is in row 36.
    EXPECT_EQ(g.RowCount(), 37);
    EXPECT_EQ(g.ColCount(), 13);
    EXPECT_EQ(g.Value(36, 4), "23");
    // Export: every row and column, CR LF after each row.
    const std::string text = grid::ExportText(g);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 37);
    // Thirteen columns need 12 tabs, and the merged title leaves its covered cell empty: 2 tabs
    // lead to column 3, 3 more to column 6 and 7 to the end.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "#BMP(\"ORDASKTITLE2\")\t\tID:\t\t\t42\t\t\t\t\t\t\t");
}

TEST(PeriodicPage, UninstalledSlotTakesNoColumns)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}, {3, "LEL"}});
    const grid::CGrid g = BuildPeriodicPage(r);
    EXPECT_EQ(g.Value(10, 3), "CO");
    EXPECT_EQ(g.Value(10, 5), "LEL");
    // Min and Max go with slot 1, not with the second pair on the page, so LEL from slot 3 keeps
    // Avg here.
    EXPECT_EQ(g.Value(11, 5), "Avg");
}

} // namespace
} // namespace vidi::views
