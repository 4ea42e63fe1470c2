// How exposure results are written: numbers with '.' and four decimals, the method, the
// basis and the over flags in words, and the rows of the CSV. Shared by the command line,
// the fleet, the Exposure page and its export.
#pragma once

#include "exposure/exposure.h"

#include <optional>
#include <string>
#include <vector>

namespace vidi::exposure {

// "12.3456": '.' decimals, four of them, whatever the locale; "" for nothing.
std::string Decimal(double value);
std::string Decimal(const std::optional<double>& value);
// A percentage as "%.0f%%" ("112%"); "" for nothing.
std::string PercentText(const std::optional<double>& percent);

// "average", "peak", "average+peak" or "".
const char* BasisName(Basis basis);
// The over flags joined by '+': "twa", "stel", "ceiling" ("twa+ceiling"); "" for none.
std::string OverText(unsigned over);
// "8h" or "sampled" (the command line's words).
const char* MethodName(TwaMethod method);
std::optional<TwaMethod> ParseMethod(const std::string& word);
// The method in a sentence, for page and table headers.
std::string MethodText(TwaMethod method, bool briefScala);
// The STEL warnings in words ("5 periods above the STEL; two closer than 60 min"), or "".
std::string StelPeriodText(const CSensorExposure& s);

// The CSV columns, and one row per shift and sensor. `isoTime` writes a time.
const std::vector<std::string>& CsvColumns();
using TimeText = std::string (*)(std::time_t);
std::vector<std::string> CsvRow(const std::string& serial, const CShiftExposure& shift, const CSensorExposure& s, TimeText isoTime);

} // namespace vidi::exposure
