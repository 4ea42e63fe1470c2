/*
 * Keeps one fixed table of command rows and hands it out whole or one row at a time by code. The
 * table is a compile-time constant, so the functions can be called in any order and what they
 * return stays valid for the whole run. The set-clock row holds the download's reply length; the
 * instrument options write has to use kSetClockReplyOptions instead.
 */
#include "vidi/command_catalogue.h"

#include <algorithm>

namespace vidi {
namespace {

using B = BufferId;

// Rows are filled by position, so swapping the two lengths would still compile: payload first,
// then reply data. The alarm read row, 1 and 13, makes a 7-byte request and a 20-byte expected
// reply in CFrame, which cuts payloads to 34 bytes and reply data to 33. The alarm write goes out
// per sensor too, but perSensor stays false because its payload is 13 alarm bytes, not just a
// sensor number.
constexpr CCommand kCommands[] = {
    // Reads of the general information download
    {cmd::kIdentify, "Identify", 0, 12, false, B::General, "Name && Serial Number"},
    {cmd::kReadModel, "Read model", 0, 8, false, B::General, "Model && Firmware Version"},
    {cmd::kReadBattery, "Read battery", 0, 3, false, B::General, "Battery Information"},
    {cmd::kReadBacklight, "Read backlight time", 0, 1, false, B::General, "BackLight"},
    {cmd::kReadGeneralOptions, "Read general options", 0, 2, false, B::General, "General Options"},
    {cmd::kReadDatalogOptions, "Read datalog options", 0, 3, false, B::Setup, "Dialog Options"},
    {cmd::kReadSensorBasics, "Read sensor basics", 1, 13, true, B::Sensor, "Location %d"},
    {cmd::kReadAlarms, "Read alarm settings", 1, 13, true, B::Sensor, "Sensor %d"},
    {cmd::kReadDisplayOptions, "Read display options", 0, 2, false, B::Setup, nullptr},
    {cmd::kReadSensorDates, "Read sensor dates", 1, 5, true, B::Sensor, "Manufacture Date"},
    {cmd::kReadPartSerial, "Read sensor part and serial", 1, 7, true, B::Sensor, "Part && Serial Number"},
    {cmd::kReadServiceTime, "Read sensor service time", 1, 2, true, B::Sensor, "Sensor Service Time"},
    {cmd::kReadSpanTimes, "Read span times", 1, 3, true, B::Sensor, "Suggested Span Time"},
    {cmd::kReadCalibrationDates, "Read calibration dates", 1, 5, true, B::Sensor, "Last Zero Calibration"},
    {cmd::kReadRFHeader, "Read response factor header", 0, 3, false, B::Setup, nullptr},
    {cmd::kReadAlarmTime, "Read alarm time", 0, 5, false, B::Sensor, nullptr},
    {cmd::kReadInstrumentLife, "Read instrument life", 0, 4, false, B::Sensor, nullptr},
    {cmd::kReadCalibrationDue, "Read calibration due", 0, 2, false, B::Sensor, nullptr},
    // Other commands
    {cmd::kTransferMode, "Transfer mode", 1, 1, false, B::Unknown, nullptr},
    {cmd::kSetClock, "Set clock", 4, kSetClockReplyDownload, false, B::Unknown, nullptr},
    {cmd::kReadPeriodic, "Read periodic datalog", 2, 12, false, B::Periodic, nullptr},
    {cmd::kReadSession, "Read session datalog", 2, 16, false, B::Session, nullptr},
    {cmd::kReadDefaultAlarms, "Read default alarms", 1, 13, true, B::Unknown, nullptr},
    {cmd::kReadRF, "Read response factor", 1, 15, false, B::Unknown, nullptr},
    {cmd::kWriteAlarms, "Write alarm settings", 13, 13, false, B::Unknown, nullptr},
    {cmd::kWriteDisplayOptions, "Write display options", 2, 2, false, B::Unknown, nullptr},
    {cmd::kWriteRF, "Write response factor", 16, 16, false, B::Unknown, nullptr},
    {cmd::kWriteRFHeader, "Write response factor header", 3, 3, false, B::Unknown, nullptr},
    {cmd::kSetInstrumentId, "Set instrument ID", 1, 1, false, B::Unknown, nullptr},
    {cmd::kWriteName, "Write name", 8, 8, false, B::Unknown, nullptr},
    {cmd::kWriteBacklight, "Write backlight time", 1, 1, false, B::Unknown, nullptr},
    {cmd::kWriteGeneralOptions, "Write general options", 2, 2, false, B::Unknown, nullptr},
    {cmd::kWriteDatalogOptions, "Write datalog options", 3, 3, false, B::Unknown, nullptr},
    {cmd::kWriteCalibrationDue, "Write calibration due", 2, 2, false, B::Unknown, nullptr},
    {cmd::kClearDatalog, "Clear datalog", 1, 1, false, B::Unknown, nullptr},
};

} // namespace

std::span<const CCommand> Commands() { return kCommands; }

// Searches from the top of the table: 0x0204 gives the alarm write row, while 0x0000 has no row
// and gives nullptr, which the caller must test for.
const CCommand* FindCommand(uint16_t code)
{
    auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [code](const CCommand& c) { return c.code == code; });
    // The iterator of a plain array is already a pointer; another container type could need the
    // row's address taken here.
    return it == std::end(kCommands) ? nullptr : it;
}

} // namespace vidi
