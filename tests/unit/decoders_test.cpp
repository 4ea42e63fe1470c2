/*
 * Gives the decoders raw reply bytes and checks the numbers, flags and display texts they produce.
 * Most replies stand alone, but some results depend on an earlier call: alarm set points are
 * scaled with the resolution taken from the sensor basics, and an unnamed battery or alarm type
 * leaves the previous text in place. Replies about a single sensor start with its number, and
 * multi-byte values have the high byte first. The clock is fixed where dates are counted back from
 * now.
 */
#include "data/clock.h"
#include "data/instrument_date.h"
#include "data/sentrova.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace vidi;
using vidi::test::Bytes;
using vidi::test::Padded;

TEST(GeneralData, Identify)
{
    CGeneralData g;
    // Eight name bytes, one mask byte and a three-byte serial number. 0x15 is binary 10101, so
    // sensors 1, 3 and 5 are installed; 0x010203 is 66051, shown with eight digits.
    auto d = Bytes({'G', 'A', 'S', '1', 0, 0, 0, 0, 0x15, 0x01, 0x02, 0x03});
    g.DecodeIdentify(d.data());
    EXPECT_EQ(g.name, "GAS1");
    EXPECT_EQ(g.installedCount, 3);
    EXPECT_EQ(g.installed[0], 1);
    EXPECT_EQ(g.installed[1], 3);
    EXPECT_EQ(g.installed[2], 5);
    EXPECT_EQ(g.serialNumber, 66051u);
    EXPECT_EQ(g.serialText, "00066051");

    // An unprintable byte inside the name becomes a blank and trailing blanks are cut. 0xE0 sets
    // just bits above the five sensor slots, so the count goes back to 0.
    d = Bytes({'A', 0x01, 'B', ' ', ' ', ' ', ' ', ' ', 0xE0, 0, 0, 0});
    g.DecodeIdentify(d.data());
    EXPECT_EQ(g.name, "A B");
    EXPECT_EQ(g.installedCount, 0);
}

TEST(GeneralData, ModelFamilyAndFirmware)
{
    struct Case {
        const char bytes[7];
        int major, minor;
        const char* code;
        int family;
        const char* name;
        const char* firmwareText;
        float firmware;
    };
    // Characters other than letters and digits become '-'. A code that is not recognised falls
    // back to family 0. The minor version is written with at least two digits, so 5 gives 3.05,
    // while 150 gives 2.150 and the number 2.15. The last literal is split so that the 1 is not
    // read as part of the hex escape.
    const Case cases[] = {
        {"ARVEX ", 3, 5, "ARVEX-", 1, "Arvex", "3.05", 3.05f},
        {"ARVEXQ", 2, 150, "ARVEXQ", 0, "Quintar Series", "2.150", 2.15f},
        {"DUVANE", 4, 0, "DUVANE", 4, "Duvane", "4.00", 4.0f},
        {"BELMOR", 1, 99, "BELMOR", 3, "Belmora", "1.99", 1.99f},
        {"ARVEXG", 2, 10, "ARVEXG", 2, "ArvexG", "2.10", 2.1f},
        {"ARVEXP", 2, 10, "ARVEXP", 1, "Arvex", "2.10", 2.1f},
        {"Q\x01Z\x80""1+", 0, 0, "Q-Z-1-", 0, "Quintar Series", "0.00", 0.0f},
    };
    for (const Case& c : cases) {
        CGeneralData g;
        // Takes six bytes and leaves out the terminator, so the two version bytes follow the code
        // directly.
        std::vector<uint8_t> d(c.bytes, c.bytes + 6);
        d.push_back(static_cast<uint8_t>(c.major));
        d.push_back(static_cast<uint8_t>(c.minor));
        g.DecodeModel(d.data());
        EXPECT_EQ(g.modelCode, c.code) << c.bytes;
        EXPECT_EQ(g.family, c.family) << c.bytes;
        EXPECT_EQ(g.modelName, c.name) << c.bytes;
        EXPECT_EQ(g.firmwareText, c.firmwareText) << c.bytes;
        EXPECT_FLOAT_EQ(g.firmware, c.firmware) << c.bytes;
    }
}

