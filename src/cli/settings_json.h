// The settings file of `vidi settings` and `vidi configure` (keys: docs/settings-json.md).
#pragma once

#include "data/sentrova.h"
#include "views/instrument/instrument_settings.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vidi::cli {

constexpr int kSettingsFormat = 1;

// The settings of `record` with a "source" block naming the instrument they came from.
nlohmann::ordered_json SettingsToJson(const views::CInstrumentSettings& settings, const CSentrova& record);

// Reads a settings file's JSON. Every key that is unknown, of the wrong type or out of
// shape is named in `problems` ("display.stel: must be true or false").
views::CInstrumentSettings SettingsFromJson(const nlohmann::json& json, std::vector<std::string>& problems);

} // namespace vidi::cli
