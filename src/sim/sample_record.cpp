/*
 * Fills a record with a demonstration instrument by storing made-up reply bytes for one command
 * after another, followed by generated log frames. The plan's sensor mask decides which sensors
 * get replies, and the same plan drives both logs, so the parts agree with each other. Afterwards
 * the serial number can be replaced in the stored identify reply, which is then decoded again.
 */
#include "sim/sample_record.h"

#include "data/instrument_date.h"
#include "vidi/command_catalogue.h"

#include <initializer_list>
#include <vector>

namespace vidi::sim {
namespace {

// Takes ints so that callers can pass shifted values without casts; each is cut to its low byte.
// The length is passed as one byte, so a reply may have at most 255.
void Reply(CSentrova& r, uint16_t code, std::initializer_list<int> data)
{
    std::vector<uint8_t> bytes;
    for (int b : data) bytes.push_back(static_cast<uint8_t>(b));
    r.StoreReply(code, bytes.data(), static_cast<uint8_t>(bytes.size()));
}

struct SampleSensor {
    char gas[4];
    char units[4];
    int resolution;
    int fullScale;
    int alarmRaw[4];
};

constexpr SampleSensor kSensors[4] = {
    {{'C', 'O', 0, 0}, {'p', 'p', 'm', 0}, 4, 500, {35, 200, 35, 400}},
    {{'O', '2', 0, 0}, {'%', 'V', 'O', 'L'}, 6, 300, {195, 235, 180, 0}},
    {{'H', '2', 'S', 0}, {'p', 'p', 'm', 0}, 6, 1000, {100, 200, 100, 150}},
    {{'L', 'E', 'L', 0}, {'%', 'L', 'E', 'L'}, 4, 100, {10, 20, 0, 0}},
};
// The second row is for sensor 2, oxygen, and the first for the others.
constexpr int kAlarmTypes[2][4] = {{1, 2, 3, 4}, {6, 1, 5, 0}};

} // namespace

// Sample data exists for sensors 1 to 4 only; a fifth bit in the mask appears in the identify
// reply but gets no sensor replies.
void FillSampleRecord(CSentrova& r, int periodicFrames, int sessionFrames, const CLogPlan& plan)
{
    r.instrumentClass = 'U'; // the sample instrument is a Quintar of class 'U'
    r.instrumentId = 7;
    Reply(r, cmd::kIdentify, {'D', 'E', 'M', 'O', ' ', '1', ' ', ' ', plan.sensorMask, 0x01, 0x02, 0x03});
    Reply(r, cmd::kReadModel, {'Q', 'U', 'I', 'N', 'T', 'R', 4, 50});
    Reply(r, cmd::kReadBattery, {4, 37, 255});
    Reply(r, cmd::kReadBacklight, {15});
    Reply(r, cmd::kReadGeneralOptions, {0, 0x09});
    Reply(r, cmd::kReadDatalogOptions, {0, 0x07, plan.intervalQuarters});
    for (int s = 1; s <= 4; ++s) {
        if (!(plan.sensorMask & (1 << (s - 1)))) continue;
        const SampleSensor& k = kSensors[s - 1];
        Reply(r, cmd::kReadSensorBasics, {s, k.gas[0], k.gas[1], k.gas[2], k.gas[3], k.units[0], k.units[1], k.units[2],
                                          k.units[3], k.resolution, k.fullScale >> 8, k.fullScale & 0xFF, s});
    }
    for (int s = 1; s <= 4; ++s) {
        if (!(plan.sensorMask & (1 << (s - 1)))) continue;
        const SampleSensor& k = kSensors[s - 1];
        const int* types = kAlarmTypes[s == 2 ? 1 : 0];
        std::vector<uint8_t> d{static_cast<uint8_t>(s)};
        for (int a = 0; a < 4; ++a) {
            const int raw = k.alarmRaw[a];
            d.push_back(static_cast<uint8_t>(types[a]));
            // The first three alarms are enabled and the second also latches. The second CO alarm,
            // raw 200, becomes 0xC0 0xC8; the fourth, raw 400, has no flags and becomes 0x01 0x90.
            d.push_back(static_cast<uint8_t>(((raw >> 8) & 0x3F) | (a < 3 ? 0x40 : 0) | (a == 1 ? 0x80 : 0)));
            d.push_back(static_cast<uint8_t>(raw & 0xFF));
        }
        r.StoreReply(cmd::kReadAlarms, d.data(), static_cast<uint8_t>(d.size()));
    }
    Reply(r, cmd::kReadDisplayOptions, {0x01, 0xC9});
    const uint16_t made = EncodePackedDate(2024, 3, 14), installed = EncodePackedDate(2024, 5, 2);
    const uint16_t zero = EncodePackedDate(2026, 10, 28), cal = EncodePackedDate(2026, 10, 29);
    for (int s = 1; s <= 4; ++s)
        if (plan.sensorMask & (1 << (s - 1)))
            Reply(r, cmd::kReadSensorDates, {s, made >> 8, made & 0xFF, installed >> 8, installed & 0xFF});
    // Adding the sensor number to the last byte gives each sensor its own numbers: sensor 1 has
    // part 12346 and serial 100001.
    for (int s = 1; s <= 4; ++s)
        if (plan.sensorMask & (1 << (s - 1))) Reply(r, cmd::kReadPartSerial, {s, 0x00, 0x30, 0x39 + s, 0x01, 0x86, 0xA0 + s});
    for (int s = 1; s <= 4; ++s)
        if (plan.sensorMask & (1 << (s - 1))) Reply(r, cmd::kReadServiceTime, {s, 0x82});
    for (int s = 1; s <= 4; ++s)
        if (plan.sensorMask & (1 << (s - 1))) Reply(r, cmd::kReadSpanTimes, {s, 0x5A, 0x46});
    for (int s = 1; s <= 4; ++s)
        if (plan.sensorMask & (1 << (s - 1)))
            Reply(r, cmd::kReadCalibrationDates, {s, zero >> 8, zero & 0xFF, cal >> 8, cal & 0xFF});

    // periodicFrames must not be negative, since the cast would turn it into a huge size.
    r.pdl.Reserve(static_cast<size_t>(periodicFrames));
    for (const PeriodicFrame& f : GeneratePeriodicLog(plan, periodicFrames))
        r.StoreReply(cmd::kReadPeriodic, f.data(), static_cast<uint8_t>(f.size()));
    for (const SessionFrame& f : GenerateSessionLog(plan, sessionFrames))
        r.StoreReply(cmd::kReadSession, f.data(), static_cast<uint8_t>(f.size()));
    // A fixed time rather than the current one, so repeated fills give the same record.
    r.lastTransferTime = COleDateTime::FromParts(2026, 12, 1, 9, 30, 0);
}

// Needs a stored identify reply, so call it after FillSampleRecord; without one nothing changes.
// Only the low 24 bits of serial are kept.
void SetSampleSerial(CSentrova& r, uint32_t serial)
{
    for (CBufferItem& copy : r.Buffer(BufferId::General).Items())
        if (copy.Code() == cmd::kIdentify) {
            // Bytes 9 to 11 follow the 8-byte name and the sensor mask. Decoding again afterwards
            // keeps the decoded fields in step with the stored bytes.
            copy.Data()[9] = uint8_t(serial >> 16);
            copy.Data()[10] = uint8_t(serial >> 8);
            copy.Data()[11] = uint8_t(serial);
            r.general.DecodeIdentify(copy.Data());
        }
}

} // namespace vidi::sim
