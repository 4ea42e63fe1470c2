// The writes a settings value asks of one instrument: the value is checked against the
// instrument with the rules of its Options and Alarms pages (as an expert user), and only
// what differs is planned.
#pragma once

#include "data/sentrova.h"
#include "settings/option_values.h"
#include "settings/setting_value.h"

#include <array>
#include <string>
#include <vector>

namespace vidi::settings {

struct CSettingChange {
    std::string item; // "display.stel", "sensors.1.alarm2.value", "responseFactors.entry4"
    std::string from, to;
    std::string note;  // "rounded down to the sensor's resolution", ...
};

struct CSettingsPlan {
    // Items that cannot go to this instrument, each named with the reason. When any is
    // present nothing may be written.
    std::vector<std::string> problems;
    std::vector<CSettingChange> optionChanges, alarmChanges, rfChanges;

    bool writeOptions = false; // the options write (changes or actions)
    COptionValues options;

    bool writeAlarms = false;
    std::array<std::array<CAlarmData, 4>, 5> alarms{};
    std::array<bool, 5> alarmSensors{}; // slots whose alarms differ
    bool vibratorOn = true, hornOn = true, ledsOn = true;

    bool writeRF = false;
    CRFData rf;

    bool Refused() const { return !problems.empty(); }
    bool Empty() const { return !writeOptions && !writeAlarms && !writeRF; }
};

// Checks `wanted` against `record` (the instrument as just read; for response factors
// with its table read) and works out what to write. Items equal to the instrument's are
// left alone; items the pages would not let one change, values outside their ranges and
// sensors that do not match are problems.
CSettingsPlan PlanSettings(const CSentrova& record, const CInstrumentSettings& wanted, const CSettingsActions& actions = {});

// Puts the planned alarms (and class '4' outputs) or response factors into the record
// before the write that sends them.
void ApplyPlannedAlarms(const CSettingsPlan& plan, CSentrova& record);
void ApplyPlannedRF(const CSettingsPlan& plan, CSentrova& record);

} // namespace vidi::settings
