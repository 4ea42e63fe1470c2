// The program's numbered texts (alarm type names, battery types, time units, the
// wordings of the report pages). Numbers never change once they reach a page or file.
#pragma once

namespace vidi {

// Text of a numbered string, or nullptr when there is none with that number.
const char* LoadString(int id);

namespace ids {
constexpr int kAlarmTypeNone = 4896;    // 4896 + alarm type code 0..6
constexpr int kAlarmTypeChoices = 4903; // all seven names, '\n' separated
constexpr int kAlarmTypeChoicesO2 = 4904;
constexpr int kTimeUnitDays = 5104;     // 5104 + (b >> 6): Days, Weeks, Years, None
constexpr int kBatteryFirst = 5120;     // 5120 + type - 1 for types 1..8
constexpr int kBatteryUnknown = 5128;
constexpr int kEnable = 62446, kDisable = 62447, kLatching = 62448, kNonLatching = 62449;
constexpr int kModeFirst = 62450;       // + mode 0..5
constexpr int kPumpFirst = 62456;       // + pump kind 0..3
constexpr int kReadingKindBase = 62458; // + reading kind 8..12
constexpr int kPumpOk = 62471;          // + detail 0..1
constexpr int kBatteryEventBase = 62474;// + detail 0..2
constexpr int kResetBase = 62476;       // + detail 0..4
constexpr int kCalibrationBase = 62481; // + detail 1..3
constexpr int kFailedToSave = 61698;
constexpr int kErrorApplyingChanges = 62499;
} // namespace ids

} // namespace vidi
