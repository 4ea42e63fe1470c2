// The instrument options forms as a model: which controls show what, which are enabled
// for the instrument's class and firmware, how they react to each other, what Reset puts
// back and what Apply hands to the options write. Two forms: the full one for classes
// 'U' and '4', the short one (identity and datalog options) for '3' and 'D'.
#pragma once

#include "data/sentrova.h"

#include <map>
#include <optional>
#include <string>

namespace vidi::views {

// Control ids of the forms (never renumber: the form templates bind them).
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

// What the options write needs (the option names of the instrument record).
struct CInstOpInput {
    int newId = 0;
    std::string name;
    bool synchClock = false, clearPeriodic = false, clearSession = false;
    bool displayPeak = false, displaySTEL = false, displayTWA = false;
    bool showAlarmsAtPowerOn = false, disableAlarms = false, promptAlarmDisable = false;
    bool operatingBeep = false, freshAirSetup = false, sensorsAutoconfigure = false, askAlternateLanguages = false;
    bool autoCalibration = false, fullCalibration = false;
    bool dataTagging = false, averageReadings = false, peakReadings = true;
    int periodicInterval = 0;
    bool calibrationDueOn = false;
    int daysPerCalibration = 30;
    COleDateTime backlightTime;
};

struct CControlState {
    std::string text; // edits
    bool checked = false;
    int index = 0; // the interval list
    bool enabled = true;
};

class COptionsForm {
public:
    enum class Kind { Full, Short }; // template 219 / template 260
    static Kind KindFor(char instrumentClass) { return instrumentClass == 'U' || instrumentClass == '4' ? Kind::Full : Kind::Short; }

    // The initial update: class rules, then Reset.
    COptionsForm(const CSentrova& record, Kind kind);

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

    // Apply, step 1: the form's own checks; the message of the first failure, if any.
    std::optional<std::string> Validate() const;
    // The control of that first failure (to name the field and put the cursor there).
    std::optional<int> InvalidControl() const;
    // Apply, step 2: the question to ask before clearing datalogs, if any.
    std::optional<std::string> ClearQuestion() const;
    // The answer No: both clear checks are cleared.
    void DeclineClear();
    // Apply, step 2b: what the document holds of the logs about to be cleared, in words for
    // the offer to save it first ("periodic datalog (59 readings)"); nothing when it holds
    // none of them. The window asks only when the document has unsaved changes.
    std::optional<std::string> SaveBeforeClearQuestion() const;
    // Apply, step 3: the input of the options write.
    CInstOpInput Input() const;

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

} // namespace vidi::views
