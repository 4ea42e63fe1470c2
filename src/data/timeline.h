// The timeline of an instrument's logs, decoded once into typed values: the periodic log's
// gas readings per sensor in the sensor's units with their time and the interval in force,
// its atmospheric readings and header records, and the sessions with their typed events.
// Pages, charts, exports, the fleet register and reports read this, never the log records.
#pragma once

#include "data/periodic_datalog.h"
#include "data/session_events.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vidi {

class CSentrova;

// One value of a sensor in a gas reading: the count as logged; CTimeline::Value gives it in
// the sensor's units. A value that is not present holds the count the instrument carried
// from the readings before (0 when there was none).
struct CSensorValue {
    int32_t raw = 0;
    bool present = false;
};

// A sensor's pair of values in one reading; for oxygen the peak is the maximum and the
// average the minimum.
struct CSensorReading {
    CSensorValue peak, average;
};

struct CGasReading {
    std::time_t time = 0;
    std::time_t interval = 0; // the logging interval in force, seconds
    size_t position = 0;      // place among the periodic log's readings (gas and atmospheric)
    std::array<CSensorReading, 5> sensors; // by slot: sensor number - 1
};

struct CAtmosphericReading {
    std::time_t time = 0;
    size_t position = 0; // place among the periodic log's readings (gas and atmospheric)
    int pressure = 0;    // mm Hg
    int temperature = 0; // degrees C
};

// A header record of the periodic log: the instrument was switched on, or its clock or
// interval was set. A consumer splits shifts here.
struct CLogHeader {
    std::time_t time = 0;
    std::time_t interval = 0; // seconds
    size_t position = 0;      // the number of readings logged before it
    bool dateDecoded = true;
};

struct CTimelineSession {
    std::time_t start = 0, end = 0;
    bool shownInReport = true;
    std::vector<CTimelineEvent> events;
};

struct CTimeline {
    CTimelineSensors sensors;
    std::vector<CLogHeader> headers;
    std::vector<CGasReading> readings;
    std::vector<CAtmosphericReading> atmospherics;
    std::vector<CTimelineSession> sessions;
    size_t eventCount = 0;

    size_t PeriodicCount() const { return readings.size() + atmospherics.size(); }

    // A value of the sensor in `slot` in its units: the count times its resolution's factor.
    double Value(size_t slot, const CSensorValue& v) const { return v.raw * sensors[slot].factor; }

    // Calls gas(const CGasReading&) and atmospheric(const CAtmosphericReading&) for the
    // readings of the periodic log in the order they were logged.
    template <typename Gas, typename Atmospheric> void VisitPeriodic(Gas gas, Atmospheric atmospheric) const
    {
        size_t g = 0, a = 0;
        while (g < readings.size() || a < atmospherics.size()) {
            if (a == atmospherics.size() || (g < readings.size() && readings[g].position < atmospherics[a].position))
                gas(readings[g++]);
            else
                atmospheric(atmospherics[a++]);
        }
    }
};

enum TimelinePart : unsigned { kTimelinePeriodic = 1, kTimelineSessions = 2, kTimelineAll = 3 };

// The timeline of `record`'s logs as they stand, with the parts asked for.
CTimeline BuildTimeline(const CSentrova& record, unsigned parts = kTimelineAll);

// The periodic part of `record`'s timeline, kept with the record: built on first use and
// again only after the periodic log or the sensors changed. Pages and charts that are
// built again on every visit share one. Several threads may ask at once, as long as none
// changes or copies the record meanwhile.
std::shared_ptr<const CTimeline> PeriodicTimelineOf(const CSentrova& record);

// The periodic part of a timeline from log items as the periodic log decodes them (tests
// and tools that build items by hand), with `record`'s sensors; it has no header records.
CTimeline PeriodicTimeline(const CSentrova& record, const std::vector<CPeriodicItem>& items);

// The times of the first and the last reading (gas or atmospheric) of a periodic log.
struct CLogSpan {
    std::time_t first = 0, last = 0;
};
std::optional<CLogSpan> PeriodicSpanOf(const std::vector<CPeriodicItem>& items);
std::optional<CLogSpan> PeriodicSpan(const CSentrova& record);

// The sensors of `record` as the timeline decodes values with them.
CTimelineSensors TimelineSensorsOf(const CSentrova& record);

// The gas name of sensor `number` when installed, else "Site: %d".
std::string SensorLabelOf(const CTimelineSensors& sensors, int number);

} // namespace vidi
