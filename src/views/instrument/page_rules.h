// Class and family rules that every report page shares.
#pragma once

#include "data/instrument_text.h"
#include "data/sentrova.h"

#include <string_view>

namespace vidi::views {

// Sensor slots a page walks (the class table's).
int SensorSlotCount(const CSentrova& record);

// Whether the instrument has a fifth sensor slot on its pages.
bool HasFifthSensor(const CSentrova& record);

// True for the classes whose pages show model, firmware and serial in the header
// instead of the battery block (the class table's compact layout).
bool IsCompactHeaderClass(char instrumentClass);

// Texts of the last transfer time.
std::string TransferDate(const CSentrova& record); // "%m-%d-%Y"
std::string TransferTime(const CSentrova& record); // "%I:%M %p"

} // namespace vidi::views
