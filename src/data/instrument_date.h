// Instrument dates: the packed 16-bit date and the minutes-ago value.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace vidi {

// Marks a packed date handed to DecodeInstrumentDate (bits 31-27 set).
constexpr uint32_t kPackedDateFlag = 0xF8000000u;

// Builds the DecodeInstrumentDate argument from the two bytes of a packed date.
constexpr uint32_t PackedDateArg(uint8_t hi, uint8_t lo) { return kPackedDateFlag | (uint32_t(hi) << 8) | lo; }

// Decodes a packed date (bits 31-27 set; local midnight) or a minutes-ago value (bits
// 31-27 clear; now minus that many minutes, seconds 0). On failure returns false and
// leaves the outputs untouched. The text is "%m-%d-%Y".
bool DecodeInstrumentDate(uint32_t value, std::time_t* time, std::string* text);

// The packed 16-bit date of a local calendar date (year 1995..2122).
uint16_t EncodePackedDate(int year, int month, int day);

} // namespace vidi
