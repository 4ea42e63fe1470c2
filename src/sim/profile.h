// Instrument profiles: a JSON description of one simulated instrument (class, identity,
// sensors, options, response factors, datalogs, faults). See docs/simulator.md.
#pragma once

#include "sim/instrument_model.h"

#include <string>
#include <vector>

namespace vidi::sim {

struct CProfile {
    CInstrumentModel model;
    std::vector<std::string> faults; // fault specs as on the command line
};

// Parses a profile; false with `error` set when it is not a valid profile.
bool ParseProfile(const std::string& text, CProfile& out, std::string& error);
bool LoadProfile(const std::string& path, CProfile& out, std::string& error);

// The directory of the shipped profiles (resources/sim).
std::string ProfileDirectory();
// A profile path from a name ("classU") or a path.
std::string ResolveProfile(const std::string& nameOrPath);

} // namespace vidi::sim
