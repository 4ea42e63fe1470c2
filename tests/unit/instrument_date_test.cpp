/*
 * Checks the instrument's two date forms, a packed date and a count of minutes back from now,
 * along with the date type and the number formatting the texts depend on. DecodeInstrumentDate
 * takes both forms through one argument, and PackedDateArg marks the packed one. Times are local,
 * so the expected texts are wall-clock times.
 */
#include "data/clock.h"
#include "data/instrument_date.h"
#include "data/ole_date_time.h"
#include "data/format.h"

#include <clocale>

#include "test_support.h"

#include <gtest/gtest.h>

using namespace vidi;
using vidi::test::Local;

TEST(InstrumentDate, PackedDates)
{
    struct Case {
        uint16_t packed;
        bool ok;
        const char* text;
    };
    // The day sits in bits 11 to 15, the month in bits 7 to 10 and the year since 1995 in the low
    // seven.
    const Case cases[] = {
        {0x4B89, true, "07-09-2004"},  // day 9, month 7, 1995 + 9
        {0x3E4A, false, nullptr},      // year offset 74 is above 42
        {0x0089, false, nullptr},      // day 0
        {uint16_t((1 << 11) | (13 << 7) | 9), false, nullptr}, // month 13
        {EncodePackedDate(2037, 12, 31), true, "12-31-2037"},  // largest year offset, 42
        {EncodePackedDate(2004, 4, 31), true, "05-01-2004"},   // 31 April rolls into May
    };
    for (const Case& c : cases) {
        // Recognisable start values show that a refused date leaves both outputs unwritten.
        std::time_t t = 12345;
        std::string text = "untouched";
        EXPECT_EQ(DecodeInstrumentDate(PackedDateArg(c.packed >> 8, c.packed & 0xFF), &t, &text), c.ok) << c.packed;
        if (c.ok) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(FormatTime(t, "%H:%M:%S"), "00:00:00");
        } else {
            EXPECT_EQ(t, 12345);
            EXPECT_EQ(text, "untouched");
        }
    }
}

TEST(InstrumentDate, MinutesAgoCountsBackFromTheClock)
{
    // The clock works just by being in scope. 90 minutes before 10:45:27 is 09:15:27, and the
    // seconds are dropped.
    CFixedClock clock(MakeLocalTime(2026, 12, 13, 10, 45, 27));
    std::time_t t = 0;
    ASSERT_TRUE(DecodeInstrumentDate(90, &t, nullptr));
    EXPECT_EQ(Local(t), "2026-12-13 09:15:00");
    ASSERT_TRUE(DecodeInstrumentDate(0x3C, &t, nullptr));
    EXPECT_EQ(Local(t), "2026-12-13 09:45:00");
}

TEST(InstrumentDate, SetClockPayloadDate)
{
    // 13 December 2026: day 13, month 12, year offset 31.
    EXPECT_EQ(EncodePackedDate(2026, 12, 13), 0x6E1F);
}

TEST(OleDateTime, RoundTripsLocalWallClock)
{
    const COleDateTime t = COleDateTime::FromParts(2004, 3, 7, 16, 5, 9);
    EXPECT_EQ(t.Format("%m-%d-%Y %I:%M %p"), "03-07-2004 04:05 PM");
    EXPECT_DOUBLE_EQ(COleDateTime::FromParts(1899, 12, 30, 0, 0, 0).Value(), 0.0);
    // Values count days from 30 December 1899, with the time of day as the fraction.
    EXPECT_DOUBLE_EQ(COleDateTime::FromParts(1900, 1, 1, 12, 0, 0).Value(), 2.5);
    EXPECT_EQ(COleDateTime::FromTime(t.ToTime()).Value(), t.Value());
    EXPECT_EQ(COleDateTime(1e300, 0).Format("%Y"), "");  // out of range: no text, no crash
    EXPECT_EQ(COleDateTime(0.0, 1).Format("%Y"), "");    // invalid status
}

TEST(Formatting, IgnoresTheUserLocale)
{
    // The desktop toolkit switches the C library to the user's locale; values and times
    // must still read as the instrument's texts do.
    const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"};
    const char* chosen = nullptr;
    // setlocale returns null for a locale that isn't installed, so the first available one is
    // used; with none, the checks still run.
    for (const char* l : locales)
        if ((chosen = std::setlocale(LC_ALL, l))) break;
    const std::string value = Format("%0#.2f", 20.9);
    const std::string time = COleDateTime::FromParts(2004, 3, 7, 16, 5, 0).Format("%B %d, %Y %I:%M %p");
    // Restored before the checks, so the changed locale doesn't carry over into later tests.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(value, "20.90") << (chosen ? chosen : "no other locale installed");
    EXPECT_EQ(time, "March 07, 2004 04:05 PM");
}
