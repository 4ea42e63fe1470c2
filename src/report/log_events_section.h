// The bump tests and calibrations the instrument wrote into its session log, with their
// results: every one for the instrument report, those of the last days up to the report's
// date for the calibration and bump record. A failed one is marked red; a log the document does
// not hold, or one without any such event, is said in words.
#pragma once

#include "report/report_model.h"
#include "report/report_words.h"

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::report {

enum class LogEventKind { Bump, Calibration };

// One bump test or calibration event of the session log.
struct CLogEvent {
    std::time_t time = 0;
    LogEventKind kind = LogEventKind::Bump;
    std::string what;    // "Bump Test", "Calibration"
    std::string result;  // "Pass", "Fail", "FAS OK", "Span Update", ...
    int sensor = 0;      // the sensor number the event names (a span event), else 0
    bool failed = false;
};

// The bump tests and calibrations of the session log, in the order they were recorded.
std::vector<CLogEvent> BumpAndCalibrationEvents(const CSentrova& record);

// Every bump test and calibration of the session log (instrument report), or only those
// from the start of the day `days` days before the date of `generated` (calibration and bump
// record); a document transferred before those days is said to be.
CSection LogEventsSection(const CSentrova& record, std::optional<int> days, std::time_t generated);

} // namespace vidi::report
