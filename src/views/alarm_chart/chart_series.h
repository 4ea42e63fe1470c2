// What every chart of the chart pages plots: the points of a sensor, temperature or
// pressure chart, fed from the periodic datalog of a record, with the display settings
// the chart is drawn with. The widgets draw these; nothing here knows about a screen.
#pragma once

#include "data/sentrova.h"
#include "data/timeline.h"

#include <array>
#include <ctime>
#include <string>
#include <vector>

namespace vidi::views {

constexpr int kPeakSeries = 0, kAverageSeries = 1;

// How the left plot edge of a chart is found (see chart_axis.h, PlotRect).
enum class MarginRule { Own, TemperaturePressure, FollowLeader };

// One chart: point n has a time and a value in series 0 (peak) and/or series 1 (average).
// A point without a value in a series holds NaN there. The annotation of a series-0 point
// is its time "%H:%M:%S", that of a series-1 point its date "%m/%d/%y".
class CChartSeries {
public:
    // Adds one point to both series.
    void AddReading(std::time_t t, double peak, double average);
    // Adds one point to series `series` only; the point index advances all the same.
    void AddSingleValue(int series, std::time_t t, double value);

    int PointCount() const { return static_cast<int>(m_times.size()); }
    std::time_t Time(int n) const { return m_times[static_cast<size_t>(n)]; }
    double Value(int series, int n) const { return m_values[static_cast<size_t>(series)][static_cast<size_t>(n)]; }
    bool HasValue(int series, int n) const;
    const std::vector<float>& Values(int series) const { return m_values[static_cast<size_t>(series)]; }
    const std::vector<std::time_t>& Times() const { return m_times; }
    // The point's annotation in `series` (empty when the point has no value there).
    std::string Annotation(int series, int n) const;
    void Reserve(size_t n);

    // --- how the chart is drawn ---
    int controlId = 0;               // 62487 .. 62498 on the Charts page; 0 for the single chart
    int firstSeries = 0, lastSeries = 1;
    CRgb peakColour{182, 16, 66};
    CRgb averageColour{61, 137, 68};
    std::string labelFormat = "%0#.2f";
    bool smallRangeDecimals = true;
    bool dateLabels = true, timeLabels = true;
    MarginRule marginRule = MarginRule::Own;
    std::array<std::string, 2> seriesNames; // legend texts; empty: no legend
    std::string units;                      // of the values ("ppm", "C", "mm"), for tooltips
    // A picture of the chart saved on its own: the file name proposed
    // ("p01234567-sensor2.png") and the title line drawn above the chart.
    std::string imageName, imageTitle;

private:
    std::vector<std::time_t> m_times;
    std::array<std::vector<float>, 2> m_values;
};

// The chart settings' time filter: a periodic item is plotted when the range is not in use
// or its time lies in [range start, range end], both ends included.
class CChartRange {
public:
    explicit CChartRange(const CChartSettings& settings);
    bool Contains(std::time_t t) const { return !m_used || (m_start <= t && t <= m_end); }

private:
    bool m_used;
    std::time_t m_start = 0, m_end = 0;
};

// The value-axis format of a sensor: "%0#.2f" for resolution code 5 and above, else "%0.f".
const char* SensorLabelFormat(const CSensorData& sensor);

// The charts of the "Charts" page, in the order of ChartCells (temperature, pressure for
// class 'U' on "CHART_OGL", then each installed sensor), filled from the periodic readings
// of `timeline` (of the record's own timeline).
std::vector<CChartSeries> BuildChartFeeds(const CSentrova& record, const CTimeline& timeline);
std::vector<CChartSeries> BuildChartFeeds(const CSentrova& record);

// The single-sensor chart page of sensor slot `sensor` (0..4): four text panels, the chart
// with its legend.
struct CTextPanel {
    double left, top, right, bottom; // percent of the page
    std::string text;                // lines separated by '\n'
};
struct CSingleChart {
    // Instrument labels, instrument values, sensor labels, sensor values.
    std::array<CTextPanel, 4> panels;
    double chartLeft = 1, chartTop = 25, chartRight = 99, chartBottom = 90; // percent
    CChartSeries chart;
};
CSingleChart BuildSensorChart(const CSentrova& record, int sensor);
CSingleChart SensorChartOf(const CSentrova& record, int sensor, const CTimeline& timeline);

} // namespace vidi::views
