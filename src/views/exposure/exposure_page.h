// The Exposure page: a header naming the instrument, the limit table and the TWA method,
// then one block per shift with one row per sensor (gas, units, sampled time, TWA 8 h,
// STEL, peak, each limit with the percentage reached, the instrument's TWA and STEL set
// points, notes); cells over a limit are red. The page also says which row is which shift
// and sensor (for the chart beside it) and which red cells open an incident.
#pragma once

#include "data/sentrova.h"
#include "exposure/exposure.h"
#include "grid/grid.h"

#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

namespace vidi::views {

// The Exposure page's report options, kept per open document.
struct CExposureSettings {
    std::string limits = "osha"; // a shipped table's name or the path of a user's table
    exposure::TwaMethod method = exposure::TwaMethod::EightHour;
    bool briefScala = false;
    int shiftGapMinutes = 0; // 0: shifts end at header records only
    bool operator==(const CExposureSettings&) const = default;
};

// A sensor row of the page.
struct CExposureRow {
    int row = 0;
    std::size_t shift = 0, sensor = 0; // indices into the result
};

// A red cell: the moment it is about (the worst 15 minutes, or the peak) and a title for
// the incident view.
struct CExposureLink {
    int row = 0, col = 0;
    std::time_t centre = 0;
    std::string title;
};

struct CExposurePage {
    grid::CGrid grid;
    exposure::CExposureLog log;
    exposure::CExposureResult result;
    std::vector<CExposureRow> rows;
    std::vector<CExposureLink> links;
    std::string problem; // the limit table could not be read (the page then applies none)

    const CExposureRow* RowAt(int row) const;
    const CExposureLink* LinkAt(int row, int col) const;
};

// Columns of a sensor row.
enum ExposureColumn : int {
    kExGas = 1, kExUnits, kExSampled, kExTwa, kExTwaLimit, kExTwaPercent, kExStel, kExStelLimit, kExStelPercent,
    kExPeak, kExCeiling, kExCeilingPercent, kExSetTwa, kExSetStel, kExNotes, kExColumnCount = kExNotes
};

CExposurePage BuildExposurePage(const CSentrova& record, const CExposureSettings& settings);

} // namespace vidi::views
