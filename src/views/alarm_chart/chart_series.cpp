/*
 * Turns a record's periodic log into point series with their drawing settings, either for the
 * whole page of charts or for one sensor with text panels. The page version first creates a series
 * for each cell from ChartCells, then finds the series by control id and feeds them in one pass
 * over the gas readings and one over the atmospheric ones. Both versions drop readings outside the
 * settings' time range before adding them. Within a series the times and the two value arrays grow
 * together, so that one index fits all three.
 */
#include "views/alarm_chart/chart_series.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/ole_date_time.h"
#include "grid/layouts.h"
#include "views/alarm_chart/chart_page.h"
#include "views/instrument/page_rules.h"

#include <cmath>
#include <limits>

namespace vidi::views {

namespace {

constexpr float kNoValue = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kTimeAnnotation = "%H:%M:%S";
constexpr const char* kDateAnnotation = "%m/%d/%y";

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// The units, the proposed picture name and the picture's title line of a chart.
void NameImage(CChartSeries& c, const CSentrova& r, const std::string& part, const std::string& what, const std::string& units)
{
    const unsigned serial = r.general.serialNumber;
    c.units = units;
    c.imageName = Format("p%08u-%s.png", serial, part.c_str());
    // Serial number 42, name "Unit A" and the temperature chart give "p00000042 Unit A  -
    // Temperature (C)"; an empty name or unit is left out together with its space or brackets.
    c.imageTitle = Format("p%08u", serial);
    if (!r.general.name.empty()) c.imageTitle += " " + r.general.name;
    c.imageTitle += "  -  " + what;
    if (!units.empty()) c.imageTitle += " (" + units + ")";
}

// The slot counts from 0 but file name and title count from 1, so slot 1 becomes "sensor2" and
// "Sensor 2". Margin rule and label rows keep the defaults of CChartSeries.
CChartSeries SensorChart(const CSentrova& r, int slot)
{
    CChartSeries c;
    c.controlId = kSensorChart1 + slot;
    c.firstSeries = r.chart.firstSeries;
    c.lastSeries = r.chart.lastSeries;
    c.peakColour = r.chart.peakColour;
    c.averageColour = r.chart.averageColour;
    const CSensorData& sensor = r.sensors[static_cast<size_t>(slot)];
    c.labelFormat = SensorLabelFormat(sensor);
    c.smallRangeDecimals = true;
    NameImage(c, r, Format("sensor%d", slot + 1), Format("Sensor %d: %s", slot + 1, sensor.gasName.c_str()), sensor.units);
    return c;
}

} // namespace

void CChartSeries::AddReading(std::time_t t, double peak, double average)
{
    m_times.push_back(t);
    m_values[0].push_back(static_cast<float>(peak));
    m_values[1].push_back(static_cast<float>(average));
}

void CChartSeries::AddSingleValue(int series, std::time_t t, double value)
{
    m_times.push_back(t);
    // The two comparisons select opposite arrays: for series 0 the value goes to array 0 and NaN
    // to array 1. The NaN keeps both arrays as long as m_times, without which later indexes would
    // point at the wrong times.
    m_values[static_cast<size_t>(series != 0)].push_back(static_cast<float>(value));
    m_values[static_cast<size_t>(series == 0)].push_back(kNoValue);
}

// An index outside the series gives false, so callers may probe freely with n; `series` itself
// must be 0 or 1, as it indexes the array directly.
bool CChartSeries::HasValue(int series, int n) const
{
    return n >= 0 && n < PointCount() && !std::isnan(m_values[static_cast<size_t>(series)][static_cast<size_t>(n)]);
}

std::string CChartSeries::Annotation(int series, int n) const
{
    // This check also keeps Time(n) from being called with an index outside the series.
    if (!HasValue(series, n)) return {};
    return FormatTime(Time(n), series == kPeakSeries ? kTimeAnnotation : kDateAnnotation);
}

void CChartSeries::Reserve(size_t n)
{
    m_times.reserve(n);
    m_values[0].reserve(n);
    m_values[1].reserve(n);
}

CChartRange::CChartRange(const CChartSettings& s) : m_used(s.useTimeRange)
{
    if (!m_used) return;
    // A bound that is not a valid date-time lets no reading through.
    m_start = s.rangeStart.ToTime();
    m_end = s.rangeEnd.ToTime();
    // A start of 1 above an end of 0 is an empty interval, so Contains is false for each time
    // without a separate flag.
    if (m_start == -1 || m_end == -1) m_start = 1, m_end = 0;
}

// A reading of 12.7 is labelled "12.70" with the first format and "13" with the second, which
// prints no decimals.
const char* SensorLabelFormat(const CSensorData& sensor) { return sensor.resolution >= 5 ? "%0#.2f" : "%0.f"; }

// The series hold their own copies of times and values, so the timeline is needed just for the
// length of the call.
std::vector<CChartSeries> BuildChartFeeds(const CSentrova& record) { return BuildChartFeeds(record, *PeriodicTimelineOf(record)); }

std::vector<CChartSeries> BuildChartFeeds(const CSentrova& r, const CTimeline& timeline)
{
    const std::vector<CChartCell> cells = ChartCells(r);
    const bool fullLayout = ChartLayoutName(r) == grid::kChartLayout;
    // Atmospheric readings with pressure: temperature and pressure are charted apart.
    const bool withPressure = ClassRow(r).pressureChart;
    const CChartSettings& cs = r.chart;

    std::vector<CChartSeries> charts;
    CChartSeries* temperature = nullptr;
    CChartSeries* pressure = nullptr;
    std::array<CChartSeries*, 5> sensors{};
    charts.reserve(cells.size());
    for (const CChartCell& cell : cells) {
        if (cell.controlId == kTemperatureChart) {
            CChartSeries c;
            c.controlId = kTemperatureChart;
            c.labelFormat = "%0.f C";
            NameImage(c, r, "temperature", "Temperature", "C");
            c.smallRangeDecimals = false;
            // On a record with pressure the temperature is stored in series 1 alone, whose
            // annotation is a date, so there would be no times to put in a time row.
            c.timeLabels = !fullLayout && !withPressure;
            c.dateLabels = true;
            c.marginRule = fullLayout ? MarginRule::TemperaturePressure : MarginRule::Own;
            // Both colours are set alike, so the line looks the same whichever series holds the
            // values. The series interval stays at its default of 0 to 1, so the peak and average
            // boxes do not hide this chart.
            c.peakColour = c.averageColour = cs.peakColour;
            charts.push_back(std::move(c));
        } else if (cell.controlId == kPressureChart) {
            CChartSeries c;
            c.controlId = kPressureChart;
            c.labelFormat = "%0.f mm";
            NameImage(c, r, "pressure", "Pressure", "mm");
            c.smallRangeDecimals = false;
            // Its times alone would not say which day they belong to.
            c.dateLabels = true;
            c.timeLabels = true;
            c.marginRule = MarginRule::FollowLeader;
            // Pressure takes the average colour and temperature the peak colour, which keeps the
            // two charts apart; a colour changed in the chart options changes these lines too.
            c.peakColour = c.averageColour = cs.averageColour;
            charts.push_back(std::move(c));
        } else {
            // The control id carries the slot: 62490 less 62488 is slot 2.
            charts.push_back(SensorChart(r, cell.controlId - kSensorChart1));
        }
    }
    // Pointers are taken after the last push_back, because an addition that made the vector grow
    // would move its elements and leave earlier pointers dangling.
    for (CChartSeries& c : charts) {
        if (c.controlId == kTemperatureChart) temperature = &c;
        else if (c.controlId == kPressureChart) pressure = &c;
        else sensors[static_cast<size_t>(c.controlId - kSensorChart1)] = &c;
    }

    const CChartRange range(cs);
    for (const CGasReading& reading : timeline.readings) {
        if (!range.Contains(reading.time)) continue;
        for (size_t k = 0; k < sensors.size(); ++k) {
            // A null entry is a slot that got no cell on the page, either because it has no data
            // or because the layout has no room for it.
            if (!sensors[k]) continue;
            const CSensorReading& v = reading.sensors[k];
            sensors[k]->AddReading(reading.time, static_cast<float>(timeline.Value(k, v.peak)),
                                   static_cast<float>(timeline.Value(k, v.average)));
        }
    }
    for (const CAtmosphericReading& a : timeline.atmospherics) {
        if (!range.Contains(a.time)) continue;
        const double t = a.temperature;
        // The two quantities go to opposite series of separate charts: temperature to series 1 and
        // pressure to series 0. Without pressure the temperature is added to both series, so its
        // points have a time as well as a date annotation.
        if (withPressure) {
            if (temperature) temperature->AddSingleValue(kAverageSeries, a.time, t);
            if (pressure) pressure->AddSingleValue(kPeakSeries, a.time, a.pressure);
        } else if (temperature) {
            temperature->AddReading(a.time, t, t);
        }
    }
    return charts;
}

CSingleChart BuildSensorChart(const CSentrova& record, int sensor)
{
    return SensorChartOf(record, sensor, *PeriodicTimelineOf(record));
}

CSingleChart SensorChartOf(const CSentrova& r, int sensor, const CTimeline& timeline)
{
    CSingleChart page;
    const CGeneralData& g = r.general;
    const CSensorData& s = r.sensors[static_cast<size_t>(sensor)];
    const CClassRow& row = ClassRow(r);
    // The serial number's label goes with it so that every value stays beside its own label.
    const bool serial = row.serialOnSensorChart;

    // Labels and values end up in separate panels and are matched by line number alone. Each label
    // added needs exactly one value at the same position; an empty value still counts, because
    // JoinLines keeps it as a blank line.
    std::vector<std::string> labels{"Name: ", "Model #: "};
    std::vector<std::string> values{g.name, g.modelName};
    if (serial) {
        labels.emplace_back("Serial #: ");
        values.push_back(g.serialText);
    }
    labels.insert(labels.end(), {"Firmware: ", "Date: "});
    values.insert(values.end(), {g.firmwareText, r.lastTransferTime.Format("%m-%d-%Y %I:%M %p")});
    page.panels[0] = {1, 1, 20, 10, JoinLines(labels)};
    page.panels[1] = {20, 1, 45, 10, JoinLines(values)};

    std::vector<std::string> sensorLabels{Format("Sensor %d: ", sensor + 1), "Full Scale: "};
    std::vector<std::string> sensorValues{s.gasName, Format("%s %s", s.fullScaleText.c_str(), s.units.c_str())};
    // Both lists grow by two here, before the date lines, which keeps the lines level.
    if (row.sensorDetails) {
        sensorLabels.insert(sensorLabels.end(), {"PN/SN: ", "Manufacture Date: "});
        sensorValues.push_back(Format("%s/%s", s.partNumberText.c_str(), s.serialNumberText.c_str()));
        sensorValues.push_back(s.manufactureDateText);
    }
    sensorLabels.insert(sensorLabels.end(), {"Last Zero Date: ", "Last Calibration Date: "});
    sensorValues.insert(sensorValues.end(), {s.lastZeroDateText, s.lastCalibrationDateText});
    page.panels[2] = {50, 1, 99, 10, JoinLines(sensorLabels)};
    page.panels[3] = {70, 1, 99, 10, JoinLines(sensorValues)};

    CChartSeries& c = page.chart;
    c.firstSeries = r.chart.firstSeries;
    c.lastSeries = r.chart.lastSeries;
    c.peakColour = r.chart.peakColour;
    c.averageColour = r.chart.averageColour;
    c.labelFormat = SensorLabelFormat(s);
    c.smallRangeDecimals = true;
    // Series names are set for this chart and not for those of the Charts page, and it is their
    // presence that gives the chart its legend.
    c.seriesNames = {"Peak (Max O2)", "Average (Min O2)"};
    // The legend's words are about oxygen; another gas is told what the lines are.
    if (!EqualsNoCase(s.gasName, "O2")) {
        c.seriesNames[0] += Format(" - %s: highest reading", s.gasName.c_str());
        c.seriesNames[1] += Format(" - %s: average reading", s.gasName.c_str());
    }
    NameImage(c, r, Format("sensor%d", sensor + 1), Format("Sensor %d: %s", sensor + 1, s.gasName.c_str()), s.units);
    // Room for all readings is an upper limit, since the time range may drop some of them.
    c.Reserve(timeline.readings.size());
    const CChartRange range(r.chart);
    for (const CGasReading& reading : timeline.readings) {
        if (!range.Contains(reading.time)) continue;
        const auto slot = static_cast<size_t>(sensor);
        const CSensorReading& v = reading.sensors[slot];
        // The same conversion by slot as in BuildChartFeeds, so a sensor shows equal values on its
        // own page and on the Charts page.
        c.AddReading(reading.time, static_cast<float>(timeline.Value(slot, v.peak)),
                     static_cast<float>(timeline.Value(slot, v.average)));
    }
    return page;
}

} // namespace vidi::views
