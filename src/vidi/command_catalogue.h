// Every command the program sends to an instrument, as data: the link builds requests
// from it and the simulator answers from it. Which classes a download sends a command to
// is the class table's (data/class_table.h).
#pragma once

#include "data/sentrova.h"

#include <cstdint>
#include <span>

namespace vidi {

namespace cmd {
constexpr uint16_t kIdentify = 0x0111;
constexpr uint16_t kReadModel = 0x0103;
constexpr uint16_t kReadBattery = 0x0107;
constexpr uint16_t kReadBacklight = 0x0113;
constexpr uint16_t kReadGeneralOptions = 0x0105;
constexpr uint16_t kReadDatalogOptions = 0x4001;
constexpr uint16_t kReadSensorBasics = 0x0304;
constexpr uint16_t kReadAlarms = 0x0201;
constexpr uint16_t kReadDisplayOptions = 0x0203;
constexpr uint16_t kReadSensorDates = 0x030B;
constexpr uint16_t kReadPartSerial = 0x0310;
constexpr uint16_t kReadServiceTime = 0x030C;
constexpr uint16_t kReadSpanTimes = 0x030D;
constexpr uint16_t kReadCalibrationDates = 0x030A;
constexpr uint16_t kReadRFHeader = 0x011C;
constexpr uint16_t kReadAlarmTime = 0x0208;
constexpr uint16_t kReadInstrumentLife = 0x0104;
constexpr uint16_t kReadCalibrationDue = 0x0416;
constexpr uint16_t kTransferMode = 0x0117;
constexpr uint16_t kSetClock = 0x010A;
constexpr uint16_t kReadPeriodic = 0x4011;
constexpr uint16_t kReadSession = 0x4012;
constexpr uint16_t kReadDefaultAlarms = 0x0206;
constexpr uint16_t kReadRF = 0x011E;
constexpr uint16_t kWriteAlarms = 0x0204;
constexpr uint16_t kWriteDisplayOptions = 0x0205;
constexpr uint16_t kWriteRF = 0x011F;
constexpr uint16_t kWriteRFHeader = 0x011D;
constexpr uint16_t kSetInstrumentId = 0x010D;
constexpr uint16_t kWriteName = 0x0112;
constexpr uint16_t kWriteBacklight = 0x0110;
constexpr uint16_t kWriteGeneralOptions = 0x010C;
constexpr uint16_t kWriteDatalogOptions = 0x4002;
constexpr uint16_t kWriteCalibrationDue = 0x0417;
constexpr uint16_t kClearDatalog = 0x4006;
} // namespace cmd

// Set-clock reply data length: 4 in the general information download, 0 when the
// instrument options write sends it.
constexpr int kSetClockReplyDownload = 4;
constexpr int kSetClockReplyOptions = 0;

struct CCommand {
    uint16_t code;
    const char* name;
    int payloadLength;    // request payload bytes
    int replyLength;      // c: reply data bytes
    bool perSensor;       // sent once per installed sensor, payload = sensor number
    BufferId target;      // where copies of its replies are kept (Unknown: not kept)
    const char* stepLabel;// download step indicator text, nullptr when none
};

std::span<const CCommand> Commands();
// The catalogue entry of a code, or nullptr.
const CCommand* FindCommand(uint16_t code);

} // namespace vidi
