/*
 * Turns an instrument record into a plain exposure log and into incident windows. ExposureLogOf
 * flattens the periodic timeline into a list of times with parallel value lists per fitted sensor,
 * and the ComputeExposure overload passes that log to the general calculation. Window cuts the
 * readings first, which refills the sensors, and then adds set points and session markers. The log
 * handed in has to come from the same record, since sensor numbers are turned back into record
 * slots.
 */
#include "exposure/exposure_record.h"

#include "data/event_words.h"
#include "data/format.h"
#include "data/timeline.h"

namespace vidi::exposure {
namespace {

constexpr int kAlarmTypeTwa = 3;
constexpr int kAlarmTypeStel = 4;
// The first alarm that has data and this type wins. A disabled one is still returned, with enabled
// false, so a switched-off set point differs from none.
std::optional<CSetPoint> SetPointOfType(const CSensorData& s, int type)
{
    for (const CAlarmData& a : s.alarms)
        if (a.hasData && a.typeCode == type) return CSetPoint{a.value, a.enable};
    return std::nullopt;
}

CIncidentMarker WordMarker(const CTimelineSensors& sensors, const CTimelineEvent& e)
{
    CIncidentMarker m;
    m.number = e.number;
    m.time = e.time;
    m.code = e.code;
    CEventWords words;
    // Power events are worded here and do not reach WordListedEvent. An event which that function
    // declines shows its code in hexadecimal as its type.
    if (const auto* power = e.As<CPowerEvent>()) {
        m.type = "Power";
        m.detail = power->on ? "On" : "Off";
    } else if (WordListedEvent(sensors, e, words)) {
        m.type = words.type;
        m.alarm = e.As<CAlarmEvent>() != nullptr;
        m.detail = words.code;
        m.location = words.location;
        m.value = words.value;
    } else {
        m.type = Format("0x%02X", e.code);
    }
    return m;
}

CIncident Window(const CSentrova& record, const CExposureLog& log, std::time_t centre, int minutes)
{
    CIncident incident;
    incident.serial = log.serial;
    incident.centre = centre;
    // With 30 minutes the window runs from centre - 1800 to centre + 1800 seconds; a reading or
    // marker on either edge belongs to it.
    incident.from = centre - static_cast<std::time_t>(minutes) * 60;
    incident.to = centre + static_cast<std::time_t>(minutes) * 60;
    CutReadings(log, incident.from, incident.to, incident);
    for (CIncidentSensor& s : incident.sensors) {
        const CSensorData& sensor = record.sensors[static_cast<size_t>(s.sensorNumber - 1)];
        for (const CAlarmData& a : sensor.alarms)
            if (a.hasData && a.typeCode != 0) s.setPoints.push_back({AlarmTypeName(a.typeCode), a.value, a.enable});
    }
    // Markers: power on and off, events (bump tests, calibrations, ...), alarms and tags;
    // the session's summary readings (0x13, 0x14) are not events.
    for (const CIncidentMarker& m : SessionMarkers(record))
        if (m.time >= incident.from && m.time <= incident.to && (m.code <= 0x12 || m.code >= 0x20)) incident.markers.push_back(m);
    return incident;
}

} // namespace

CExposureLog ExposureLogOf(const CSentrova& record)
{
    CExposureLog log;
    log.serial = Format("%08d", static_cast<int>(record.general.serialNumber));
    const std::shared_ptr<const CTimeline> kept = PeriodicTimelineOf(record);
    const CTimeline& timeline = *kept;
    log.times.reserve(timeline.readings.size());
    for (const CGasReading& reading : timeline.readings) log.times.push_back(reading.time);
    for (size_t slot = 0; slot < record.sensors.size(); ++slot) {
        const CSensorData& sensor = record.sensors[slot];
        // An empty slot gives no channel, so index and slot can differ: sensors in slots 0 and 2
        // become channels 0 and 1 with sensor numbers 1 and 3.
        if (!sensor.hasData) continue;
        CExposureChannel c;
        c.sensorNumber = static_cast<int>(slot) + 1;
        c.gas = sensor.gasName;
        c.units = sensor.units;
        c.twaSetPoint = SetPointOfType(sensor, kAlarmTypeTwa);
        c.stelSetPoint = SetPointOfType(sensor, kAlarmTypeStel);
        c.average.reserve(timeline.readings.size());
        c.peak.reserve(timeline.readings.size());
        for (const CGasReading& reading : timeline.readings) {
            const CSensorReading& v = reading.sensors[slot];
            // A missing value still takes a place, so that index i means the same reading in
            // times, average and peak.
            c.average.push_back(v.average.present ? timeline.Value(slot, v.average) : kAbsent);
            c.peak.push_back(v.peak.present ? timeline.Value(slot, v.peak) : kAbsent);
        }
        log.channels.push_back(std::move(c));
    }
    // The record keeps no header records of the periodic log: its segments are where the
    // spacing of the readings changes. The interval set in the instrument serves a reading
    // standing alone.
    log.segments = SegmentsFromSpacing(log.times, record.periodicInterval > 0 ? record.periodicInterval * 15 : 60);
    return log;
}

CExposureResult ComputeExposure(const CSentrova& record, const CExposureOptions& options)
{
    return ComputeExposure(ExposureLogOf(record), options);
}

std::vector<CIncidentMarker> SessionMarkers(const CSentrova& record)
{
    const CTimeline timeline = BuildTimeline(record, kTimelineSessions);
    std::vector<CIncidentMarker> markers;
    markers.reserve(timeline.eventCount);
    for (const CTimelineSession& session : timeline.sessions)
        for (const CTimelineEvent& e : session.events) markers.push_back(WordMarker(timeline.sensors, e));
    return markers;
}

std::optional<CIncident> EventIncident(const CSentrova& record, const CExposureLog& log, int number, int minutes)
{
    const std::vector<CIncidentMarker> markers = SessionMarkers(record);
    // Zero has to be refused before the lookup, because number - 1 becomes an index; the number of
    // the last marker is still accepted.
    if (number < 1 || static_cast<size_t>(number) > markers.size()) return std::nullopt;
    const CIncidentMarker& event = markers[static_cast<size_t>(number - 1)];
    CIncident incident = Window(record, log, event.time, minutes);
    incident.title = "Event " + std::to_string(number) + ": " + event.type;
    // Empty parts are skipped, so a power event numbered 3 is titled "Event 3: Power, On" without
    // trailing commas.
    for (const std::string* part : {&event.detail, &event.location, &event.value})
        if (!part->empty()) incident.title += ", " + *part;
    return incident;
}

CIncident MomentIncident(const CSentrova& record, const CExposureLog& log, std::time_t centre, int minutes, std::string title)
{
    CIncident incident = Window(record, log, centre, minutes);
    incident.title = std::move(title);
    return incident;
}

} // namespace vidi::exposure
