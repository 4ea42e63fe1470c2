// The option items of a settings value: each item's place in a settings file
// ("group.key"), its kind, the option of the Options page that changes it (or, for the
// class '4' output switches, the Alarms page's output row), how it is read from the record
// and how it goes into the options write.
#pragma once

#include "data/sentrova.h"
#include "settings/option_values.h"
#include "settings/setting_value.h"

#include <span>
#include <string>

namespace vidi::settings {

struct COptionItem {
    const char* group;
    const char* key;
    SettingKind kind;
    int control; // option id (option_rules.h); 0 for the class '4' output switches
    CSettingValue (*get)(const CSentrova&);
    void (*put)(COptionValues&, const CSettingValue&);
    std::string Path() const { return std::string(group) + "." + key; }
};

// The items in the order the Options page applies them: an option that unlocks another
// (calibration due, auto-calibration, the interval) comes before it.
std::span<const COptionItem> OptionItems();
const COptionItem* FindOptionItem(const std::string& path);

} // namespace vidi::settings
