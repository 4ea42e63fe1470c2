// The instrument list as tidy CSV columns, shared by `vidi fleet list --csv` and the Fleet
// window's "Export CSV" (docs/fleet.md names the columns).
#pragma once

#include "fleet/fleet_queries.h"

#include <string>
#include <vector>

namespace vidi::fleet {

std::vector<std::string> InstrumentCsvHeader();
std::vector<std::string> InstrumentCsvRow(const CInstrumentStatus& s);
// "Pass", "Fail" or empty (no bump test recorded).
std::string BumpResultText(const CInstrumentStatus& s);
// The gas names of the sensors, blank separated.
std::string SensorsText(const CInstrumentStatus& s);

} // namespace vidi::fleet
