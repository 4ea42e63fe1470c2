/*
 * Turns the facts of one downloaded record into CSV text, one function for the periodic log and
 * one for the session log. Each writes a header line and then lines with the same number of
 * fields, leaving blank those that do not apply.
 */
#include "fleet/log_csv.h"

#include "fleet/civil_time.h"
#include "fleet/csv.h"

#include <map>

namespace vidi::fleet {

std::string ExportDelimiter(const std::string& setting)
{
    if (setting.empty()) return ",";
    // The setting holds two characters, a backslash and a t, which stand for a tab.
    if (setting == "\\t") return "\t";
    return setting;
}

std::string PeriodicLogCsv(const CRecordFacts& f, const std::string& delimiter)
{
    // Points into f.sensors, so nothing is copied; if a number occurs twice, the later sensor
    // wins.
    std::map<int, const CSensorFacts*> sensors;
    for (const CSensorFacts& s : f.sensors) sensors[s.number] = &s;
    std::string out = CsvLine({"serial", "time", "sensor", "gas", "units", "average", "peak", "pressure_mmhg", "temperature_c"}, delimiter);
    auto gasRows = [&](const CReadingFacts& r) {
        const std::string time = IsoTime(r.time);
        for (int k = 0; k < 5; ++k) {
            // A sensor with neither value gets no line, so one reading gives from zero to five
            // lines.
            if (!r.average[size_t(k)] && !r.peak[size_t(k)]) continue;
            auto it = sensors.find(k + 1);
            const std::string gas = it == sensors.end() ? std::string() : it->second->gas;
            const std::string units = it == sensors.end() ? std::string() : it->second->units;
            out += CsvLine({f.serialText, time, std::to_string(k + 1), gas, units, CsvNumber(r.average[size_t(k)]),
                            CsvNumber(r.peak[size_t(k)]), "", ""},
                           delimiter);
        }
    };
    auto atmosphericRow = [&](const CAtmosphericFacts& a) {
        out += CsvLine({f.serialText, IsoTime(a.time), "", "", "", "", "", std::to_string(a.pressure), std::to_string(a.temperature)},
                       delimiter);
    };
    // Both lists are in log order; merged by their places they give the log's order.
    size_t g = 0, a = 0;
    while (g < f.readings.size() || a < f.atmospherics.size()) {
        // Testing for the end of the atmospherics first keeps the index in range. Readings at
        // positions 0 and 2 with an atmospheric at 1 come out as 0, 1, 2; at equal positions the
        // atmospheric goes first.
        if (a == f.atmospherics.size() || (g < f.readings.size() && f.readings[g].position < f.atmospherics[a].position))
            gasRows(f.readings[g++]);
        else
            atmosphericRow(f.atmospherics[a++]);
    }
    return out;
}

std::string SessionLogCsv(const CRecordFacts& f, const std::string& delimiter)
{
    std::string out = CsvLine({"serial", "session_start", "session_end", "time", "type", "code", "location", "value"}, delimiter);
    for (const CSessionFacts& s : f.sessions) {
        const std::string start = IsoTime(s.start), end = IsoTime(s.end);
        bool any = false;
        for (const CEventFacts& e : s.events) {
            if (!IsListedEvent(e.code)) continue;
            any = true;
            out += CsvLine({f.serialText, start, end, IsoTime(e.time), e.type, e.codeText, e.location, e.value}, delimiter);
        }
        // A session whose events are all unlisted, or that has none, still gets one line with its
        // start and end.
        if (!any) out += CsvLine({f.serialText, start, end, "", "", "", "", ""}, delimiter);
    }
    return out;
}

} // namespace vidi::fleet
