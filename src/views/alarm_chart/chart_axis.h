// The axis and label rules every chart follows: the value axis (range, steps, number
// format), the two label rows of the time axis (times of the series-0 points, thinned
// dates of the series-1 points), the plot rectangle and the printed line widths. The chart
// widgets measure texts and draw; these functions decide.
#pragma once

#include "views/alarm_chart/chart_series.h"

#include <functional>
#include <string>
#include <vector>

namespace vidi::views {

// --- value axis ---

// A range whose maximum equals its minimum gets 1.0 added to its maximum, so that a series
// of identical readings shows as a line inside a one-unit axis. True when widened.
bool WidenRange(double& min, double& max);

// "%0#.2f" when small-range decimals are on and the axis spans less than 4.0, else `format`.
std::string ValueAxisFormat(double axisMin, double axisMax, const std::string& format, bool smallRangeDecimals);
// One axis label: `format` applied to `value` (a printf format with one floating conversion).
std::string FormatAxisValue(const std::string& format, double value);

struct CValueAxis {
    double min = 0, max = 1, step = 1;
    std::string format;
    int TickCount() const;
};
// The value axis of data running from `dataMin` to `dataMax` (NaN: no data): widened when
// flat, its ends rounded outwards to a step of 1, 2 or 5 times a power of ten that gives at
// most `maxTicks` ticks, and the label format chosen for the rounded span.
CValueAxis MakeValueAxis(double dataMin, double dataMax, const std::string& format, bool smallRangeDecimals,
                         int maxTicks = 6);
// The same rules for a span the user zoomed to: no rounding, only the widening and format.
CValueAxis ZoomedValueAxis(double min, double max, const std::string& format, bool smallRangeDecimals, int maxTicks = 6);

// --- time axis label rows ---

struct CAxisLabel {
    int index;         // point index the label sits at
    double offset;     // from the axis start, in the axis' units of length
    std::string text;  // " " for a label that repeats the previous text
};
struct CLabelPlan {
    int step = 0;
    std::vector<CAxisLabel> labels;
};

// A step raised to a round number: above 500 to the next multiple of 500, above 100 to
// the next multiple of 100, above 5 to the next multiple of 10.
int RoundLabelStep(int step);

using AnnotationFn = std::function<std::string(int index)>;

struct CDateRowInput {
    int first = 0, last = -1;   // points shown
    double axisLength = 0;      // device units
    int fontHeight = 0;         // of the label font
    int ownStep = 0;            // the time row's step when it is drawn too, else 0
    bool bothEnds = false;      // the scale labels both ends
    double textWidth = 0;       // width of a date text; > 0 keeps shown texts from overlapping
};
// The date row: labels every `step` points from the first point shown, each with the
// series-1 annotation (the reading's date), shown only when it differs from the last text
// shown (the last label always shows its text).
CLabelPlan PlanDateLabels(const CDateRowInput& in, const AnnotationFn& annotation);

// The time row: as many labels of width `textWidth` as fit the axis with a gap of half a
// label between them, at a round step, each showing the series-0 annotation.
CLabelPlan PlanTimeLabels(int first, int last, double axisLength, double textWidth, const AnnotationFn& annotation);

// --- plot rectangle ---

struct CPlotRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
    bool operator==(const CPlotRect&) const = default;
};
struct CPlotLayout {
    double width = 0, height = 0;   // of the whole chart
    double top = 0;                 // room above the plot (title, padding)
    double rightPad = 0;            // room right of the plot
    double bottomRows = 0;          // height of the label rows (and legend) under the plot
    double valueLabelWidth = 0;     // widest value-axis label
    double tickLength = 0;
    double pressureExtra = 0;       // width("755 Cmm") - width("30 ") for the temperature/pressure rule
    double firstLabelHalf = 0;      // half the width of the first / last time-axis label
    double lastLabelHalf = 0;
    MarginRule rule = MarginRule::Own;
    const CPlotRect* leader = nullptr; // the plot whose left and right edges a follower takes
};
CPlotRect PlotRect(const CPlotLayout& in);

// --- printing ---

// Width of a series' line in device pixels: 2 on screen; on a printer twice the printer's
// scale factor (printer pixels per screen pixel), so that printed lines are as thick as on
// screen. The chart draws it with a pen of the screen width that scales with the painter,
// which gives the printed width on a printer, a PDF and a print preview alike.
double SeriesLineWidth(bool printing, double printerScale);

} // namespace vidi::views
