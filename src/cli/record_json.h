// The decoded instrument record as JSON (the keys are described in docs/dump-json.md).
#pragma once

#include "data/sentrova.h"

#include <functional>
#include <string>
#include <string_view>

namespace vidi::cli {

// Writes the record as one 2-space indented JSON object through `out`, piece by piece: the
// datalog items and sessions are formatted one at a time, so memory does not grow with the
// logs. Texts are single-byte strings; bytes above 0x7F are taken as Latin-1 and written as
// \u escapes, so any byte gives valid JSON.
void WriteRecordJson(const CSentrova& record, const std::function<void(std::string_view)>& out);

// "YYYY-MM-DDTHH:MM:SS" in local time.
std::string IsoTime(std::time_t t);

} // namespace vidi::cli
