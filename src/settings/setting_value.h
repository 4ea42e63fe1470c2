// The writable settings of an instrument as one value, independent of any file format:
// what the Options and Alarms pages let a user change (identity, instrument, display,
// calibration and datalog options, the class '4' outputs, every sensor's alarms and the
// Duvane family's response factors), and the one-off actions of the options write.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vidi::settings {

enum class SettingKind { Flag, Number, Text };

struct CSettingValue {
    SettingKind kind = SettingKind::Flag;
    bool flag = false;
    long number = 0;
    std::string text;

    static CSettingValue Flag(bool v) { return {SettingKind::Flag, v, 0, {}}; }
    static CSettingValue Number(long v) { return {SettingKind::Number, false, v, {}}; }
    static CSettingValue Text(std::string v) { return {SettingKind::Text, false, 0, std::move(v)}; }
    bool operator==(const CSettingValue&) const = default;
    // "on"/"off", the number, or the text in quotes: for reports.
    std::string Shown() const;
};

struct CAlarmSetting {
    std::optional<int> typeCode;
    std::optional<double> value;
    std::optional<bool> enable, latch;
};

// The alarms of one sensor: sensor number 1..5 and its gas, which must match the
// instrument's; alarms[j] is alarm j + 1 (fewer than four leave the rest as they are).
struct CSensorSetting {
    int sensor = 0;
    std::string gas;
    std::vector<CAlarmSetting> alarms;
};

struct CRFSetting {
    std::string name;
    std::array<double, 3> factors{};
};

// The whole table, entry 0 first: the factory entries (defaultCount of them), then the
// user entries.
struct CRFSettings {
    int revision = 0;
    int defaultCount = 0;
    std::vector<CRFSetting> entries;
};

struct CInstrumentSettings {
    char instrumentClass = '\0'; // the class of the instrument the settings came from
    std::map<std::string, CSettingValue> options; // by item path
    std::vector<CSensorSetting> sensors;
    std::optional<CRFSettings> responseFactors;
};

// One-off actions of the options write.
struct CSettingsActions {
    bool syncClock = false, clearPeriodic = false, clearSession = false;
};

// Alarm type code of a name ("None" .. "Deficiency Alarm", without regard to case), or -1.
int AlarmTypeCode(const std::string& name);

} // namespace vidi::settings
