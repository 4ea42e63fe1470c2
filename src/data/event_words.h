// The words of the session page's rows: status rows, gas reading kinds and events.
#pragma once

#include "data/sentrova.h"

#include <cstdint>
#include <string>

namespace vidi::views {

// A numbered string, or `fallback` when there is no string with that number.
std::string StringOr(int id, const std::string& fallback);

// "%#.2x" of a byte, or "0x00" for 0.
std::string HexByte(int b);

struct CEventWords {
    std::string type, code, location;
    bool hasLocation = false;
};
// Type, code and location of an event record (code 0x20) with kind d0 and detail d1.
CEventWords WordEvent(const CSentrova& record, uint8_t d0, uint8_t d1);

struct CStatusWords {
    std::string state, mode, battery, volts, hours, info;
};
// The texts of a status row (event codes 0x10 power on, 0x11 and 0x12 power off).
CStatusWords WordStatus(int eventCode, const uint8_t* d);

// The name of a gas reading kind (8 "Peak" ... 12 "STEL").
std::string ReadingKindName(int kind);

// The text of a tag: printable characters from `text` up to the first other one, at most 10.
std::string TagText(const uint8_t* text);

// "Instrument Life: ..." of a class '3' session header.
std::string InstrumentLifeText(const CSentrova& record);

} // namespace vidi::views
