#include "exposure/exposure_record.h"

#include "data/format.h"
#include "data/string_table.h"
#include "views/datalog/session_wording.h"

namespace vidi::exposure {
namespace {

constexpr int kAlarmTypeTwa = 3;
constexpr int kAlarmTypeStel = 4;
constexpr int kAlarmTypeNames = 4896; // "None", "Exposure Warning", ... "Deficiency Alarm"

std::string AlarmTypeName(int type)
{
    return type >= 0 && type <= 6 ? views::StringOr(kAlarmTypeNames + type, "") : Format("Type %d", type);
}

std::optional<CSetPoint> SetPointOfType(const CSensorData& s, int type)
{
    for (const CAlarmData& a : s.alarms)
        if (a.hasData && a.typeCode == type) return CSetPoint{a.value, a.enable};
    return std::nullopt;
}

CIncidentMarker WordMarker(const CSentrova& record, const CSessionEvent& e, int number)
{
    CIncidentMarker m;
    m.number = number;
    m.time = e.time;
    m.code = e.kind;
    const uint8_t* d = e.data.data();
    switch (e.kind) {
    case 0x10: m.type = "Power"; m.detail = "On"; break;
    case 0x11:
    case 0x12: m.type = "Power"; m.detail = "Off"; break;
    case 0x20: {
        const views::CEventWords words = views::WordEvent(record, d[0], d[1]);
        m.type = words.type;
        m.detail = words.code;
        m.location = words.location;
        break;
    }
    case 0x21: {
        const int number1 = d[0];
        const int raw = (d[2] << 8) | d[3];
        const bool known = number1 >= 1 && number1 <= 5 && record.sensors[static_cast<size_t>(number1 - 1)].hasData;
        const CSensorData* sensor = known ? &record.sensors[static_cast<size_t>(number1 - 1)] : nullptr;
        m.type = "Alarm";
        m.alarm = true;
        m.detail = AlarmTypeName(d[1]);
        m.location = sensor ? sensor->gasName : Format("Site: %d", number1);
        m.value = sensor ? sensor->FormatValue(raw) : Format("%d", raw);
        break;
    }
    case 0x22:
        m.type = "Tag";
        m.detail = views::TagText(d + 5);
        m.location = Format("Id: %d", int(d[0]));
        m.value = Format("%d", static_cast<int32_t>((uint32_t(d[1]) << 24) | (uint32_t(d[2]) << 16) | (uint32_t(d[3]) << 8) | d[4]));
        break;
    default: m.type = Format("0x%02X", e.kind); break;
    }
    return m;
}

CIncident Window(const CSentrova& record, const CExposureLog& log, std::time_t centre, int minutes)
{
    CIncident incident;
    incident.serial = log.serial;
    incident.centre = centre;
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
    std::vector<const CPGasReading*> readings;
    for (const CPeriodicItem& item : record.pdl.Items())
        if (item.kind == CPeriodicItem::kGas) {
            log.times.push_back(item.time);
            readings.push_back(&item.gas);
        }
    for (size_t slot = 0; slot < record.sensors.size(); ++slot) {
        const CSensorData& sensor = record.sensors[slot];
        if (!sensor.hasData) continue;
        CExposureChannel c;
        c.sensorNumber = static_cast<int>(slot) + 1;
        c.gas = sensor.gasName;
        c.units = sensor.units;
        c.twaSetPoint = SetPointOfType(sensor, kAlarmTypeTwa);
        c.stelSetPoint = SetPointOfType(sensor, kAlarmTypeStel);
        c.average.reserve(readings.size());
        c.peak.reserve(readings.size());
        const double factor = sensor.Factor();
        for (const CPGasReading* g : readings) {
            c.average.push_back(g->averagePresent[slot] ? g->average[slot] * factor : kAbsent);
            c.peak.push_back(g->peakPresent[slot] ? g->peak[slot] * factor : kAbsent);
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
    std::vector<CIncidentMarker> markers;
    int number = 0;
    for (const CSessionItem& session : record.Sessions())
        for (const CSessionEvent& e : session.events) markers.push_back(WordMarker(record, e, ++number));
    return markers;
}

std::optional<CIncident> EventIncident(const CSentrova& record, const CExposureLog& log, int number, int minutes)
{
    const std::vector<CIncidentMarker> markers = SessionMarkers(record);
    if (number < 1 || static_cast<size_t>(number) > markers.size()) return std::nullopt;
    const CIncidentMarker& event = markers[static_cast<size_t>(number - 1)];
    CIncident incident = Window(record, log, event.time, minutes);
    incident.title = "Event " + std::to_string(number) + ": " + event.type;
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
