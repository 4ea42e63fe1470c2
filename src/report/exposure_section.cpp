/*
 * Computes the exposure of each shift in the periodic log and lays it out as a report section. The
 * section opens with the method and limit table used, then a sentence with the number of results
 * over a limit, then the table with one row per shift and sensor, and last the sources of the
 * limits. The sentence and the sources are gathered while the rows are made, so the rows are built
 * first and the table is added after the sentence. A record without periodic readings gets one
 * explanatory paragraph instead.
 */
#include "report/exposure_section.h"

#include "data/format.h"
#include "exposure/exposure_record.h"
#include "exposure/exposure_text.h"

#include <algorithm>

namespace vidi::report {

namespace {

using namespace vidi::exposure;

// A result with the limit it is held against on a second line: "6.1000" and "limit
// 50.0000 (12%)", red when over.
CValue Result(const std::optional<double>& value, const std::optional<double>& limit, unsigned over, unsigned flag)
{
    std::string text = Decimal(value);
    // Without a limit the cell holds the value alone; when the value gives no text, the limit
    // starts the cell with no blank line above it.
    if (limit) text += (text.empty() ? "" : "\n") + std::string("limit ") + LimitWithPercent(value, limit);
    // The bits in over decide the colour, not a comparison made here, so a cell turns red only for
    // its own flag: a sensor over its STEL alone keeps a plain TWA cell.
    return CValue(text, (over & flag) ? Mark::Alert : Mark::None);
}

// Relies on TimeText putting ten characters of date and one separator before the time: the first
// ten are compared, and substr(11) keeps what follows.
std::string ShiftText(const CShiftExposure& shift)
{
    const std::string start = TimeText(shift.start), end = TimeText(shift.end);
    // The end's date is left out when the shift ends on the day it started.
    const std::string endText = end.compare(0, 10, start, 0, 10) == 0 ? end.substr(11) : end;
    return start + " to " + endText;
}

// A set point with no text is left out together with its label, and the separator appears only
// when the TWA came first: "TWA ...; STEL ...", "STEL ..." or "none".
std::string SetPoints(const CSensorExposure& s)
{
    std::string text;
    if (const std::string twa = SetPointText(s.twaSetPoint, s.twa); !twa.empty()) text += "TWA " + twa;
    if (const std::string stel = SetPointText(s.stelSetPoint, s.stel); !stel.empty()) text += (text.empty() ? "STEL " : "; STEL ") + stel;
    return text.empty() ? std::string("none") : text;
}

} // namespace

CSection ExposureSection(const CSentrova& record, const CReportOptions& options)
{
    CSection section{"Exposure per Shift", {}, false};
    // Tested before ComputeExposure, so an empty log is not reported as a log in which no result
    // was over a limit.
    if (record.pdl.ReadingCount() == 0) {
        section.blocks.emplace_back(CParagraph{"The document holds no periodic log readings: exposure cannot be computed."});
        return section;
    }
    const CExposureResult result = ComputeExposure(record, options.Exposure());
    section.blocks.emplace_back(CParagraph{"Method: " + MethodText(result.method, result.briefScala) + ". Limits: " +
                                           (result.table.empty() ? std::string("none") : result.table) +
                                           ". Values in the sensor's units; under each, the limit it is held against (the ceiling under the peak) "
                                           "and the percentage of it reached."});
    CTable t;
    // The results get room for "limit 50.0000 (12%)" on one line where the page allows.
    t.columns = {{"Shift", 1.2},           {"Sensor", 0.8},           {"Sampled Minutes", 0.75, Align::Right},
                 {"TWA", 1.35, Align::Right}, {"STEL", 1.35, Align::Right}, {"Peak", 1.35, Align::Right},
                 {"Instrument Set Points", 1.5}, {"Notes", 1.6}};
    t.emptyText = "No shift with readings was found in the periodic log.";
    // Holds each limit source once, in the order the rows first use it; the list is short enough
    // for a linear search.
    std::vector<std::string> sources;
    int overCount = 0;
    for (const CShiftExposure& shift : result.shifts) {
        bool first = true;
        for (const CSensorExposure& s : shift.sensors) {
            // The shift is named on its first sensor's row only; the cells below it stay blank so
            // that the rows read as one group. The eight cells must follow the order of the
            // columns above.
            t.rows.push_back({first ? ShiftText(shift) : std::string(),
                              Format("%d %s (%s)", s.sensorNumber, s.gas.c_str(), s.units.c_str()),
                              Decimal(s.sampledMinutes),
                              Result(s.twa, s.twaLimit, s.over, kOverTwa),
                              Result(s.stel, s.stelLimit, s.over, kOverStel),
                              Result(s.peak, s.ceiling, s.over, kOverCeiling),
                              SetPoints(s),
                              ExposureNotes(s)});
            first = false;
            // Counts rows, not limits: a sensor over both its TWA and its ceiling in one shift
            // adds 1.
            if (s.over) ++overCount;
            if (!s.limitSource.empty() && std::find(sources.begin(), sources.end(), s.limitSource) == sources.end())
                sources.push_back(s.limitSource);
        }
    }
    const int shiftCount = static_cast<int>(result.shifts.size());
    // A count of 0 selects both the other sentence and the plain mark, so the text and its colour
    // cannot disagree.
    section.blocks.emplace_back(CParagraph{overCount ? Format("%d of the results of %s are over a limit (in red).", overCount,
                                                              Count(shiftCount, "shift", "shifts").c_str())
                                                     : Format("No result of %s is over a limit.", Count(shiftCount, "shift", "shifts").c_str()),
                                           overCount ? Mark::Alert : Mark::None});
    section.blocks.emplace_back(std::move(t));
    if (!sources.empty()) {
        std::string text = "Limits from: ";
        for (size_t i = 0; i < sources.size(); ++i) text += (i ? "; " : "") + sources[i];
        section.blocks.emplace_back(CParagraph{text + "."});
    }
    return section;
}

} // namespace vidi::report
