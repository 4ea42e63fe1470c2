// The register's calendar days and ISO-8601 texts are the core's (data/civil_time.h).
#pragma once

#include "data/civil_time.h"

namespace vidi::fleet {

using vidi::CivilDate;
using vidi::DayNumber;
using vidi::IsoDate;
using vidi::IsoTime;
using vidi::LocalDay;
using vidi::ParseIsoTime;

} // namespace vidi::fleet
