// The grid part of the Charts page: the header and sensor blocks of "CHART_OGL" (five
// sensors) or "CHARTO_OGL" (four), the cell ranges the charts occupy, and the legend row.
// The charts themselves are drawn by the chart widgets.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"

#include <string_view>
#include <vector>

namespace vidi::views {

// Chart control ids (also the numbers of the chart names in the string table).
constexpr int kTemperatureChart = 62487, kPressureChart = 62498, kSensorChart1 = 62488;
constexpr int kPeakSwatch = 520, kAverageSwatch = 521;
constexpr int kLegendRow = 61;

// "CHARTO_OGL" for classes '3', '4' and 'D' outside the Duvane family, else "CHART_OGL".
std::string_view ChartLayoutName(const CSentrova& record);

struct CChartCell {
    int controlId;
    grid::CRange range;
};
// The covered ranges of the charts the page shows: the temperature chart, the pressure
// chart (class 'U' on "CHART_OGL"), and one per installed sensor of the layout's slots.
std::vector<CChartCell> ChartCells(const CSentrova& record);

// Step 6 of building the page: the times of the first and last periodic items.
void RecordReadingSpan(CSentrova& record);
// Header, sensor blocks, chart ranges and legend row on the chosen layout.
void FillChartGrid(grid::CGrid& grid, const CSentrova& record);
grid::CGrid BuildChartPage(CSentrova& record);

} // namespace vidi::views
