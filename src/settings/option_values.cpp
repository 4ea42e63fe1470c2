/*
 * Copies a record's current options into the values of an options write, leaving the clock and
 * clear requests at their default of false so that no one-time action is asked for.
 */
#include "settings/option_values.h"

#include "data/sentrova.h"

namespace vidi::settings {

COptionValues OptionValuesOf(const CSentrova& r)
{
    const CGeneralData& g = r.general;
    COptionValues o;
    o.newId = r.instrumentId;
    o.name = g.name;
    o.displayPeak = r.displayPeak;
    o.displaySTEL = r.displaySTEL;
    o.displayTWA = r.displayTWA;
    o.showAlarmsAtPowerOn = r.showAlarmsAtPowerOn;
    o.disableAlarms = r.disableAlarms;
    o.promptAlarmDisable = r.promptAlarmDisable;
    o.operatingBeep = g.operatingBeep;
    o.freshAirSetup = g.freshAirSetup;
    o.sensorsAutoconfigure = g.sensorsAutoconfigure;
    o.askAlternateLanguages = g.askAlternateLanguages;
    o.autoCalibration = g.autoCalibration;
    o.fullCalibration = g.fullCalibration;
    o.dataTagging = r.dataTagging;
    o.averageReadings = r.averageReadings;
    o.peakReadings = r.peakReadings;
    // The raw count of 15-second units is kept, even when it matches no entry of the interval
    // list.
    o.periodicInterval = r.periodicInterval;
    o.calibrationDueOn = r.calibrationDueOn;
    o.daysPerCalibration = r.daysPerCalibration;
    o.backlightTime = g.backlightTime;
    return o;
}

} // namespace vidi::settings
