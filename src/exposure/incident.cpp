/*
 * Cuts a time window out of an exposure log and lists it as CSV rows, with the events merged among
 * the readings. CutReadings has to fill the incident before rows are made, as it keeps each
 * sensor's values parallel to the incident's times; the markers come from the caller.
 */
#include "exposure/incident.h"

#include "exposure/exposure_text.h"

#include <algorithm>

namespace vidi::exposure {

void CutReadings(const CExposureLog& log, std::time_t from, std::time_t to, CIncident& incident)
{
    incident.times.clear();
    incident.sensors.clear();
    std::vector<std::size_t> picked;
    // The whole log is scanned, because its times can go back where the instrument's clock was
    // set.
    for (std::size_t i = 0; i < log.times.size(); ++i)
        if (log.times[i] >= from && log.times[i] <= to) picked.push_back(i);
    for (std::size_t i : picked) incident.times.push_back(log.times[i]);
    for (const CExposureChannel& c : log.channels) {
        CIncidentSensor s;
        s.sensorNumber = c.sensorNumber;
        s.gas = c.gas;
        s.units = c.units;
        for (std::size_t i : picked) {
            s.average.push_back(c.average[i]);
            s.peak.push_back(c.peak[i]);
        }
        incident.sensors.push_back(std::move(s));
    }
}

const std::vector<std::string>& IncidentCsvColumns()
{
    static const std::vector<std::string> columns = {"serial", "time", "row", "sensor", "gas", "units", "average", "peak",
                                                     "event", "type", "code", "location", "value"};
    return columns;
}

std::vector<std::vector<std::string>> IncidentCsvRows(const CIncident& incident, TimeText isoTime)
{
    std::vector<std::vector<std::string>> rows;
    auto value = [](double v) { return Present(v) ? Decimal(v) : std::string(); };
    std::size_t m = 0;
    // The cursor m only moves forward, so the markers have to be in time order. A marker at 10:00
    // follows the 10:00 readings, because the test against a reading's time is exclusive.
    auto events = [&](std::time_t until, bool inclusive) {
        for (; m < incident.markers.size() && (incident.markers[m].time < until || (inclusive && incident.markers[m].time == until)); ++m) {
            const CIncidentMarker& e = incident.markers[m];
            rows.push_back({incident.serial, isoTime(e.time), "event", "", "", "", "", "", std::to_string(e.number), e.type,
                            e.detail, e.location, e.value});
        }
    };
    for (std::size_t i = 0; i < incident.times.size(); ++i) {
        events(incident.times[i], false);
        for (const CIncidentSensor& s : incident.sensors)
            rows.push_back({incident.serial, isoTime(incident.times[i]), "reading", std::to_string(s.sensorNumber), s.gas,
                            s.units, value(s.average[i]), value(s.peak[i]), "", "", "", "", ""});
    }
    // Lists the markers after the last reading, including one exactly at the window's end. Without
    // readings, this call alone lists the markers.
    events(incident.to, true);
    return rows;
}

} // namespace vidi::exposure
