// The decoded instrument record as JSON (the keys are described in docs/dump-json.md).
#pragma once

#include "data/sentrova.h"

#include <nlohmann/json.hpp>

namespace vidi::cli {

nlohmann::ordered_json RecordToJson(const CSentrova& record);
// "YYYY-MM-DDTHH:MM:SS" in local time.
std::string IsoTime(std::time_t t);

} // namespace vidi::cli
