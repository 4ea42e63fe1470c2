/*
 * These tests check the alarm page and the response factor (RF) table from record to grid and
 * back. A test builds a record, lets BuildAlarmPage lay it out, then looks at cells by row and
 * column, so the row numbers here pin the page layout. Edits are simulated by writing cell text
 * with SetValue, after which ReadAlarmGrid or ReadRFGrid carries the cells into a record. The RF
 * tests also pass the table through a text file and check that refused input leaves the record or
 * grid as it was. NumericEdit is tested on its own and through the page's edit member.
 */
#include "page_fixtures.h"

#include "views/alarm_chart/alarm_grid.h"
#include "views/alarm_chart/rf_grid.h"
#include "grid/numeric_edit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <unistd.h>

namespace vidi::views {
namespace {

using test::MakeRecord;

// Fills the alarm slots in list order from slot 0; slots past the end of the list keep their
// content. The sensor's resolution must be set first because the text is formatted with it: value
// 1 at resolution 6 gives "1.00".
void SetAlarms(CSensorData& s, std::initializer_list<std::tuple<double, int, bool, bool>> alarms)
{
    int i = 0;
    for (const auto& [value, type, enable, latch] : alarms) {
        CAlarmData& a = s.alarms[static_cast<size_t>(i++)];
        a.value = value;
        a.valueText = FormatResolution(value, s.resolution);
        a.typeCode = type;
        a.enable = enable;
        a.latch = latch;
        a.hasData = true;
    }
}

// The numeric limits and the tooltip are checked separately because they can differ: class 4 HCN
// has a low limit of 4.5, but its text at resolution 4 says 4. Gas names come in mixed case ("o2",
// "clo2") and must still find their ranges.
TEST(AlarmGrid, ValueRangesAndTooltips)
{
    struct Case {
        char cls;
        int family;
        const char* gas;
        int resolution;
        double fourth;
        double fullScale;
        double low, high;
        const char* tooltip;
    };
    const Case cases[] = {
        {'3', 0, "o2", 6, 0, 30, 5, 24.5, "Enter a value between 5.0 and 24.5"},
        {'3', 0, "H2S", 4, 0, 100, 5, 75, "Enter a value between 5 and 75"},
        {'3', 0, "CO", 4, 0, 500, 25, 450, "Enter a value between 25 and 450"},
        {'3', 0, "LEL", 6, 0, 100, 0, 100, "Enter a value between 0.00 and 100.00"},
        {'4', 0, "CO+", 4, 0, 500, 20, 1450, "Enter a value between 20 and 1450"},
        {'4', 0, "O2+", 6, 0, 30, 5, 24.5, "Enter a value between 5 and 24"},
        {'4', 0, "clo2", 7, 0, 1, 0.1, 0.75, "Enter a value between 0 and 1"},
        {'4', 0, "HCN", 4, 0, 50, 4.5, 20, "Enter a value between 4 and 20"},
        {'4', 0, "XYZ", 4, 300, 500, 0, 300, "Enter a value between 1 and 1999"},
        {'U', 0, "CO", 4, 0, 500, 0, 500, "Enter a value between 0 and 500"},
        {'U', 0, "H2S", 6, 150, 100, 0, 150, "Enter a value between 0.00 and 150.00"},
        {'D', 3, "CO", 4, 300, 500, 0, 60, "Enter a value between 0 and 60"},
        {'D', 1, "CO", 4, 300, 500, 0, 300, "Enter a value between 0 and 300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " " + c.gas);
        CSentrova r = MakeRecord(c.cls, c.family, {{0, c.gas, c.resolution, c.fullScale}});
        // The fourth alarm can set the upper limit. For class U, a fourth value of 150 gives a
        // high of 150 although full scale is 100, while a fourth value of 0 leaves the full scale
        // of 500.
        SetAlarms(r.sensors[0], {{1, 1, true, false}, {2, 2, true, false}, {3, 3, true, false}, {c.fourth, 4, true, false}});
        const settings::CAlarmRange range = settings::AlarmValueRange(r, 0, settings::AlarmBufferOf(r), false);
        EXPECT_DOUBLE_EQ(range.low, c.low);
        EXPECT_DOUBLE_EQ(range.high, c.high);
        EXPECT_EQ(range.tooltip, c.tooltip);
        const CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
        // Row 5, column 4 is the value cell of the first sensor's second alarm. The page must show
        // the same tooltip that the range function returned.
        EXPECT_EQ(page.grid.Style(5, 4).tooltip, c.tooltip);
        EXPECT_EQ(page.grid.Style(5, 4).control, grid::Control::NumericEdit);
    }
}

TEST(AlarmGrid, DuvanePageUsesPlainRangesAndTheFifthSensorLimit)
{
    CSentrova r = MakeRecord('D', 4, {{0, "CO", 4, 500}, {1, "H2S", 4, 100}, {4, "VOC", 4, 2000}});
    const settings::CAlarmBuffer buffer = settings::AlarmBufferOf(r);
    // With the last argument true, the limit depends on the slot as well as the sensor: slot 4
    // stops at 1500 although its full scale is 2000, and slot 1 goes up to its full scale of 100.
    EXPECT_DOUBLE_EQ(settings::AlarmValueRange(r, 0, buffer, true).high, 60);
    EXPECT_DOUBLE_EQ(settings::AlarmValueRange(r, 1, buffer, true).high, 100);
    EXPECT_DOUBLE_EQ(settings::AlarmValueRange(r, 4, buffer, true).high, 1500);
    const CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
    EXPECT_TRUE(page.withRF);
    EXPECT_EQ(page.grid.Value(25, 3), "Update Instrument");
    // A sensor block takes four rows from row 4, so the third block starts at 4 + 2 * 4 = 12.
    EXPECT_EQ(page.grid.Value(12, 3), "VOC"); // third block: no rows for slots 2 and 3
    EXPECT_EQ(page.grid.Value(30, 3), "Revison:");
    EXPECT_EQ(page.grid.Value(37, 7), "Read RFs from Instrument");
}

// In a block, column 5 is the type, column 7 the enable box and column 8 the latch. Row 4 is the
// first alarm and row 7 the fourth, which has rules of its own: for class U with expert access,
// its type can be edited in family 3 but not in family 0.
TEST(AlarmGrid, BlocksAccessAndClassRules)
{
    struct Case {
        char cls;
        int family;
        int access;
        bool typeEnabled, fourthTypeEnabled, enableBox, fourthLatch;
        const char* typeTip;
    };
    const Case cases[] = {
        {'U', 0, kAccessExpert, true, false, true, true, "Select type from list"},
        {'U', 3, kAccessExpert, true, true, true, true, "Select type from list"},
        {'U', 0, 0x01, false, false, false, false, ""},
        {'U', 1, 0x01, false, false, false, true, ""},
        {'D', 3, kAccessExpert, false, false, false, false, ""},
        {'3', 0, kAccessExpert, false, false, false, false, "Select type from list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " family " + std::to_string(c.family) + " access " + std::to_string(c.access));
        // The second sensor sits in slot 2, leaving slot 1 empty, so finding it at row 8 proves
        // that blocks follow the sensors present and not the slot numbers.
        CSentrova r = MakeRecord(c.cls, c.family, {{0, "CO"}, {2, "H2S"}});
        const grid::CGrid g = BuildAlarmPage(r, c.access).grid;
        EXPECT_EQ(g.Style(4, 5).enabled, c.typeEnabled);
        EXPECT_EQ(g.Style(7, 5).enabled, c.fourthTypeEnabled);
        EXPECT_EQ(g.Style(4, 7).enabled, c.enableBox);
        EXPECT_EQ(g.Style(7, 8).enabled, c.fourthLatch);
        EXPECT_EQ(g.Style(4, 5).tooltip, c.typeTip);
        EXPECT_EQ(g.Style(4, 5).control, grid::Control::Combo);
        EXPECT_EQ(g.Value(4, 2), "1");
        EXPECT_EQ(g.Value(7, 2), "4");
        // A class 3 page shows just the first sensor, so row 8 has no gas name even though the
        // record holds a second one. The line above row 8 is expected in both cases.
        const bool single = c.cls == '3';
        EXPECT_EQ(g.Value(8, 3), single ? "" : "H2S");
        EXPECT_EQ(g.Style(8, 2).Border(grid::Side::Top), grid::Pen::Solid);
    }
}

TEST(AlarmGrid, OxygenTypeMappingRoundTrips)
{
    CSentrova r = MakeRecord('U', 0, {{0, "o2", 6, 30}});
    SetAlarms(r.sensors[0], {{19.5, 6, true, false}, {23.5, 1, true, true}, {18, 5, false, false}, {0, 0, false, false}});
    CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
    // The cell holds an index into the choice list, not the type code: code 6 is shown as 4
    // (Deficiency Alarm) and code 5 as 3 (Deficiency Warning). Reading the grid must turn these
    // back into 6 and 5.
    EXPECT_EQ(page.grid.Value(4, 5), "4");
    EXPECT_EQ(page.grid.Value(6, 5), "3");
    EXPECT_EQ(page.grid.Style(4, 5).choices, "None\nExposure Warning\nExposure Alarm\nDeficiency Warning\nDeficiency Alarm");
    page.grid.SetValue(5, 4, "24.37");
    page.grid.SetValue(5, 7, "0");
    ReadAlarmGrid(page, r);
    const CAlarmData& a0 = r.sensors[0].alarms[0];
    EXPECT_EQ(a0.typeCode, 6);
    EXPECT_EQ(a0.typeName, "Deficiency Alarm");
    const CAlarmData& a1 = r.sensors[0].alarms[1];
    EXPECT_EQ(a1.valueText, "24.37");
    // The typed number passes through a float, so the stored double is the widened 24.37f, which
    // differs from the double 24.37. Comparing with the plain literal would fail.
    EXPECT_EQ(a1.value, static_cast<double>(24.37f));
    EXPECT_NE(a1.value, 24.37);
    EXPECT_FALSE(a1.enable);
    EXPECT_TRUE(a1.latch);
    EXPECT_EQ(r.sensors[0].alarms[2].typeCode, 5);
    // For oxygen, codes 3 and 4 do not survive the round trip: they come back as 1 and 2. The
    // other codes from 0 to 6 return unchanged.
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(settings::TypeCodeOf(settings::TypeIndexOf(i, true), true), i == 3 || i == 4 ? i - 2 : i);
}

TEST(AlarmGrid, ClassFourOxygenOutputsAndFailedUpdate)
{
    CSentrova r = MakeRecord('4', 0, {{0, "O2", 6, 30}});
    SetAlarms(r.sensors[0], {{19.5, 5, true, false}, {23.5, 2, true, true}, {1, 3, true, false}, {2, 4, true, false}});
    r.hornOn = false;
    // The backup has to be taken before the grid is read, because that read blanks the third and
    // fourth alarms.
    const CAlarmBackup backup = BackupAlarms(r);
    CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
    // Class 4 oxygen uses two alarms, so the value cell of the third is blank and that of the
    // fourth is disabled, whatever the record holds. With one sensor, the outputs follow its block
    // in row 8, where column 6 is the horn.
    EXPECT_EQ(page.grid.Value(6, 4), "");
    EXPECT_FALSE(page.grid.Style(7, 4).enabled);
    EXPECT_EQ(page.grid.Value(8, 3), "Vibrator On");
    EXPECT_EQ(page.grid.Value(8, 6), "0");
    EXPECT_EQ(page.grid.Value(8, 8), "1");
    EXPECT_TRUE(page.grid.Style(8, 6).enabled);
    EXPECT_FALSE(BuildAlarmPage(r, 0x01).grid.Style(8, 6).enabled);
    page.grid.SetValue(8, 6, "1");
    ReadAlarmGrid(page, r);
    // Reading takes the blank cells literally: the text becomes empty and the value 0. That is
    // what RestoreAlarms must undo when an update fails.
    EXPECT_EQ(r.sensors[0].alarms[2].valueText, "");
    EXPECT_EQ(r.sensors[0].alarms[3].value, 0.0);
    EXPECT_TRUE(r.hornOn);
    RestoreAlarms(r, backup);
    EXPECT_EQ(r.sensors[0].alarms[2].valueText, "1.00");
    EXPECT_TRUE(r.hornOn); // the outputs keep what the grid said
}

TEST(NumericEdit, TypingValidationAndRounding)
{
    CNumericEdit edit;
    edit.SetFirstRow(4);
    // The arguments are row, low, high and resolution; the resolution decides both the rounding of
    // the input and the decimals in the message.
    edit.SetRowRange(4, 0, 100, 5);
    edit.SetRowRange(5, 0, 40, 8);
    edit.SetRowRange(6, 0, 500, 4);
    struct Case {
        int row;
        const char* text;
        bool accepted;
        const char* result;
    };
    // The last column is the corrected text on success and the message on refusal. At resolution 4
    // the fraction is cut, so 35.9 becomes 35. The 0.29 case guards against binary error: 0.29 *
    // 100 is slightly below 29 in a double, and plain truncation would give 0.28. Empty text is
    // accepted and stays empty.
    const Case cases[] = {
        {4, "12.7", true, "12.50"},
        {4, "150", false, "Enter a value between 0.00 and 100.00"},
        {4, "", true, ""},
        {5, "1.23", true, "1.23"},
        {5, "0.29", true, "0.29"},
        {5, "41", false, "Enter a value between 0.00 and 40.00"},
        {6, "35.9", true, "35"},
        {6, "600", false, "Enter a value between 0 and 500"},
    };
    for (const Case& c : cases) {
        const CNumericEdit::CResult r = edit.Validate(c.row, c.text);
        EXPECT_EQ(r.accepted, c.accepted) << c.text;
        EXPECT_EQ(c.accepted ? r.text : r.message, c.result) << c.text;
    }
    EXPECT_TRUE(CNumericEdit::AcceptsTyping("12.5"));
    // Empty text must pass the typing check, or a user could not clear the cell before entering a
    // new number.
    EXPECT_TRUE(CNumericEdit::AcceptsTyping(""));
    EXPECT_FALSE(CNumericEdit::AcceptsTyping("1.2.3"));
    EXPECT_FALSE(CNumericEdit::AcceptsTyping("-1"));
    EXPECT_FALSE(CNumericEdit::AcceptsTyping("1e3"));
}

// Builds a loaded table whose factory entries come first and whose user entries follow, with
// totalCount covering both. The sum of the two counts must fit the entries array.
CSentrova RFRecord(int defaults, int users)
{
    CSentrova r = MakeRecord('D', 4, {{0, "VOC", 4, 2000}});
    r.rf.loaded = true;
    r.rf.revision = 3;
    r.rf.defaultCount = defaults;
    r.rf.totalCount = defaults + users;
    for (int i = 0; i < defaults + users; ++i) {
        CRFDataSingle& e = r.rf.entries[static_cast<size_t>(i)];
        e.gasTag = Format("GAS%d", i);
        for (size_t lamp = 0; lamp < 3; ++lamp) {
            // Steps of 0.25 are exact in binary and in two decimals, so value and text agree. Each
            // factor also tells where it came from: 3.25 is entry 3, lamp 1.
            e.factors[lamp] = i + 0.25 * double(lamp);
            e.factorTexts[lamp] = Format("%0#.2f", e.factors[lamp]);
        }
    }
    return r;
}

TEST(RFGrid, RowsRunFromTheLastEntry)
{
    CAlarmPage page = BuildAlarmPage(RFRecord(3, 2), kAccessExpert);
    const grid::CGrid& g = page.grid;
    EXPECT_EQ(g.Value(30, 4), "3");
    EXPECT_EQ(g.Value(30, 6), "3");
    EXPECT_EQ(g.Value(30, 8), "2");
    // Both blocks run backwards. With 3 factory and 2 user entries, user entry i is in row 38 + (4
    // - i), so GAS4 is in row 38, and factory entry i is in row 51 + (2 - i), so GAS0 is in row
    // 53.
    const std::pair<int, const char*> rows[] = {{38, "GAS4"}, {39, "GAS3"}, {40, ""}, {51, "GAS2"}, {52, "GAS1"}, {53, "GAS0"}, {54, ""}};
    for (const auto& [row, tag] : rows) EXPECT_EQ(g.Value(row, 2), tag) << row;
    EXPECT_EQ(g.Value(39, 4), "3.25");
    EXPECT_EQ(g.Style(38, 2).tooltip, "Enter an 8 character name");
    EXPECT_EQ(g.Style(38, 3).tooltip, "Enter a value between 0.00 and 40.00");
    EXPECT_TRUE(g.Style(51, 3).bold);
    EXPECT_FALSE(g.Style(51, 3).enabled);
    EXPECT_EQ(page.edit.Validate(39, "1.23").text, "1.23");
    EXPECT_FALSE(page.edit.Validate(39, "41").accepted);

    // Before the table is read, each block says so (the counts of row 30 are known); the
    // note is no part of the table's file.
    CSentrova notLoaded = RFRecord(3, 2);
    notLoaded.rf.loaded = false;
    const CAlarmPage unread = BuildAlarmPage(notLoaded, kAccessExpert);
    EXPECT_EQ(unread.grid.Value(38, 2), "not read yet");
    EXPECT_EQ(unread.grid.Value(51, 2), "not read yet");
    EXPECT_TRUE(unread.grid.Style(38, 2).italic);
    EXPECT_EQ(RFFileText(unread.grid).find("not read yet"), std::string::npos);
    // The grid passed here is the filled one, so the refusal comes from the record's loaded flag
    // and not from missing cells.
    EXPECT_FALSE(ReadRFGrid(g, notLoaded));
}

TEST(RFGrid, UpdateReadsCountsAndEntriesFromTheGrid)
{
    CSentrova r = RFRecord(3, 2);
    CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
    // The new total is 3 + 3 = 6, so row 38 now means entry 5 and row 40 means entry 3. NEWGAS
    // therefore lands directly after the factory entries, and GAS4 moves from entry 4 to entry 5.
    page.grid.SetValue(30, 8, "3"); // one more user entry, typed into row 40
    page.grid.SetValue(40, 2, "NEWGAS");
    page.grid.SetValue(40, 3, "1.23");
    // Row 51 is a factory row, disabled for typing, but SetValue still writes it and the read
    // takes it over: entry 2, lamp 2.
    page.grid.SetValue(51, 5, "7.77");
    ASSERT_TRUE(ReadRFGrid(page.grid, r));
    EXPECT_EQ(r.rf.totalCount, 6);
    EXPECT_EQ(r.rf.entries[3].gasTag, "NEWGAS");
    EXPECT_EQ(r.rf.entries[3].factors[0], double(1.23f));
    EXPECT_EQ(r.rf.entries[5].gasTag, "GAS4");
    EXPECT_EQ(r.rf.entries[2].factorTexts[2], "7.77");

    // A user count that is refused must leave the record alone, so the total stays at 6 from the
    // read before.
    page.grid.SetValue(30, 8, "250");
    EXPECT_FALSE(ReadRFGrid(page.grid, r));
    EXPECT_EQ(r.rf.totalCount, 6);
}

TEST(RFGrid, ManyUserEntriesMoveTheFactoryBlockDown)
{
    CSentrova r = RFRecord(2, 15);
    CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
    // Two heading rows stand between the blocks. Eleven user entries fill rows 38 to 48 and leave
    // rows 49 and 50, so the factory block can stay at 51; fifteen reach row 52 and push it to 55.
    EXPECT_EQ(RFFactoryFirstRow(11), 51);
    EXPECT_EQ(RFFactoryFirstRow(15), 55);
    EXPECT_EQ(page.grid.Value(52, 2), "GAS2"); // the last user entry
    EXPECT_EQ(page.grid.Value(53, 1), "Factory");
    EXPECT_EQ(page.grid.Value(53, 3), "9.8 Bulb RF");
    EXPECT_EQ(page.grid.Value(54, 1), "Defaults");
    // Row 49 now belongs to a user entry, so no heading may remain there.
    EXPECT_EQ(page.grid.Value(49, 1), "");
    EXPECT_EQ(page.grid.Value(55, 2), "GAS1");
    EXPECT_EQ(page.grid.Value(56, 2), "GAS0");
    CSentrova copy = r;
    ASSERT_TRUE(ReadRFGrid(page.grid, copy));
    for (int i = 0; i < 17; ++i) EXPECT_EQ(copy.rf.entries[size_t(i)].gasTag, r.rf.entries[size_t(i)].gasTag);
}

TEST(RFGrid, FileRoundTripLeavesTheGridUnchanged)
{
    CAlarmPage page = BuildAlarmPage(RFRecord(3, 2), kAccessExpert);
    // Tabs separate the columns in the file, so a tag containing one must not spill into the next
    // cell; the cell by cell comparison below would show it.
    page.grid.SetValue(39, 2, "A\tB");
    const std::string path = "/tmp/vidi-rf-" + std::to_string(::getpid()) + ".txt";
    ASSERT_TRUE(WriteRFFile(page.grid, path));
    const std::string text = RFFileText(page.grid);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Response\tFactors\tRevison:\t3\tDefault:\t3\tUser:\t2");
    // One line end for each grid row from 30 to 151 makes 122.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 122);
    // Only the table: the buttons' captions stay out of the file...
    for (const char* caption : {"Read RFs from Instrument", "Read RFs from File", "Write RFs to File", "Update RFs to Instrument"})
        EXPECT_EQ(text.find(caption), std::string::npos) << caption;

    // The target starts with no entries, so matching cells must have come from the file.
    CAlarmPage other = BuildAlarmPage(RFRecord(0, 0), kAccessExpert);
    ASSERT_TRUE(ReadRFFile(other.grid, path));
    std::remove(path.c_str());
    for (int row = 30; row <= 151; ++row)
        for (int c = 1; c <= 8; ++c) EXPECT_EQ(other.grid.Value(row, c), page.grid.Value(row, c)) << row << "," << c;
    // ...and a file that has something in their places (an older file) leaves them as they are.
    PasteRFText(other.grid, "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\t\t\t\t\t\tCAPTION\t\r\n");
    // The pasted text starts at row 30. Seven empty lines lead to row 37 and six tabs to column 7,
    // the cell of this button caption.
    EXPECT_EQ(other.grid.Value(37, 7), "Read RFs from Instrument");
    EXPECT_FALSE(ReadRFFile(other.grid, "/nonexistent-folder/rf.txt"));
    EXPECT_FALSE(WriteRFFile(page.grid, "/nonexistent-folder/rf.txt"));
}

// Only regular files of a sane size are read: nothing waits, grows or lands in the grid.
TEST(RFGrid, FilesThatAreNotRFFilesAreRefusedBeforeReading)
{
    const std::string dir = "/tmp/vidi-rf-hostile-" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that did not
    // check the file type first would hang this test.
    ASSERT_EQ(::mkfifo((dir + "/fifo.txt").c_str(), 0600), 0);
    const int fd = ::open((dir + "/big.txt").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    // Extending the file this way gives it a size of 1 GiB without writing that much data.
    ASSERT_EQ(::ftruncate(fd, 1LL << 30), 0);
    ::close(fd);
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir, "folder"}, {dir + "/fifo.txt", "FIFO"}, {dir + "/big.txt", "too large"}, {"/dev/zero", "device"}};
    for (const auto& c : cases) {
        CAlarmPage page = BuildAlarmPage(RFRecord(3, 2), kAccessExpert);
        // The table's text is kept so that a refusal can be shown to have changed nothing in it.
        const std::string before = RFFileText(page.grid);
        std::string reason;
        EXPECT_FALSE(ReadRFFile(page.grid, c.path, &reason)) << c.path;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.path << ": " << reason;
        EXPECT_EQ(RFFileText(page.grid), before) << c.path;
    }
    // The files go first, since rmdir removes only an empty folder.
    std::remove((dir + "/fifo.txt").c_str());
    std::remove((dir + "/big.txt").c_str());
    ::rmdir(dir.c_str());
}

} // namespace
} // namespace vidi::views
