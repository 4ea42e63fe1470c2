// What a response factor table (Duvane family) must hold before it goes to the instrument,
// whatever way its values came (typed, pasted from a file, a settings file).
#pragma once

#include "data/rf_data.h"

#include <string>
#include <vector>

namespace vidi::settings {

constexpr double kUserFactorHigh = 40.0;      // a user entry's factors: 0 to 40
constexpr double kFactoryFactorHigh = 655.35; // what the write carries
constexpr int kFactorResolution = 8;          // two decimals
constexpr size_t kMaxGasTagLength = 8;

// Printable characters without accents (gas tags and names).
bool PrintableText(const std::string& tag);

// One line per bad entry ("entry 4 (HEXANE): 10.6 Bulb RF 41.00 is not between 0.00 and
// 40.00"); empty when the table may be written.
std::vector<std::string> CheckRFTable(const CRFData& rf);

} // namespace vidi::settings
