// The settings value of an instrument: what its Options and Alarms pages show.
#pragma once

#include "data/sentrova.h"
#include "settings/setting_value.h"

namespace vidi::settings {

// The option items of its options (and output switches), the alarms of the sensors its
// Alarms page shows (a set point the page leaves empty is left out) and, when the record
// holds the table, the response factors.
CInstrumentSettings SettingsOf(const CSentrova& record);

} // namespace vidi::settings
