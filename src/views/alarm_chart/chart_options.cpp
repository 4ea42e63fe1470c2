/*
 * Carries the chart settings into a dialog form and back. The first opening derives a whole-minute
 * range from the log's reading times and stores it twice, as the current range and as the limits
 * of the two time fields. Later openings take the current range from the settings again, as
 * ApplyChartOptions left it.
 */
#include "views/alarm_chart/chart_options.h"

namespace vidi::views {

namespace {

constexpr const char* kSpanFormat = "%m/%d/%y %I:%M:%S %p";


// The minute handed on can be 60, as for 10:59, so MakeLocalTime has to carry it into the hour. An
// invalid value comes back unchanged.
COleDateTime PlusMinute(const COleDateTime& v)
{
    if (!v.IsValid()) return v;
    CDateParts p;
    v.GetParts(p);
    return COleDateTime::FromTime(MakeLocalTime(p.year, p.month, p.day, p.hour, p.minute + 1, p.second));
}

} // namespace

COleDateTime CutToMinute(const COleDateTime& value)
{
    CDateParts p;
    if (!value.GetParts(p)) return value;
    p.second = 0;
    return COleDateTime::FromParts(p);
}

void PeriodicLogTimes(const CChartSettings& s, COleDateTime& start, COleDateTime& end)
{
    start = CutToMinute(s.firstReadingTime);
    // A last reading at 10:15:42 gives the end 10:16:00; the cut alone would give 10:15:00 and
    // leave that reading outside the range.
    end = PlusMinute(CutToMinute(s.lastReadingTime));
}

CChartOptionsForm OpenChartOptions(CSentrova& record) { return ChartOptionsForSpan(record.chart, PeriodicSpan(record)); }

CChartOptionsForm ChartOptionsForSpan(CChartSettings& s, const std::optional<CLogSpan>& logSpan)
{
    CChartOptionsForm form;
    form.showPeak = s.showPeak;
    form.showAverage = s.showAverage;
    form.peakColour = s.peakColour;
    form.averageColour = s.averageColour;
    if (s.optionsNotYetOpened) {
        // Without a log span the reading times already in the settings are kept and the range is
        // derived from those.
        if (logSpan) {
            s.firstReadingTime = COleDateTime::FromTime(logSpan->first);
            s.lastReadingTime = COleDateTime::FromTime(logSpan->last);
        }
        PeriodicLogTimes(s, form.start, form.end);
        // The default pair keeps the log's span as the field limits, because ApplyChartOptions
        // overwrites just rangeStart and rangeEnd.
        s.rangeStart = s.defaultRangeStart = form.start;
        s.rangeEnd = s.defaultRangeEnd = form.end;
        s.optionsNotYetOpened = false;
    } else {
        form.start = s.rangeStart;
        form.end = s.rangeEnd;
    }
    form.minimum = s.defaultRangeStart;
    form.maximum = s.defaultRangeEnd;
    form.from = s.firstReadingTime.Format(kSpanFormat);
    form.to = s.lastReadingTime.Format(kSpanFormat);
    return form;
}

void ApplyChartOptions(CChartSettings& s, const CChartOptionsForm& form)
{
    s.useTimeRange = true;
    s.rangeStart = form.start;
    s.rangeEnd = form.end;
    s.showAverage = form.showAverage;
    s.showPeak = form.showPeak;
    // firstSeries and lastSeries form an inclusive interval: 0 to 1 for both lines, 0 to 0 for
    // peak, 1 to 1 for average.
    if (s.showPeak) {
        s.firstSeries = 0;
        s.lastSeries = s.showAverage ? 1 : 0;
    } else if (s.showAverage) {
        s.firstSeries = 1;
        s.lastSeries = 1;
    } else {
        s.showPeak = true;
        s.firstSeries = 0;
        s.lastSeries = 0;
    }
    s.peakColour = form.peakColour;
    s.averageColour = form.averageColour;
}

} // namespace vidi::views
