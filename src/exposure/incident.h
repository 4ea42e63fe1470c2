// An incident: every sensor's readings in a window around a moment (an alarm, or the worst
// 15 minutes of a shift), the sensors' alarm set points, and the session events of the
// window (alarms, bump tests, calibrations, power on and off) as markers.
#pragma once

#include "exposure/exposure_log.h"

#include <ctime>
#include <string>
#include <vector>

namespace vidi::exposure {

constexpr int kIncidentMinutes = 30; // readings from 30 minutes before to 30 minutes after

struct CIncidentSetPoint {
    std::string name; // alarm type name ("Exposure Alarm", "TWA", ...)
    double value = 0;
    bool enabled = false;
};

struct CIncidentSensor {
    int sensorNumber = 0;
    std::string gas, units;
    std::vector<double> average, peak; // per reading of the window; kAbsent where none
    std::vector<CIncidentSetPoint> setPoints;
};

// A session event worded as the Session Data Log page words it.
struct CIncidentMarker {
    int number = 0; // the events of all sessions counted from 1
    std::time_t time = 0;
    int code = 0;   // 0x10 .. 0x22
    std::string type, detail, location, value;
    bool alarm = false;
};

struct CIncident {
    std::string serial;
    std::time_t centre = 0, from = 0, to = 0;
    std::string title; // "Event 12: Alarm, Exposure Alarm, CO, 50" or "CO STEL, shift of ..."
    std::vector<std::time_t> times;
    std::vector<CIncidentSensor> sensors;
    std::vector<CIncidentMarker> markers;
};

// The readings of `log` with from <= time <= to, per channel; fills times and sensors
// (without set points).
void CutReadings(const CExposureLog& log, std::time_t from, std::time_t to, CIncident& incident);

// The incident as CSV: one row per reading and sensor, and one per event.
const std::vector<std::string>& IncidentCsvColumns();
using TimeText = std::string (*)(std::time_t);
std::vector<std::vector<std::string>> IncidentCsvRows(const CIncident& incident, TimeText isoTime);

} // namespace vidi::exposure
