// The header block that the periodic and session pages share: title picture, captions,
// label cells and the instrument's identity.
#pragma once

#include "data/sentrova.h"
#include "grid/grid.h"

#include <string>

namespace vidi::views {

struct CHeaderColumns {
    int value;     // column of the values (6 periodic, 5 session)
    int time;      // column of the transfer time (8 periodic, 6 session)
    int labelLast; // last column of the covered label cells (5 periodic, 4 session)
};

void WriteDatalogHeader(grid::CGrid& grid, const CSentrova& record, const CHeaderColumns& columns);

// "Instrument Life: ..." of a class '3' session header.
std::string InstrumentLifeText(const CSentrova& record);

} // namespace vidi::views
