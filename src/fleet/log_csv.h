// A document's periodic or session log as tidy CSV, for File, Export Data of the desktop
// program: one header row, one row per reading or event, ISO-8601 times, '.' decimals,
// fields quoted only where needed (docs/fleet.md, "CSV").
#pragma once

#include "fleet/record_facts.h"

#include <string>

namespace vidi::fleet {

// Periodic log: `serial, time, sensor, gas, units, average, peak, pressure_mmhg,
// temperature_c`; a gas reading gives one row per sensor that logged a value, an
// atmospheric reading one row with the last two columns.
std::string PeriodicLogCsv(const CRecordFacts& facts, const std::string& delimiter);
// Session log: `serial, session_start, session_end, time, type, code, location, value`, one
// row per event, alarm or tag as the Session Data Log page words it; a session without
// any has one row with its times alone.
std::string SessionLogCsv(const CRecordFacts& facts, const std::string& delimiter);

// The delimiter of the export setting: empty gives ",", the two characters \t a TAB.
std::string ExportDelimiter(const std::string& setting);

} // namespace vidi::fleet