TEST(GeneralData, Battery)
{
    CGeneralData g;
    // The type comes first, then two values in tenths: 36 gives "3.60", and 255 stands for no
    // value.
    auto d = Bytes({2, 36, 255});
    g.DecodeBattery(d.data());
    EXPECT_EQ(g.batteryName, "Alkaline");
    EXPECT_EQ(g.batteryValue1Text, "3.60");
    EXPECT_EQ(g.batteryValue2Text, "N/A");
    d = Bytes({12, 37, 12});
    g.DecodeBattery(d.data());
    EXPECT_EQ(g.batteryName, "Unkown Battery Type");
    EXPECT_EQ(g.batteryValue1Text, "3.70");
    EXPECT_EQ(g.batteryValue2Text, "1.20");
    // Relies on the decode before it: without a previous name this check could not tell keeping
    // from setting.
    d = Bytes({0, 0, 0});
    g.DecodeBattery(d.data());
    EXPECT_EQ(g.batteryName, "Unkown Battery Type"); // type 0 keeps the previous name
}

TEST(GeneralData, Backlight)
{
    struct Case {
        int b;
        const char* text;
        const char* time;
    };
    // Small values are minutes, and from the 100s on the excess is seconds: 109 gives 9 and 120
    // gives 20. 60 and 200 both give one minute, which is also the text of an object that has
    // decoded nothing. 248 and 255 read ON with a time of 20 minutes.
    const Case cases[] = {{0, "OFF", "00:00:00"},   {1, "1 minute", "00:01:00"},    {15, "15 minutes", "00:15:00"},
                          {20, "20 minutes", "00:20:00"}, {60, "1 minute", "00:01:00"}, {120, "20 seconds", "00:00:20"},
                          {109, "9 seconds", "00:00:09"}, {200, "1 minute", "00:01:00"}, {248, "ON", "00:20:00"},
                          {255, "ON", "00:20:00"}};
    for (const Case& c : cases) {
        CGeneralData g;
        g.DecodeBacklight(c.b);
        EXPECT_EQ(g.backlightText, c.text) << c.b;
        EXPECT_EQ(g.backlightTime.Format("%H:%M:%S"), c.time) << c.b;
    }
    EXPECT_EQ(CGeneralData().backlightText, "1 minute");
}

TEST(GeneralData, GeneralOptions)
{
    CGeneralData g;
    // 0x39 is binary 111001: bits 0, 3, 4 and 5 are set and the two inverted bits are clear, so
    // all six options come out true.
    auto d = Bytes({0xFF, 0x39});
    g.DecodeGeneralOptions(d.data());
    EXPECT_TRUE(g.operatingBeep);
    EXPECT_TRUE(g.freshAirSetup);         // bit 1 clear, inverted
    EXPECT_TRUE(g.sensorsAutoconfigure);  // bit 2 clear, inverted
    EXPECT_TRUE(g.askAlternateLanguages);
    EXPECT_TRUE(g.autoCalibration);
    EXPECT_TRUE(g.fullCalibration);
    // The reverse pattern: 0x06 sets just the two inverted bits, which turns their options off.
    d = Bytes({0, 0x06});
    g.DecodeGeneralOptions(d.data());
    EXPECT_FALSE(g.operatingBeep);
    EXPECT_FALSE(g.freshAirSetup);
    EXPECT_FALSE(g.sensorsAutoconfigure);
}

TEST(SensorData, Basics)
{
    struct Case {
        std::vector<uint8_t> data;
        const char* gas;
        const char* units;
        double fullScale;
        const char* fullScaleText;
    };
    // After the sensor number come four bytes of gas name, four of units, the resolution code and
    // a two-byte full scale. Code 4 keeps the raw value, 5 halves it and 6 divides it by ten:
    // 0x00FA is 250 and gives 25.0. Names are put in capitals, and the hyphen in H-2S is dropped.
    const Case cases[] = {
        {Bytes({1, 'C', 'O', 0, 0, 'p', 'p', 'm', 0, 4, 0x01, 0xF4, 7}), "CO", "PPM", 500, "500"},
        {Bytes({2, 'o', '2', '+', 0, '%', 'l', 'e', 'l', 6, 0x00, 0xFA, 0}), "O2+", "%LEL", 25.0, "25.00"},
        {Bytes({3, 'H', '-', '2', 'S', 'p', 'p', 'm', 0, 5, 0x00, 0x05, 0}), "H2S", "PPM", 2.5, "2.50"},
        {Bytes({4, 'X', 0, 0, 0, 'p', 'p', 'm', 0, 17, 0x00, 0x05, 0}), "X", "PPM", 5, "5"}, // code > 10 scales by 1
    };
    for (const Case& c : cases) {
        CSensorData s;
        s.DecodeSensorBasics(c.data.data());
        EXPECT_TRUE(s.hasData);
        EXPECT_EQ(s.gasName, c.gas);
        EXPECT_EQ(s.units, c.units);
        EXPECT_DOUBLE_EQ(s.fullScale, c.fullScale) << c.gas;
        EXPECT_EQ(s.fullScaleText, c.fullScaleText) << c.gas;
    }
}

