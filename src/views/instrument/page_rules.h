// Class and family rules that every report page shares.
#pragma once

#include "data/instrument_text.h"
#include "data/sentrova.h"

#include <string_view>

namespace vidi::views {

// Sensor slots a page walks: 1 for classes '3' and '4'; for class 'D' 4, or 5 in the
// Duvane family; 5 for every other class.
int SensorSlotCount(const CSentrova& record);

// Whether the instrument has a fifth sensor slot on its pages (class 'U', or 'D' Duvane).
bool HasFifthSensor(const CSentrova& record);

// True for the classes whose pages show model, firmware and serial in the header
// instead of the battery block ('3', '4' and 'D').
bool IsCompactHeaderClass(char instrumentClass);

// Texts of the last transfer time.
std::string TransferDate(const CSentrova& record); // "%m-%d-%Y"
std::string TransferTime(const CSentrova& record); // "%I:%M %p"

} // namespace vidi::views
