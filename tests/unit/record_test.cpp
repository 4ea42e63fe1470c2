/*
 * Checks that a record keeps its two forms of an instrument's replies in agreement: the raw copies
 * in its buffers and the fields decoded from them. Replies enter through StoreReply, which fills
 * both. Raw copies can also be put straight into the buffers, and DecodeStoredRecords then has to
 * run to fill the fields. The edit test changes a record through the Apply methods, moves its
 * copies to a fresh record and decodes them there, so an edit that reached the fields but not the
 * copies would show.
 */
#include "data/sentrova.h"
#include "vidi/command_catalogue.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace vidi;
using vidi::test::Bytes;

namespace {

// The length is narrowed to one byte, so data must stay within 255 bytes.
void Store(CSentrova& r, uint16_t code, const std::vector<uint8_t>& data)
{
    r.StoreReply(code, data.data(), static_cast<uint8_t>(data.size()));
}

// Returns the bytes after the two-byte code, and at() throws if the buffer holds fewer items than
// the test expects.
std::vector<uint8_t> Data(const CBList& buffer, size_t index)
{
    const CBufferItem& item = buffer.Items().at(index);
    return {item.Data(), item.Data() + item.DataLength()};
}

} // namespace

TEST(Record, RepliesGoToTheirBuffers)
{
    CSentrova r;
    Store(r, cmd::kIdentify, Bytes({'A', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 0x03, 0, 0, 9}));
    Store(r, cmd::kReadDatalogOptions, Bytes({0, 2, 4}));
    Store(r, cmd::kReadSensorBasics, Bytes({2, 'C', 'O', 0, 0, 'p', 'p', 'm', 0, 4, 0, 100, 0}));
    // 0x1C20 is 7200 seconds, and 7200 / 3600 gives the 2.0 hours expected below.
    Store(r, cmd::kReadAlarmTime, Bytes({0, 0, 0, 0x1C, 0x20}));
    EXPECT_EQ(r.Buffer(BufferId::General).Count(), 1u);
    // The total includes the code: 2 bytes of code and 12 of data make 14.
    EXPECT_EQ(r.Buffer(BufferId::General).Total(), 14u);
    EXPECT_EQ(r.Buffer(BufferId::Setup).Count(), 1u);
    EXPECT_EQ(r.Buffer(BufferId::Sensor).Count(), 2u);
    EXPECT_EQ(r.Buffer(BufferId::Sensor).Items()[0].Code(), cmd::kReadSensorBasics);
    EXPECT_EQ(r.general.name, "AB");
    // Sensor numbers in replies count from 1, so number 2 fills sensors[1].
    EXPECT_TRUE(r.sensors[1].hasData);
    EXPECT_FLOAT_EQ(r.alarmHours, 2.0f);
    EXPECT_EQ(r.SensorLabel(1), "CO");
    // A sensor without data is named by its site, again counted from 1.
    EXPECT_EQ(r.SensorLabel(0), "Site: 1");
}

TEST(Record, PerSensorRepliesWithBadSensorNumbersAreSkipped)
{
    CSentrova r;
    // 0 and 6 lie just outside the sensor numbers 1 to 5. Taken as an index, 0 would become -1.
    Store(r, cmd::kReadSensorBasics, Bytes({0, 'C', 'O', 0, 0, 'p', 'p', 'm', 0, 4, 0, 100, 0}));
    Store(r, cmd::kReadSensorBasics, Bytes({6, 'C', 'O', 0, 0, 'p', 'p', 'm', 0, 4, 0, 100, 0}));
    for (const CSensorData& s : r.sensors) EXPECT_FALSE(s.hasData);
}

TEST(Record, DecodeStoredRecordsRebuildsEverythingAndLastCopyDecides)
{
    CSentrova r;
    Store(r, cmd::kIdentify, Bytes({'O', 'L', 'D', ' ', ' ', ' ', ' ', ' ', 0x01, 0, 0, 9}));
    Store(r, cmd::kReadSensorBasics, Bytes({1, 'C', 'O', 0, 0, 'p', 'p', 'm', 0, 4, 0, 100, 0}));
    Store(r, cmd::kReadAlarms, Bytes({1, 2, 0xC0, 0x32, 1, 0x40, 10, 0, 0, 0, 0, 0, 0}));
    // A life reply of zeros goes with a lifeValue of 24 below, not 0.
    Store(r, cmd::kReadInstrumentLife, Bytes({0, 0, 0, 0}));
    Store(r, cmd::kReadCalibrationDue, Bytes({1, 60}));
    Store(r, cmd::kIdentify, Bytes({'N', 'E', 'W', ' ', ' ', ' ', ' ', ' ', 0x01, 0, 0, 9}));

    // The fresh record receives nothing but raw bytes, code included, so the values checked below
    // that differ from its defaults must come from decoding them.
    CSentrova copy;
    for (BufferId id : {BufferId::Setup, BufferId::General, BufferId::Sensor})
        for (const CBufferItem& item : r.Buffer(id).Items()) copy.Buffer(id).AddCopy(item.Length(), item.Bytes());
    copy.DecodeStoredRecords();
    EXPECT_EQ(copy.general.name, "NEW");
    EXPECT_EQ(copy.sensors[0].alarms[0].valueText, "50");
    EXPECT_EQ(copy.lifeValue, 24);
    EXPECT_TRUE(copy.calibrationDueOn);
    EXPECT_EQ(copy.daysPerCalibration, 60);
}

