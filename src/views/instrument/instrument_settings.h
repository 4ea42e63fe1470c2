// The writable settings of an instrument as one value, independent of any file format:
// what the Options and Alarms pages let a user change (identity, instrument, display,
// calibration and datalog options, the class '4' outputs, every sensor's alarms and the
// Duvane family's response factors). A settings value taken from one instrument is
// checked against the instrument it is to go to with the rules of those pages (as an
// expert user), and turned into the inputs of the settings writes: only what differs.
#pragma once

#include "data/sentrova.h"
#include "vidi/inst_op_dlg.h"

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vidi::views {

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

// One option item: its place in a settings file ("group.key"), its kind, and the
// control of the Options page (or the alarm page's output row) that edits it.
struct COptionItem {
    const char* group;
    const char* key;
    SettingKind kind;
    int control; // options form control id; 0 for the class '4' output switches
    CSettingValue (*get)(const CSentrova&);
    void (*put)(CInstrumentOptions&, const CSettingValue&);
    std::string Path() const { return std::string(group) + "." + key; }
};
std::span<const COptionItem> OptionItems();
const COptionItem* FindOptionItem(const std::string& path);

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

// What the instrument's pages show of its settings: the option items of its Options form
// (and output row), the alarms of the sensors of its Alarms page (a value cell the page
// leaves empty is left out) and, when the record holds the table, the response factors.
CInstrumentSettings SettingsOf(const CSentrova& record);

// One-off actions of the options write.
struct CSettingsActions {
    bool syncClock = false, clearPeriodic = false, clearSession = false;
};

struct CSettingChange {
    std::string item; // "display.stel", "sensors.1.alarm2.value", "responseFactors.entry4"
    std::string from, to;
    std::string note;  // "rounded down to the sensor's resolution", ...
};

// The writes a settings value asks of one instrument.
struct CSettingsPlan {
    // Items that cannot go to this instrument, each named with the reason. When any is
    // present nothing may be written.
    std::vector<std::string> problems;
    std::vector<CSettingChange> optionChanges, alarmChanges, rfChanges;

    bool writeOptions = false; // the options write (changes or actions)
    CInstrumentOptions options;

    bool writeAlarms = false;
    std::array<std::array<CAlarmData, 4>, 5> alarms{};
    std::array<bool, 5> alarmSensors{}; // slots whose alarms differ
    bool vibratorOn = true, hornOn = true, ledsOn = true;

    bool writeRF = false;
    CRFData rf;

    bool Refused() const { return !problems.empty(); }
    bool Empty() const { return !writeOptions && !writeAlarms && !writeRF; }
};

// Checks `wanted` against `record` (the instrument as just read; for response factors
// with its table read) with the rules of the pages for an expert user, and works out
// what to write. Items equal to the instrument's are left alone; items the pages would
// not let one change, values outside their ranges and sensors that do not match are
// problems.
CSettingsPlan PlanSettings(const CSentrova& record, const CInstrumentSettings& wanted, const CSettingsActions& actions = {});

// Puts the planned alarms (and class '4' outputs) or response factors into the record
// before the write that sends them.
void ApplyPlannedAlarms(const CSettingsPlan& plan, CSentrova& record);
void ApplyPlannedRF(const CSettingsPlan& plan, CSentrova& record);

// Alarm type code of a name ("None" .. "Deficiency Alarm", without regard to case), or -1.
int AlarmTypeCode(const std::string& name);

// The largest raw set point the alarm write carries (14 bits).
constexpr int kMaxAlarmRaw = 0x3FFF;

} // namespace vidi::views
