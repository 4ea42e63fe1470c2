/*
 * Ties each option item of a settings file to one function that reads it from a record and, for
 * writable items, one that stores it in the values of an options write. Callers walk the table
 * through OptionItems or look up one entry by its path with FindOptionItem. Unit conversions sit
 * in these functions, so callers handle minutes and seconds while the record keeps a date-time and
 * 15-second units. The put functions check neither range nor lock; the caller has to do that
 * first.
 */
#include "settings/option_items.h"

#include "settings/option_rules.h"

namespace vidi::settings {
namespace {

using V = CSettingValue;

// The text "ON" counts as 20 minutes, the top of the range the Options page accepts. Otherwise
// only the minute part of the stored time is used, so 0:05 gives 5, and a time that yields no
// parts gives 0.
int BacklightMinutesOf(const CGeneralData& g)
{
    if (g.backlightText == "ON") return 20;
    CDateParts parts;
    return g.backlightTime.GetParts(parts) ? parts.minute : 0;
}

// The order is relied on: autoCalibration stands before fullCalibration, dueOn before
// daysPerCalibration and intervalSeconds before averageReadings. The output rows have control 0
// and a null put, so test put before calling it. The interval is divided by 15 and truncated on
// its way in: 60 seconds becomes 4 units, 50 seconds becomes 3.
const COptionItem kItems[] = {
    {"identity", "id", SettingKind::Number, ctl::kId, [](const CSentrova& r) { return V::Number(r.instrumentId); },
     [](COptionValues& o, const V& v) { o.newId = static_cast<int>(v.number); }},
    {"identity", "name", SettingKind::Text, ctl::kName, [](const CSentrova& r) { return V::Text(r.general.name); },
     [](COptionValues& o, const V& v) { o.name = v.text; }},
    {"instrument", "operatingBeep", SettingKind::Flag, ctl::kOperatingBeep,
     [](const CSentrova& r) { return V::Flag(r.general.operatingBeep); },
     [](COptionValues& o, const V& v) { o.operatingBeep = v.flag; }},
    {"instrument", "freshAirSetup", SettingKind::Flag, ctl::kFreshAir,
     [](const CSentrova& r) { return V::Flag(r.general.freshAirSetup); },
     [](COptionValues& o, const V& v) { o.freshAirSetup = v.flag; }},
    {"instrument", "askAlternateLanguages", SettingKind::Flag, ctl::kAltLanguages,
     [](const CSentrova& r) { return V::Flag(r.general.askAlternateLanguages); },
     [](COptionValues& o, const V& v) { o.askAlternateLanguages = v.flag; }},
    {"instrument", "sensorsAutoconfigure", SettingKind::Flag, ctl::kAutoconfigure,
     [](const CSentrova& r) { return V::Flag(r.general.sensorsAutoconfigure); },
     [](COptionValues& o, const V& v) { o.sensorsAutoconfigure = v.flag; }},
    {"instrument", "backlightMinutes", SettingKind::Number, ctl::kBacklight,
     [](const CSentrova& r) { return V::Number(BacklightMinutesOf(r.general)); },
     [](COptionValues& o, const V& v) {
         // 30 December 1899 is day zero of OLE dates, so the value carries only a time of day: 5
         // minutes is stored as 0:05:00.
         o.backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, static_cast<int>(v.number), 0);
     }},
    {"display", "peak", SettingKind::Flag, ctl::kPeak, [](const CSentrova& r) { return V::Flag(r.displayPeak); },
     [](COptionValues& o, const V& v) { o.displayPeak = v.flag; }},
    {"display", "stel", SettingKind::Flag, ctl::kSTEL, [](const CSentrova& r) { return V::Flag(r.displaySTEL); },
     [](COptionValues& o, const V& v) { o.displaySTEL = v.flag; }},
    {"display", "twa", SettingKind::Flag, ctl::kTWA, [](const CSentrova& r) { return V::Flag(r.displayTWA); },
     [](COptionValues& o, const V& v) { o.displayTWA = v.flag; }},
    {"display", "showAlarmsAtPowerOn", SettingKind::Flag, ctl::kShowAlarms,
     [](const CSentrova& r) { return V::Flag(r.showAlarmsAtPowerOn); },
     [](COptionValues& o, const V& v) { o.showAlarmsAtPowerOn = v.flag; }},
    {"display", "disableAlarms", SettingKind::Flag, ctl::kDisableAlarms,
     [](const CSentrova& r) { return V::Flag(r.disableAlarms); },
     [](COptionValues& o, const V& v) { o.disableAlarms = v.flag; }},
    {"display", "promptAlarmDisable", SettingKind::Flag, ctl::kPromptDisable,
     [](const CSentrova& r) { return V::Flag(r.promptAlarmDisable); },
     [](COptionValues& o, const V& v) { o.promptAlarmDisable = v.flag; }},
    {"calibration", "autoCalibration", SettingKind::Flag, ctl::kAutoCalibration,
     [](const CSentrova& r) { return V::Flag(r.general.autoCalibration); },
     [](COptionValues& o, const V& v) { o.autoCalibration = v.flag; }},
    {"calibration", "fullCalibration", SettingKind::Flag, ctl::kFullCalibration,
     [](const CSentrova& r) { return V::Flag(r.general.fullCalibration); },
     [](COptionValues& o, const V& v) { o.fullCalibration = v.flag; }},
    {"calibration", "dueOn", SettingKind::Flag, ctl::kCalDue, [](const CSentrova& r) { return V::Flag(r.calibrationDueOn); },
     [](COptionValues& o, const V& v) { o.calibrationDueOn = v.flag; }},
    {"calibration", "daysPerCalibration", SettingKind::Number, ctl::kDaysPerCal,
     [](const CSentrova& r) { return V::Number(r.daysPerCalibration); },
     [](COptionValues& o, const V& v) { o.daysPerCalibration = static_cast<int>(v.number); }},
    {"datalog", "intervalSeconds", SettingKind::Number, ctl::kInterval,
     [](const CSentrova& r) { return V::Number(15L * r.periodicInterval); },
     [](COptionValues& o, const V& v) { o.periodicInterval = static_cast<int>(v.number / 15); }},
    {"datalog", "averageReadings", SettingKind::Flag, ctl::kAverageReadings,
     [](const CSentrova& r) { return V::Flag(r.averageReadings); },
     [](COptionValues& o, const V& v) { o.averageReadings = v.flag; }},
    {"datalog", "dataTagging", SettingKind::Flag, ctl::kDataTagging, [](const CSentrova& r) { return V::Flag(r.dataTagging); },
     [](COptionValues& o, const V& v) { o.dataTagging = v.flag; }},
    {"outputs", "vibrator", SettingKind::Flag, 0, [](const CSentrova& r) { return V::Flag(r.vibratorOn); }, nullptr},
    {"outputs", "horn", SettingKind::Flag, 0, [](const CSentrova& r) { return V::Flag(r.hornOn); }, nullptr},
    {"outputs", "leds", SettingKind::Flag, 0, [](const CSentrova& r) { return V::Flag(r.ledsOn); }, nullptr},
};

} // namespace

// The span views a table with static lifetime, so it and pointers to its items stay valid while
// the program runs.
std::span<const COptionItem> OptionItems() { return kItems; }

// Returns a pointer into the table, which the caller must not free, or null when no item has that
// path.
const COptionItem* FindOptionItem(const std::string& path)
{
    // The whole path must match, case included: "display.peak" is found, "Display.Peak" is not.
    for (const COptionItem& item : kItems)
        if (item.Path() == path) return &item;
    return nullptr;
}

} // namespace vidi::settings
