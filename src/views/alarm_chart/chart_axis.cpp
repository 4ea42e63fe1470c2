/*
 * Works out the geometry of a chart without drawing anything: the value scale and its number
 * format, which samples get a date or time label, and the plot rectangle. A value axis is either
 * rounded outwards to even steps or keeps the exact ends of a zoom; both widen an empty range
 * first. The label planners turn the axis length into a number of slots, then into a step between
 * samples, and ask the caller's function for each text.
 */
#include "views/alarm_chart/chart_axis.h"

#include "data/format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vidi::views {

namespace {

constexpr const char* kSmallRangeFormat = "%0#.2f";
constexpr double kSmallRange = 4.0;

// Whether the format prints whole numbers (precision 0: "%0.f", "%.0f C").
bool WholeNumbers(const std::string& format)
{
    // Only zeros may stand between the dot and the f: "%.0f" passes, "%.2f" does not, and a format
    // without a dot counts as having decimals.
    const size_t dot = format.find('.');
    if (dot == std::string::npos) return false;
    size_t i = dot + 1;
    while (i < format.size() && format[i] == '0') ++i;
    return i < format.size() && (format[i] == 'f' || format[i] == 'F');
}

// Rounds up to 1, 2, 5 or 10 times a power of ten. A span of 44 with 6 ticks gives 44 / 5 = 8.8,
// so 10. The span must be above zero for the logarithm. With whole numbers a step below 1 would
// repeat labels.
double NiceStep(double span, int maxTicks, bool whole)
{
    const double raw = span / std::max(1, maxTicks - 1);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * magnitude;
    if (whole) step = std::max(step, 1.0);
    return step;
}

} // namespace

bool WidenRange(double& min, double& max)
{
    if (max != min) return false;
    max += 1.0;
    return true;
}

std::string ValueAxisFormat(double axisMin, double axisMax, const std::string& format, bool smallRangeDecimals)
{
    if (smallRangeDecimals && axisMax - axisMin < kSmallRange) return kSmallRangeFormat;
    return format;
}

std::string FormatAxisValue(const std::string& format, double value)
{
    if (value == 0) value = 0; // no "-0"
    return Format(format.c_str(), value);
}

int CValueAxis::TickCount() const
{
    if (step <= 0) return 2;
    // 0.3 / 0.1 comes out just below 3 in floating point; the small addition keeps that last tick.
    return static_cast<int>(std::floor((max - min) / step + 1e-9)) + 1;
}

CValueAxis MakeValueAxis(double dataMin, double dataMax, const std::string& format, bool smallRangeDecimals, int maxTicks)
{
    if (std::isnan(dataMin) || std::isnan(dataMax)) dataMin = dataMax = 0;
    WidenRange(dataMin, dataMax);
    const bool whole = WholeNumbers(format) && !(smallRangeDecimals && dataMax - dataMin < kSmallRange);
    CValueAxis axis;
    axis.step = NiceStep(dataMax - dataMin, maxTicks, whole);
    // Moves both ends outwards to a multiple of the step: data from 3 to 47 with step 10 gives 0
    // to 50. The 1e-9 keeps a rounding error from adding a step.
    axis.min = std::floor(dataMin / axis.step + 1e-9) * axis.step;
    axis.max = std::ceil(dataMax / axis.step - 1e-9) * axis.step;
    if (axis.max <= axis.min) axis.max = axis.min + axis.step;
    axis.format = ValueAxisFormat(axis.min, axis.max, format, smallRangeDecimals);
    return axis;
}

CValueAxis ZoomedValueAxis(double min, double max, const std::string& format, bool smallRangeDecimals, int maxTicks)
{
    if (min > max) std::swap(min, max);
    WidenRange(min, max);
    CValueAxis axis;
    axis.min = min;
    axis.max = max;
    axis.step = (max - min) / std::max(1, maxTicks - 1);
    axis.format = ValueAxisFormat(min, max, format, smallRangeDecimals);
    return axis;
}

// Above 5 the result is the next higher multiple, even for an exact one: 7 gives 10, 10 gives 20,
// 120 gives 200. Labels therefore never come closer than the step asked for.
int RoundLabelStep(int s)
{
    if (s > 500) return (s / 500 + 1) * 500;
    if (s > 100) return (s / 100 + 1) * 100;
    if (s > 5) return (s / 10 + 1) * 10;
    return s;
}

