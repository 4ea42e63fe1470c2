// Exposure from the register's readings: the readings of every instrument (in a time
// range) as exposure logs, one per instrument and sensor line-up. The register keeps the
// readings but not the periodic log's header records, so shifts are found from the
// spacing of the readings (exposure_log.h, SegmentsFromSpacing).
#pragma once

#include "exposure/exposure.h"
#include "fleet/fleet_register.h"

#include <ctime>
#include <functional>
#include <optional>
#include <map>
#include <string>

namespace vidi::fleet {

struct CExposureInstrument {
    std::string serialText, name;
};

// Calls `log` once per instrument (ordered by serial number) and, when its sensors changed
// between downloads, once per line-up of gases, with the readings in [from, to). False with
// the register's error on failure.
bool ForEachExposureLog(CFleetRegister& reg, std::optional<std::time_t> from, std::optional<std::time_t> to,
                        const std::function<void(const CExposureInstrument&, const exposure::CExposureLog&)>& log);

// The worst percentage of a limit (TWA, STEL or ceiling) of each instrument's shifts in
// [from, to), by serial text; instruments without a limit applied are left out.
bool WorstExposure(CFleetRegister& reg, std::time_t from, std::time_t to, const exposure::CExposureOptions& options,
                   std::map<std::string, double>& worst);

} // namespace vidi::fleet
