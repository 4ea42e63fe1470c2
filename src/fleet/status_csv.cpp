/*
 * Builds the header and the rows of the instrument list as separate cells, without quoting or
 * delimiters.
 */
#include "fleet/status_csv.h"

#include "fleet/civil_time.h"

namespace vidi::fleet {

std::vector<std::string> InstrumentCsvHeader()
{
    // These 14 names match the cells of InstrumentCsvRow by position, so a column must be added or
    // moved in both.
    return {"serial", "name", "model", "model_code", "firmware", "class", "last_download", "days_since_download", "sensors",
            "next_calibration_due", "days_to_calibration", "last_bump_test", "last_bump_result", "document"};
}

std::string BumpResultText(const CInstrumentStatus& s) { return s.lastBump ? (s.lastBumpPassed ? "Pass" : "Fail") : ""; }

std::string SensorsText(const CInstrumentStatus& s)
{
    std::string out;
    // The blank goes before each name but the first: "CO" and "H2S" give "CO H2S".
    for (const std::string& gas : s.sensors) out += (out.empty() ? "" : " ") + gas;
    return out;
}

std::vector<std::string> InstrumentCsvRow(const CInstrumentStatus& s)
{
    // Missing optional values give empty cells; a 0 in the days to calibration would read as due
    // today.
    return {s.serialText,
            s.name,
            s.modelName,
            s.modelCode,
            s.firmware,
            s.instrumentClass,
            IsoTime(s.lastDownload),
            std::to_string(s.daysSinceDownload),
            SensorsText(s),
            s.nextDueDay ? IsoDate(*s.nextDueDay) : "",
            s.daysToDue ? std::to_string(*s.daysToDue) : "",
            s.lastBump ? IsoTime(*s.lastBump) : "",
            BumpResultText(s),
            s.documentPath};
}

} // namespace vidi::fleet
