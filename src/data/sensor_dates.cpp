/*
 * Reads the sensor dates straight from the raw copies in the sensor buffer, without using the
 * texts decoded for display. The first byte of a copy names its slot and its code tells which pair
 * of dates it fills. Copies that are too short or name a slot outside 1 to 5 are skipped.
 */
#include "data/sensor_dates.h"

#include "data/civil_time.h"
#include "data/instrument_date.h"

namespace vidi {

namespace {

constexpr uint16_t kSensorDatesCode = 0x030B;
constexpr uint16_t kCalibrationDatesCode = 0x030A;

std::optional<int64_t> PackedDay(uint8_t hi, uint8_t lo)
{
    std::time_t t = 0;
    if (!DecodeInstrumentDate(PackedDateArg(hi, lo), &t, nullptr)) return std::nullopt;
    return LocalDay(t);
}

} // namespace

std::array<CSensorDates, 5> SensorDates(const CSentrova& record)
{
    const std::time_t converted = record.lastTransferTime.ToTime();
    const std::time_t transferTime = converted == static_cast<std::time_t>(-1) ? 0 : converted;
    std::array<CSensorDates, 5> dates;
    for (const CBufferItem& copy : record.Buffer(BufferId::Sensor).Items()) {
        const uint8_t* d = copy.Data();
        if (copy.DataLength() < 5 || d[0] < 1 || d[0] > 5) continue;
        CSensorDates& s = dates[d[0] - 1u];
        if (copy.Code() == kSensorDatesCode) {
            s.manufacture = PackedDay(d[1], d[2]);
            s.installation = PackedDay(d[3], d[4]);
        } else if (copy.Code() == kCalibrationDatesCode) {
            if (d[1] < 8) {
                // Bytes 00 00 05 A0 are 1440 minutes, taken off the transfer time as 86400
                // seconds; a count of 0 stands for no date.
                const uint32_t minutes = uint32_t(d[1]) << 24 | uint32_t(d[2]) << 16 | uint32_t(d[3]) << 8 | d[4];
                s.lastZero = s.lastCalibration =
                    minutes == 0 ? std::nullopt : std::optional<int64_t>(LocalDay(transferTime - std::time_t(minutes) * 60));
            } else {
                s.lastZero = PackedDay(d[1], d[2]);
                s.lastCalibration = PackedDay(d[3], d[4]);
            }
        }
    }
    return dates;
}

} // namespace vidi
