/*
 * Copies the option values into the input of the options write without checking them, so any rule
 * about what may be sent has to be applied before the call.
 */
#include "views/instrument/options_write.h"

namespace vidi::views {

CInstrumentOptions OptionsWriteOf(const settings::COptionValues& in)
{
    CInstrumentOptions o;
    o.newId = in.newId;
    o.name = in.name;
    o.syncClock = in.syncClock;
    o.clearPeriodic = in.clearPeriodic;
    o.clearSession = in.clearSession;
    // The display and general groups are filled by position, so these flags must stay in the
    // member order of their structs; two swapped flags would still compile.
    o.display = {in.displayPeak, in.displaySTEL, in.displayTWA, in.showAlarmsAtPowerOn, in.disableAlarms, in.promptAlarmDisable};
    o.general = {in.operatingBeep, in.freshAirSetup, in.sensorsAutoconfigure, in.askAlternateLanguages, in.autoCalibration,
                 in.fullCalibration};
    o.dataTagging = in.dataTagging;
    o.averageReadings = in.averageReadings;
    o.peakReadings = in.peakReadings;
    o.periodicInterval = in.periodicInterval;
    o.calibrationDueOn = in.calibrationDueOn;
    o.daysPerCalibration = in.daysPerCalibration;
    o.backlightTime = in.backlightTime;
    return o;
}

} // namespace vidi::views
