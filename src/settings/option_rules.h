// What the options of an instrument let one change, as the Options page shows them: which
// options exist (the full form or the short one, as the class table says),
// which the class, firmware and gas lock, how options follow each other (the calibration
// choices, days per calibration, "Average Readings" and the interval), the ranges of the
// numbers, and the values that go to the options write.
#pragma once

#include "data/sentrova.h"
#include "settings/option_values.h"

#include <map>
#include <optional>
#include <string>

namespace vidi::settings {

// Option ids: the control ids of the Options page (never renumber: the form templates
// bind them, and the option items of settings files name them).
namespace ctl {
constexpr int kName = 1025, kId = 1029, kIdSpin = 1030, kBacklight = 1031, kBacklightSpin = 1032;
constexpr int kPeak = 1033, kSTEL = 1034, kTWA = 1035;
constexpr int kOperatingBeep = 1036, kFreshAir = 1037, kAltLanguages = 1038, kAutoconfigure = 1039;
constexpr int kShowAlarms = 1040, kPromptDisable = 1041, kDisableAlarms = 1042, kSynchClock = 1043;
constexpr int kAutoCalibration = 1133, kFullCalibration = 1134, kSimpleCalibration = 1135;
constexpr int kAverageReadings = 1136, kPeakReadings = 1137;
constexpr int kInterval = 1150, kDataTagging = 1151, kClearPeriodic = 1152, kClearSession = 1153;
constexpr int kDaysPerCal = 1157, kCalDue = 1158;
} // namespace ctl

// Periodic log interval list: texts and values in 15-second units.
constexpr int kIntervalCount = 6;
const char* IntervalText(int index);
int IntervalValue(int index);
int IntervalIndex(int value);

// The whole numbers an option takes, and the longest name.
struct COptionRange {
    long low = 0, high = 0;
};
std::optional<COptionRange> OptionRange(int id);
constexpr size_t kMaxNameLength = 8;

// Whether the options write sends the calibration due settings to the instrument (the
// class table's option writes).
bool SendsCalibrationDue(const CSentrova& record);

struct CControlState {
    std::string text; // edits
    bool checked = false;
    int index = 0; // the interval list
    bool enabled = true;
};

class COptionState {
public:
    enum class Kind { Full, Short }; // template 219 / template 260
    static Kind KindFor(char instrumentClass); // the class table's options form

    // The options as the record holds them, with the class rules applied.
    COptionState(const CSentrova& record, Kind kind);

    const CControlState& Control(int id) const;
    bool Has(int id) const { return m_controls.count(id) != 0; }
    Kind FormKind() const { return m_kind; }

    // --- what the user does ---
    void SetText(int id, const std::string& text);
    void SetChecked(int id, bool checked); // a check box changed without side effects
    void SelectInterval(int index);        // the interval list changed
    void ClickAutoCalibration();
    void ClickCalibrationDue();
    void Reset();

    // The ranges of the numbers and the length of the name: the message of the first
    // failure, if any.
    std::optional<std::string> Validate() const;
    // The option of that first failure (to name the field and put the cursor there).
    std::optional<int> InvalidControl() const;
    // The values of the options write.
    COptionValues Input() const;

protected:
    const CSentrova& Record() const { return m_record; }

private:
    CControlState& At(int id) { return m_controls[id]; }
    void Enable(int id, bool enabled) { At(id).enabled = enabled; }
    void ApplyClassRules();
    bool NewFirmwareRules() const;
    struct CProblem {
        int control;
        std::string message;
    };
    std::optional<CProblem> FirstProblem() const;

    const CSentrova& m_record;
    Kind m_kind;
    std::map<int, CControlState> m_controls;
};

} // namespace vidi::settings
