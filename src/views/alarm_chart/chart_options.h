// The rules of the "Chart Options" dialog over the record's chart settings: what the
// dialog shows when it opens (the first opening takes the periodic log's span), the span
// "Use Periodic Log Times" puts in, and what OK stores.
#pragma once

#include "data/sentrova.h"
#include "data/timeline.h"

#include <optional>
#include <string>
#include <vector>

namespace vidi::views {

struct CChartOptionsForm {
    COleDateTime start, end;         // the "Start:" and "End:" fields
    COleDateTime minimum, maximum;   // both fields are limited to [minimum, maximum]
    std::string from, to;            // the log's first and last reading times, "%m/%d/%y %I:%M:%S %p"
    bool showPeak = true, showAverage = true;
    CRgb peakColour, averageColour;
};

// The dialog's starting values. The first opening (options not yet opened) records the
// log's span in the settings, sets the range to it (range start = first reading cut to the
// minute, range end = last reading cut to the minute plus one minute) and clears the flag,
// whether or not the dialog ends with OK; later openings show the settings' range.
CChartOptionsForm ChartOptionsForSpan(CChartSettings& settings, const std::optional<CLogSpan>& logSpan);
// The same over `record`'s chart settings and periodic log.
CChartOptionsForm OpenChartOptions(CSentrova& record);

// "Use Periodic Log Times": the first reading cut to the minute, the last reading cut to
// the minute plus one minute.
void PeriodicLogTimes(const CChartSettings& settings, COleDateTime& start, COleDateTime& end);

// OK: the range switched on with the fields' times, the boxes, the series (peak first;
// average only; neither falls back to peak only, ticked again), the colours.
void ApplyChartOptions(CChartSettings& settings, const CChartOptionsForm& form);

// The value cut to the minute (seconds removed); an invalid value stays as it is.
COleDateTime CutToMinute(const COleDateTime& value);

} // namespace vidi::views
