// The values of the options write: what the Options page applies and what a settings
// plan asks, in the record's option names. The link turns them into its write's input.
#pragma once

#include "data/ole_date_time.h"

#include <string>

namespace vidi {
class CSentrova;
}

namespace vidi::settings {

struct COptionValues {
    int newId = 0;
    std::string name;
    bool syncClock = false, clearPeriodic = false, clearSession = false;
    bool displayPeak = false, displaySTEL = false, displayTWA = false;
    bool showAlarmsAtPowerOn = false, disableAlarms = false, promptAlarmDisable = false;
    bool operatingBeep = false, freshAirSetup = false, sensorsAutoconfigure = false, askAlternateLanguages = false;
    bool autoCalibration = false, fullCalibration = false;
    bool dataTagging = false, averageReadings = false, peakReadings = true;
    int periodicInterval = 0;
    bool calibrationDueOn = false;
    int daysPerCalibration = 30;
    COleDateTime backlightTime;
};

// The values the record holds (an options write of these changes nothing).
COptionValues OptionValuesOf(const CSentrova& record);

} // namespace vidi::settings