TEST(SensorData, Alarms)
{
    CSensorData s;
    auto basics = Bytes({1, 'C', 'O', 0, 0, 'p', 'p', 'm', 0, 4, 0x01, 0xF4, 0});
    // Has to come first, because it sets the resolution that scales the set points below.
    s.DecodeSensorBasics(basics.data());
    // Four groups of a type and a two-byte word follow the sensor number. In the word 0x8000 is
    // latch, 0x4000 is enable and the lower 14 bits are the set point: 0xC032 is both flags and
    // 50, and 0x400A is enable without latch.
    auto d = Bytes({1, 2, 0xC0, 0x32, 1, 0x40, 0x0A, 9, 0x3F, 0xFF, 0, 0x00, 0x00});
    s.DecodeAlarms(d.data());
    EXPECT_EQ(s.alarms[0].typeName, "Exposure Alarm");
    EXPECT_DOUBLE_EQ(s.alarms[0].value, 50);
    EXPECT_EQ(s.alarms[0].valueText, "50");
    EXPECT_TRUE(s.alarms[0].enable);
    EXPECT_TRUE(s.alarms[0].latch);
    EXPECT_TRUE(s.alarms[1].enable);
    EXPECT_FALSE(s.alarms[1].latch);
    EXPECT_DOUBLE_EQ(s.alarms[2].value, 16383); // largest raw set point
    EXPECT_EQ(s.alarms[2].typeName, "");        // type 9 has no name: keeps the previous text
    EXPECT_EQ(s.alarms[3].typeName, "None");
    EXPECT_TRUE(s.alarms[3].hasData);
}

TEST(SensorData, DatesNumbersAndTimes)
{
    CFixedClock clock(MakeLocalTime(2026, 12, 13, 10, 0, 0));
    CSensorData s;
    // A packed date has the day in the top five bits, the month in the next four and the year
    // offset in the low seven: 0x4B89 is day 9, month 7, offset 9, shown as 07-09-2004. The second
    // date has offset 74 and is shown as "na".
    auto dates = Bytes({1, 0x4B, 0x89, 0x3E, 0x4A});
    s.DecodeSensorDates(dates.data());
    EXPECT_EQ(s.manufactureDateText, "07-09-2004");
    EXPECT_EQ(s.installationDateText, "na");

    // Four zero bytes mean no date, not zero minutes ago.
    auto cal = Bytes({1, 0, 0, 0, 0});
    s.DecodeCalibrationDates(cal.data());
    EXPECT_EQ(s.lastZeroDateText, "na");
    EXPECT_EQ(s.lastCalibrationDateText, "na");
    // A zero first byte marks a count of minutes, and both dates take the result. A packed date
    // cannot start with zero, since day 1 alone already sets 0x08 in that byte.
    cal = Bytes({1, 0x00, 0x00, 0x05, 0xA0}); // 1440 minutes ago
    s.DecodeCalibrationDates(cal.data());
    EXPECT_EQ(s.lastZeroDateText, "12-12-2026");
    EXPECT_EQ(s.lastCalibrationDateText, "12-12-2026");
    const uint16_t a = EncodePackedDate(2010, 1, 2), b = EncodePackedDate(2011, 3, 4);
    cal = Bytes({1, a >> 8, a & 0xFF, b >> 8, b & 0xFF}); // first byte 0x10: two packed dates
    s.DecodeCalibrationDates(cal.data());
    EXPECT_EQ(s.lastZeroDateText, "01-02-2010");
    EXPECT_EQ(s.lastCalibrationDateText, "03-04-2011");

    // Two three-byte numbers: 0x003039 is 12345, filled up to six digits, and 0x12D687 is 1234567.
    auto part = Bytes({1, 0x00, 0x30, 0x39, 0x12, 0xD6, 0x87});
    s.DecodePartAndSerial(part.data());
    EXPECT_EQ(s.partNumberText, "012345");
    EXPECT_EQ(s.serialNumberText, "1234567");

    // The high bits of the byte choose the unit and the low bits hold the count, so 0xC3 gives 3
    // with the unit named "None".
    auto service = Bytes({1, 0xC3});
    s.DecodeServiceTime(service.data());
    EXPECT_EQ(s.serviceTimeText, "3 None");
    auto span = Bytes({1, 0x46, 0x8C});
    s.DecodeSpanTimes(span.data());
    EXPECT_EQ(s.spanTime1Text, "6 Weeks");
    EXPECT_EQ(s.spanTime2Text, "12 Years");
}

