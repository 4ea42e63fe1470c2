// The register's schema: numbered steps, each run once, in order, inside a transaction;
// the register keeps the number of the last step it ran in schema_version. A step is never
// changed once released: a new need is a new step.
#pragma once

#include "fleet/fleet_register.h"

#include <string>
#include <vector>

namespace vidi::fleet {

constexpr int kSchemaVersion = 3;

// The statements of step `version` (1..kSchemaVersion) for `engine`.
std::vector<std::string> SchemaStep(int version, Engine engine);

} // namespace vidi::fleet