TEST(Record, ShortStoredCopiesAreDecodedWithoutReadingPastThem)
{
    CSentrova r;
    const uint8_t identify[] = {0x01, 0x11, 'X', 'Y'}; // 2 data bytes of 12
    r.Buffer(BufferId::General).AddCopy(sizeof identify, identify);
    // 0x1F has five bits set, yet no value follows. The entry is still kept, and its fifth peak
    // reads as 0.
    const uint8_t periodic[] = {0x40, 0x11, 4, 0x1F}; // mask announces 5 values
    r.Buffer(BufferId::Periodic).AddCopy(sizeof periodic, periodic);
    // One byte is less than a whole code, so there is no command to decode here.
    const uint8_t codeOnly[] = {0x02};
    r.Buffer(BufferId::Sensor).AddCopy(sizeof codeOnly, codeOnly);
    r.DecodeStoredRecords();
    EXPECT_EQ(r.general.name, "XY");
    ASSERT_EQ(r.pdl.Items().size(), 1u);
    EXPECT_EQ(r.pdl.Items()[0].gas.peak[4], 0);
}

TEST(Record, ApplyOperationsKeepDecodedFieldsAndCopiesInStep)
{
    CSentrova r;
    Store(r, cmd::kIdentify, Bytes({'O', 'L', 'D', 'N', 'A', 'M', 'E', '!', 0x01, 0, 0, 9}));
    Store(r, cmd::kReadBacklight, Bytes({1}));
    Store(r, cmd::kReadGeneralOptions, Bytes({0, 0}));
    Store(r, cmd::kReadDatalogOptions, Bytes({0, 0, 4}));
    Store(r, cmd::kReadDisplayOptions, Bytes({1, 0xC0}));
    Store(r, cmd::kReadAlarms, Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Store(r, cmd::kReadAlarms, Bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    Store(r, cmd::kIdentify, Bytes({'O', 'L', 'D', 'N', 'A', 'M', 'E', '!', 0x01, 0, 0, 9})); // an Update

    r.ApplyName("PUMP 7");
    r.ApplyBacklight(130);
    r.ApplyGeneralOptions(0, 0x21);
    r.ApplyDatalogOptions(0, 0x07, 12);
    r.ApplyDisplayOptions(0, 0x01);
    // The first byte is the sensor number, which picks the stored copy to replace: sensor 2's
    // changes and sensor 1's keeps its zeros.
    const auto alarm = Bytes({2, 2, 0xC0, 0x32, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    r.ApplyAlarmRecord(2, alarm.data());

    EXPECT_EQ(r.general.name, "PUMP 7");
    EXPECT_EQ(r.general.backlightText, "30 seconds");
    EXPECT_TRUE(r.general.fullCalibration);
    EXPECT_EQ(r.periodicInterval, 12);
    EXPECT_FALSE(r.ledsOn);
    // The six letters of the new name are padded with spaces to the field's eight, so nothing of
    // the old name remains, and the bytes behind the name stay as they were.
    const CBList& general = r.Buffer(BufferId::General);
    for (size_t i : {size_t(0), size_t(3)}) // both identify copies are patched
        EXPECT_EQ(Data(general, i), Bytes({'P', 'U', 'M', 'P', ' ', '7', ' ', ' ', 0x01, 0, 0, 9}));
    EXPECT_EQ(Data(general, 1), Bytes({130}));
    EXPECT_EQ(Data(r.Buffer(BufferId::Sensor), 0), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Data(r.Buffer(BufferId::Sensor), 1), alarm);

    CSentrova reopened;
    for (BufferId id : {BufferId::Setup, BufferId::General, BufferId::Sensor})
        for (const CBufferItem& item : r.Buffer(id).Items()) reopened.Buffer(id).AddCopy(item.Length(), item.Bytes());
    reopened.DecodeStoredRecords();
    EXPECT_EQ(reopened.general.name, "PUMP 7");
    EXPECT_EQ(reopened.general.backlightText, "30 seconds");
    EXPECT_EQ(reopened.sensors[1].alarms[0].typeCode, 2);
    EXPECT_FALSE(reopened.ledsOn);
}

TEST(Record, ApplyWithoutStoredCopyStillSetsFields)
{
    CSentrova r;
    r.ApplyName("X");
    r.ApplyDatalogOptions(0, 0x01, 2);
    EXPECT_EQ(r.general.name, "X");
    EXPECT_TRUE(r.dataTagging);
    // An edit patches copies that exist and does not make one up for a reply that never came.
    EXPECT_EQ(r.Buffer(BufferId::General).Count(), 0u);
}
