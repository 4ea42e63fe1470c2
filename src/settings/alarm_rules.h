// What the Alarms page lets one change in each alarm of an instrument, by class, family,
// gas and password level: the set point ranges and resolutions, the alarm types a gas
// takes, which of type, value, enable and latch may change, and the class '4' output
// switches.
#pragma once

#include "data/sentrova.h"

#include <array>
#include <string>

namespace vidi::settings {

// The largest raw set point the alarm write carries (14 bits).
constexpr int kMaxAlarmRaw = 0x3FFF;

using CAlarmBuffer = std::array<CAlarmData, 20>; // 5 sensors x 4 alarms, sensor-major

// The alarms of the installed sensors among the class's sensor slots (class_table.h), at
// 4k .. 4k+3.
CAlarmBuffer AlarmBufferOf(const CSentrova& record);

// The Duvane family's page carries the response factors and takes no gas-specific ranges.
bool HasResponseFactors(const CSentrova& record);
// The class '4' page has output switches (vibrator, horn, LEDs); they change at the expert level.
bool HasOutputSwitches(const CSentrova& record);
bool MayChangeOutputs(const CSentrova& record, bool expert);

// An oxygen sensor's alarms have no TWA and STEL types.
bool IsOxygen(const CSensorData& sensor);
bool AlarmTypeAllowed(int typeCode, bool oxygen);
// Type code <-> index into the choice list shown for a gas.
int TypeIndexOf(int typeCode, bool oxygen);
int TypeCodeOf(int index, bool oxygen);

// The range a set point takes and the words that name it.
struct CAlarmRange {
    double low = 0, high = 0;
    std::string tooltip;
};
// `buffer` holds the alarms shown (the fourth alarm's value caps the others on most
// classes); `withRF` is the response factor page's plain ranges.
CAlarmRange AlarmValueRange(const CSentrova& record, int slot, const CAlarmBuffer& buffer, bool withRF);

// What may change in alarm `alarm` (0..3) of sensor slot `slot`.
struct CAlarmAccess {
    bool type = false, value = true, enable = false, latch = false;
    bool valueShown = true; // false: the set point is left empty (class '4' oxygen, alarms 3 and 4)
    bool fixedFourthType = false; // the fourth alarm's type is fixed for the family
};
CAlarmAccess AlarmAccess(const CSentrova& record, int slot, int alarm, bool expert);

// An alarm as the page keeps it: the set point as shown (as a float, or empty when not
// shown), the type through the gas's choice list, and the type's name.
CAlarmData AlarmAsShown(const CAlarmData& alarm, bool oxygen, bool valueShown);

} // namespace vidi::settings