CLabelPlan PlanDateLabels(const CDateRowInput& in, const AnnotationFn& annotation)
{
    CLabelPlan plan;
    const int n = in.last - in.first + 1;
    if (n <= 0) return plan;
    const int pitch = std::abs(in.fontHeight * 6 / 5);
    const int slots = std::max(1, pitch > 0 ? static_cast<int>(in.axisLength) / pitch : 1);
    int s = in.ownStep > 0 ? in.ownStep : RoundLabelStep((n + slots - 1) / slots);
    s = std::max(1, s);
    int m = (n - 1) / s + 1;
    // One label would leave an end bare, so the first and last samples are labelled instead. A
    // single sample gives step 0, and both labels name it.
    if (m < 2 && in.bothEnds) {
        m = 2;
        s = n <= 1 ? 0 : n - 1;
    }
    plan.step = s;
    std::string lastShown;
    double lastShownEnd = -1e300;
    int lastShownLabel = -1;
    for (int i = 0; i < m; ++i) {
        const int index = std::min(in.first + i * s, in.last);
        const double offset = n < 2 ? in.axisLength : static_cast<double>(i) * s * in.axisLength / (n - 1);
        std::string text = annotation(index);
        const bool lastLabel = i == m - 1;
        const double left = offset - in.textWidth / 2;
        const bool overlaps = in.textWidth > 0 && left < lastShownEnd;
        if (text != lastShown && (!overlaps || lastLabel)) {
            // The last label wins over the one it overlaps, except the very first. A blanked label
            // keeps its entry, index and offset.
            if (overlaps && lastShownLabel > 0) plan.labels[static_cast<size_t>(lastShownLabel)].text = " ";
            lastShown = text;
            lastShownEnd = offset + in.textWidth / 2;
            lastShownLabel = i;
        } else if (!lastLabel) {
            text = " ";
        }
        plan.labels.push_back({index, offset, std::move(text)});
    }
    return plan;
}

CLabelPlan PlanTimeLabels(int first, int last, double axisLength, double textWidth, const AnnotationFn& annotation)
{
    CLabelPlan plan;
    const int n = last - first + 1;
    if (n <= 0) return plan;
    const double pitch = std::max(1.0, textWidth * 1.5);
    // With length 600 and text width 40 the pitch is 60, giving 10 slots; 300 samples then need a
    // step of 30, rounded to 40.
    const int slots = std::max(1, static_cast<int>(axisLength / pitch));
    const int s = std::max(1, RoundLabelStep((n + slots - 1) / slots));
    plan.step = s;
    const int m = (n - 1) / s + 1;
    for (int i = 0; i < m; ++i) {
        const int index = first + i * s;
        const double offset = n < 2 ? 0 : static_cast<double>(i) * s * axisLength / (n - 1);
        plan.labels.push_back({index, offset, annotation(index)});
    }
    return plan;
}

CPlotRect PlotRect(const CPlotLayout& in)
{
    CPlotRect r;
    r.top = in.top;
    r.bottom = std::max(r.top + 1, in.height - in.bottomRows);
    // Sharing the leader's left and right edges lines the charts up; without a leader the chart
    // uses its own margins.
    if (in.rule == MarginRule::FollowLeader && in.leader) {
        r.left = in.leader->left;
        r.right = in.leader->right;
    } else {
        r.left = in.valueLabelWidth + in.tickLength;
        if (in.rule == MarginRule::TemperaturePressure) r.left += in.pressureExtra;
        r.right = in.width - in.rightPad;
        // A time label centred on an end of the axis must not stick out of the chart.
        r.left = std::max(r.left, in.firstLabelHalf);
        r.right = std::min(r.right, in.width - in.lastLabelHalf);
    }
    // Keeps the rectangle at least one unit wide when the margins use up the width.
    r.right = std::max(r.right, r.left + 1);
    return r;
}

double SeriesLineWidth(bool printing, double printerScale) { return printing ? 2 * printerScale : 2; }

} // namespace vidi::views
