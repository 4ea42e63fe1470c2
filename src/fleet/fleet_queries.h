// What the register answers: the instruments with their derived status, the sensors due
// for calibration, the events, and the readings of one instrument.
#pragma once

#include "data/sensor_dates.h"
#include "fleet/fleet_register.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vidi::fleet {

// Calibration interval when an instrument's own calibration-due option is off.
using vidi::kDefaultCalibrationInterval;

struct CInstrumentStatus {
    uint32_t serial = 0;
    std::string serialText, name, modelName, modelCode, firmware, instrumentClass;
    std::time_t lastDownload = 0;
    int64_t daysSinceDownload = 0;
    std::vector<std::string> sensors;      // gas names of its latest download, by sensor number
    std::optional<int64_t> nextDueDay;     // earliest next calibration of its sensors
    std::optional<int64_t> daysToDue;      // nextDueDay - today (negative: overdue)
    std::optional<std::time_t> lastBump;   // last bump test
    bool lastBumpPassed = false;
    std::string documentPath;              // document of the latest download
};

struct CDueSensor {
    std::string serialText, name, modelName;
    int sensor = 0; // 1..5
    std::string gas;
    std::optional<int64_t> lastCalibrationDay, dueDay, daysLeft; // empty: no calibration date
};

struct CFleetEvent {
    std::string serialText, name;
    std::time_t time = 0;
    std::string type, code, location, value;
};

struct CReadingRow {
    std::time_t time = 0;
    int sensor = 0; // 1..5
    std::string gas, units;
    std::optional<double> average, peak;
};

struct CAtmosphericRow {
    std::time_t time = 0;
    int pressure = 0, temperature = 0;
};

// Day number of "today" for the status (the local date of `now`).
int64_t Today(std::time_t now);

// Every instrument, ordered by serial number. False with the register's error on failure.
bool ListInstruments(CFleetRegister& reg, std::time_t now, int defaultInterval, std::vector<CInstrumentStatus>& out);

// The sensors (of each instrument's latest download) whose next calibration falls within
// `withinDays` of today or has passed, and those without a calibration date; earliest first.
bool DueSensors(CFleetRegister& reg, std::time_t now, int withinDays, int defaultInterval, std::vector<CDueSensor>& out);

// Events, alarms and tags of the session logs, oldest first.
bool ListEvents(CFleetRegister& reg, std::optional<std::time_t> since, std::optional<uint32_t> serial, std::vector<CFleetEvent>& out);

// Whether the register knows the instrument with `serial`.
bool HasInstrument(CFleetRegister& reg, uint32_t serial, bool& known);

// Every gas reading of one instrument in [from, to): one call per sensor value pair, in
// time order.
bool ForEachReading(CFleetRegister& reg, uint32_t serial, std::optional<std::time_t> from, std::optional<std::time_t> to,
                    const std::function<void(const CReadingRow&)>& row);
bool ForEachAtmospheric(CFleetRegister& reg, uint32_t serial, std::optional<std::time_t> from, std::optional<std::time_t> to,
                        const std::function<void(const CAtmosphericRow&)>& row);

} // namespace vidi::fleet
