// The settings file of `vidi settings` and `vidi configure` (keys: docs/settings-json.md).
#pragma once

#include "data/sentrova.h"
#include "settings/setting_value.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vidi::cli {

constexpr int kSettingsFormat = 1;

// Settings files larger than this are refused before they are parsed: a Duvane table of
// 200 entries as `vidi settings` writes it takes about 30 KiB.
constexpr size_t kMaxSettingsFileSize = 1024 * 1024;

// Parses the bytes of a settings file. False when they are not JSON, or when an object
// holds a key twice: each such key is named in `problems` ("identity.id: given twice"),
// since which of the two a reader takes is a guess.
bool ParseSettingsJson(const std::vector<uint8_t>& bytes, nlohmann::json& out, std::vector<std::string>& problems);

// The settings of `record` with a "source" block naming the instrument they came from.
nlohmann::ordered_json SettingsToJson(const settings::CInstrumentSettings& settings, const CSentrova& record);

// Reads a settings file's JSON. Every key that is unknown, of the wrong type or out of
// shape is named in `problems` ("display.stel: must be true or false").
settings::CInstrumentSettings SettingsFromJson(const nlohmann::json& json, std::vector<std::string>& problems);

} // namespace vidi::cli