TEST(SensorData, ValueOperations)
{
    CSensorData s;
    // Set directly, since scaling and formatting need nothing else from the basics reply.
    s.resolution = 6;
    EXPECT_FLOAT_EQ(s.ScaledValue(209), 20.9f);
    EXPECT_EQ(s.FormatValue(209), "20.90");
    EXPECT_EQ(s.FormatValue(-2), "-0.20");
    // Code 0 multiplies by a thousand, so the text has no decimals.
    s.resolution = 0;
    EXPECT_EQ(s.FormatValue(3), "3000");
    // The way back from a value to raw: in halves 12.5 is exactly 25, while in whole units the
    // fraction is lost.
    EXPECT_EQ(RawFromValue(12.5, 5), 25);
    EXPECT_EQ(RawFromValue(12.5, 4), 12);
}

TEST(Record, CountersAndOptions)
{
    struct Life {
        uint32_t minutes;
        int value;
        bool inMonths;
        bool exceeded;
    };
    // The limit of 1071360 minutes is 24 months of 31 days, or 744 x 1440. The value tells the
    // distance to the limit on either side: up to 30 days it is in days, from 31 days on in
    // months, so 40 days left reads as 2 months.
    const Life lives[] = {
        {0, 24, true, false},
        {1071360 - 30 * 1440, 30, false, false},
        {1071360 - 31 * 1440, 1, true, false},
        {1071360 - 40 * 1440, 2, true, false},
        {1071360 - 3 * 44640, 4, true, false},
        {1071360 + 3 * 1440, 3, false, true},
        {1071360 + 2 * 44640, 2, true, true},
    };
    for (const Life& l : lives) {
        CSentrova r;
        // Splits the counter into four bytes, highest first. The shifts bind tighter than the &,
        // so each mask applies to the shifted value.
        auto d = Bytes({int(l.minutes >> 24), int(l.minutes >> 16 & 0xFF), int(l.minutes >> 8 & 0xFF), int(l.minutes & 0xFF)});
        r.DecodeInstrumentLife(d.data());
        EXPECT_EQ(r.lifeValue, l.value) << l.minutes;
        EXPECT_EQ(r.lifeInMonths, l.inMonths) << l.minutes;
        EXPECT_EQ(r.lifeExceeded, l.exceeded) << l.minutes;
    }
    CSentrova r;
    // The counter follows one leading byte and is in seconds: 0x0E10 is 3600, one hour.
    auto hours = Bytes({0, 0x00, 0x00, 0x0E, 0x10});
    r.DecodeAlarmHours(hours.data());
    EXPECT_FLOAT_EQ(r.alarmHours, 1.0f);
    auto due = Bytes({1, 45});
    r.DecodeCalibrationDue(due.data());
    EXPECT_TRUE(r.calibrationDueOn);
    EXPECT_EQ(r.daysPerCalibration, 45);
    // 0x15 has three bits set, matching the three options expected on; the other four must stay
    // off.
    auto display = Bytes({0x00, 0x15});
    r.DecodeDisplayOptions(display.data());
    EXPECT_TRUE(r.displayPeak && r.displayTWA && r.disableAlarms);
    EXPECT_FALSE(r.displaySTEL || r.vibratorOn || r.hornOn || r.ledsOn);
    auto datalog = Bytes({0, 0x05, 12});
    r.DecodeDatalogOptions(datalog.data());
    EXPECT_TRUE(r.dataTagging && r.peakReadings);
    EXPECT_FALSE(r.averageReadings);
    EXPECT_EQ(r.periodicInterval, 12);
}

TEST(RFData, HeaderAndBounds)
{
    CRFData rf;
    // Set beforehand to show that a new header marks the table as no longer loaded.
    rf.loaded = true;
    auto d = Bytes({3, 12, 10});
    rf.DecodeRFHeader(d.data());
    EXPECT_EQ(rf.revision, 3);
    EXPECT_EQ(rf.totalCount, 12);
    EXPECT_EQ(rf.defaultCount, 10);
    // Derived from the header as total minus default entries, 12 - 10.
    EXPECT_EQ(rf.UserCount(), 2);
    EXPECT_FALSE(rf.loaded);
    // The counts come from the instrument, so the number of entries to walk is limited to 200
    // whatever the header announces.
    d = Bytes({1, 250, 240});
    rf.DecodeRFHeader(d.data());
    EXPECT_EQ(rf.EntryCount(), 200); // never past the table
}
