/*
 * Keeps the Options page as a map from option id to text, check mark, list index and enabled flag,
 * filled from one record. The constructor creates the entries of the chosen form, applies the
 * locks and calls Reset to load the values; the set, select and click methods then change the map
 * and the options that depend on each other. Input turns the map back into values for the options
 * write, and it converts numbers without checking them, so Validate has to pass first. The record
 * is held by reference and must outlive the state.
 */
#include "settings/option_rules.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/instrument_text.h"

#include <cstdlib>
#include <span>

namespace vidi::settings {
namespace {

struct CInterval {
    const char* text;
    int value;
};
// A row's position is its list index. IntervalIndex and kOneMinute repeat these positions and
// thresholds, so adding or moving a row means changing them too.
constexpr CInterval kIntervals[kIntervalCount] = {
    {"15 seconds", 1}, {"30 seconds", 2}, {"1 minute", 4}, {"3 minutes", 12}, {"5 minutes", 20}, {"15 minutes", 60},
};
// This is an index into kIntervals, not an interval value; the row it points to has the value 4.
constexpr int kOneMinute = 2;

// The options of each form; those not listed do not exist on it.
constexpr int kFullControls[] = {
    ctl::kId, ctl::kIdSpin, ctl::kName, ctl::kBacklight, ctl::kBacklightSpin, ctl::kSynchClock, ctl::kDaysPerCal,
    ctl::kCalDue, ctl::kOperatingBeep, ctl::kFreshAir, ctl::kAltLanguages, ctl::kAutoconfigure, ctl::kPeak, ctl::kSTEL,
    ctl::kTWA, ctl::kDisableAlarms, ctl::kShowAlarms, ctl::kPromptDisable, ctl::kClearPeriodic, ctl::kClearSession,
    ctl::kInterval, ctl::kAverageReadings, ctl::kPeakReadings, ctl::kDataTagging, ctl::kAutoCalibration,
    ctl::kSimpleCalibration, ctl::kFullCalibration,
};
constexpr int kShortControls[] = {
    ctl::kId, ctl::kIdSpin, ctl::kName, ctl::kSynchClock, ctl::kClearPeriodic, ctl::kClearSession,
    ctl::kInterval, ctl::kAverageReadings, ctl::kPeakReadings,
};
// Locked on every instrument (disabled in the form templates).
constexpr int kAlwaysLocked[] = {ctl::kDisableAlarms, ctl::kPromptDisable, ctl::kPeakReadings};

// The locks of the full form: the options a class, firmware or gas does not let one change.
bool OldFirmware(const CSentrova& r) { return !(r.general.firmware >= 3.0f || ClassRow(r).optionsAsNewFirmware); }
bool SingleGas(const CSentrova& r) { return ClassRow(r).singleGasOptions; }
// A single-gas instrument's TWA and STEL follow its gas; oxygen has neither.
bool SingleGasOxygen(const CSentrova& r)
{
    const std::string& gas = r.sensors[0].gasName;
    return SingleGas(r) && (EqualsNoCase(gas, "O2") || EqualsNoCase(gas, "O2+"));
}
bool SingleGasCOPlus(const CSentrova& r) { return SingleGas(r) && EqualsNoCase(r.sensors[0].gasName, "CO+"); }
// Days per calibration go with "Cal Due On/Off", which only some options writes send.
bool NoCalibrationDue(const CSentrova& r) { return !SendsCalibrationDue(r) || !r.calibrationDueOn; }

// These apply when the firmware is below 3.0 and the class row does not set optionsAsNewFirmware;
// a class with that flag escapes them at any firmware version.
constexpr int kOldFirmwareLocks[] = {ctl::kInterval,          ctl::kPeakReadings,     ctl::kAverageReadings,
                                     ctl::kAutoCalibration,   ctl::kSimpleCalibration, ctl::kFullCalibration,
                                     ctl::kCalDue,            ctl::kDaysPerCal};
constexpr int kSingleGasLocks[] = {ctl::kAutoCalibration, ctl::kSimpleCalibration, ctl::kFullCalibration,
                                   ctl::kBacklight,       ctl::kBacklightSpin,     ctl::kAltLanguages,
                                   ctl::kAutoconfigure,   ctl::kShowAlarms,        ctl::kDataTagging,
                                   ctl::kSynchClock,      ctl::kPeak,              ctl::kId,
                                   ctl::kIdSpin};
constexpr int kOxygenLocks[] = {ctl::kTWA, ctl::kSTEL};
constexpr int kCOPlusLocks[] = {ctl::kFreshAir};
constexpr int kCalibrationDueLocks[] = {ctl::kDaysPerCal};

// A condition on the record and the options to disable when it holds. The span only views its
// array, so the array needs static lifetime.
struct CLock {
    bool (*applies)(const CSentrova&);
    std::span<const int> options;
};
// The rows add up: each can only disable, so their order does not matter and an option named by
// several matching rows is simply locked again.
const CLock kFullFormLocks[] = {
    {OldFirmware, kOldFirmwareLocks}, {SingleGas, kSingleGasLocks},         {SingleGasOxygen, kOxygenLocks},
    {SingleGasCOPlus, kCOPlusLocks},  {NoCalibrationDue, kCalibrationDueLocks},
};
// Instruments that fix these (class '3'): no interval, averaging, periodic log, clock or ID.
constexpr int kFixedIdAndLogLocks[] = {ctl::kInterval, ctl::kAverageReadings, ctl::kClearPeriodic,
                                    ctl::kSynchClock, ctl::kId, ctl::kIdSpin};

struct CRangeRow {
    int id;
    COptionRange range;
};
// Both bounds are inclusive. FirstProblem dereferences the range of these three ids without
// testing it, so their rows must stay.
constexpr CRangeRow kRanges[] = {{ctl::kId, {1, 255}}, {ctl::kBacklight, {0, 20}}, {ctl::kDaysPerCal, {1, 180}}};

// Follows the same rule as BacklightMinutesOf in option_items.cpp. Keep the two alike, or the page
// and a settings file would give different minutes for one record.
int BacklightMinutes(const CGeneralData& g)
{
    if (g.backlightText == "ON") return 20;
    CDateParts parts;
    return g.backlightTime.GetParts(parts) ? parts.minute : 0;
}

// Reads a decimal number and allows spaces or tabs after it: "12 " gives 12, while "12a" and an
// empty text fail. A number too large for long is clamped by strtol, which still puts it outside
// the ranges used here.
bool ParseInt(const std::string& text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end != text.c_str() && end && *end == '\0';
}

// No value means the text passes. Unreadable text and a number out of range get the same message,
// so "0" and "abc" as an ID both ask for an integer between 1 and 255.
std::optional<std::string> CheckRange(const std::string& text, COptionRange range)
{
    long v = 0;
    if (!ParseInt(text, v) || v < range.low || v > range.high)
        return Format("Please enter an integer between %ld and %ld.", range.low, range.high);
    return std::nullopt;
}

} // namespace

const char* IntervalText(int index) { return index >= 0 && index < kIntervalCount ? kIntervals[index].text : ""; }
// An index outside the list falls back to the first row, value 1, so a caller never gets a zero
// interval.
int IntervalValue(int index) { return index >= 0 && index < kIntervalCount ? kIntervals[index].value : kIntervals[0].value; }

// Picks the longest listed interval that is not above the value. A value of 8 (two minutes) gives
// index 2, one minute, and anything below 2 gives index 0.
int IntervalIndex(int v)
{
    if (v >= 60) return 5;
    if (v >= 20) return 4;
    if (v >= 12) return 3;
    if (v >= 4) return 2;
    if (v >= 2) return 1;
    return 0;
}

// Only the class counts here, not the instrument family. Any form other than Full is treated as
// Short.
COptionState::Kind COptionState::KindFor(char instrumentClass)
{
    return ClassRow(instrumentClass, kAnyFamily).optionsForm == OptionsForm::Full ? Kind::Full : Kind::Short;
}

bool SendsCalibrationDue(const CSentrova& record) { return SendsOptionWrite(ClassRow(record), OptionWrite::CalibrationDue); }

std::optional<COptionRange> OptionRange(int id)
{
    for (const CRangeRow& row : kRanges)
        if (row.id == id) return row.range;
    return std::nullopt;
}

// The entries have to exist before anything is locked, because Has reports an option by its entry
// and At would add a missing one. Reset runs last because it adjusts some enabled flags according
// to the loaded values.
COptionState::COptionState(const CSentrova& record, Kind kind) : m_record(record), m_kind(kind)
{
    if (kind == Kind::Full)
        for (int id : kFullControls) m_controls[id] = {};
    else
        for (int id : kShortControls) m_controls[id] = {};
    // The short form has only the peak readings option of these three, and the Has test keeps the
    // other two from being added to it.
    for (int id : kAlwaysLocked)
        if (Has(id)) Enable(id, false);
    if (kind == Kind::Full) ApplyClassRules();
    Reset();
}

const CControlState& COptionState::Control(int id) const
{
    // An option the form lacks reads as empty, unchecked and disabled. Returning this shared
    // constant keeps the lookup from inserting an entry, and its static lifetime keeps the
    // reference valid.
    static const CControlState kNone{{}, false, 0, false};
    auto it = m_controls.find(id);
    return it == m_controls.end() ? kNone : it->second;
}

bool COptionState::NewFirmwareRules() const { return !OldFirmware(m_record); }

void COptionState::ApplyClassRules()
{
    for (const CLock& lock : kFullFormLocks)
        if (lock.applies(m_record))
            for (int id : lock.options) Enable(id, false);
}

void COptionState::Reset()
{
    const CSentrova& r = m_record;
    const CGeneralData& g = r.general;
    At(ctl::kId).text = Format("%d", r.instrumentId);
    At(ctl::kName).text = g.name;
    // The clock and the two clear options are requests for a single write, not settings held by
    // the record, so they start unchecked.
    At(ctl::kSynchClock).checked = false;
    At(ctl::kClearPeriodic).checked = false;
    At(ctl::kClearSession).checked = false;
    At(ctl::kInterval).index = IntervalIndex(r.periodicInterval);
    // The option is locked on both forms, and Input sends true whatever it shows.
    At(ctl::kPeakReadings).checked = true;
    const int index = At(ctl::kInterval).index;
    if (m_kind == Kind::Short) {
        At(ctl::kAverageReadings).checked = r.averageReadings;
        if (ClassRow(r).fixedIdAndLog) {
            for (int id : kFixedIdAndLogLocks) Enable(id, false);
            At(ctl::kAverageReadings).checked = false;
        } else {
            // "Average Readings" goes with the one-minute interval.
            Enable(ctl::kInterval, true);
            // On the short form the mark follows the interval, not the record: an interval value
            // of 4 gives index 2 and a mark, a value of 12 gives index 3 and none.
            At(ctl::kAverageReadings).checked = index == kOneMinute;
            Enable(ctl::kAverageReadings, index == kOneMinute);
        }
        return;
    }
    At(ctl::kBacklight).text = Format("%d", BacklightMinutes(g));
    At(ctl::kDaysPerCal).text = Format("%d", r.daysPerCalibration);
    At(ctl::kCalDue).checked = r.calibrationDueOn;
    At(ctl::kOperatingBeep).checked = g.operatingBeep;
    At(ctl::kFreshAir).checked = g.freshAirSetup;
    At(ctl::kAltLanguages).checked = g.askAlternateLanguages;
    At(ctl::kAutoconfigure).checked = g.sensorsAutoconfigure;
    At(ctl::kPeak).checked = r.displayPeak;
    At(ctl::kSTEL).checked = r.displaySTEL;
    At(ctl::kTWA).checked = r.displayTWA;
    At(ctl::kDisableAlarms).checked = r.disableAlarms;
    At(ctl::kShowAlarms).checked = r.showAlarmsAtPowerOn;
    At(ctl::kPromptDisable).checked = r.promptAlarmDisable;
    At(ctl::kAverageReadings).checked = r.averageReadings;
    At(ctl::kDataTagging).checked = r.dataTagging;
    At(ctl::kAutoCalibration).checked = g.autoCalibration;
    // One flag in the record drives two opposite choices, so exactly one of them is marked.
    At(ctl::kSimpleCalibration).checked = !g.fullCalibration;
    At(ctl::kFullCalibration).checked = g.fullCalibration;
    if (NewFirmwareRules()) {
        Enable(ctl::kAverageReadings, index == kOneMinute);
        Enable(ctl::kSimpleCalibration, g.autoCalibration);
    }
}

// Ignores an option the form lacks. The text is stored unchecked and the enabled flag is not
// consulted, so a caller that must respect locks has to look at Control first.
void COptionState::SetText(int id, const std::string& text)
{
    if (Has(id)) At(id).text = text;
}

void COptionState::SetChecked(int id, bool checked)
{
    if (!Has(id)) return;
    At(id).checked = checked;
    // The calibration choices exclude each other, so changing one sets the other to its opposite.
    // Unchecking the full choice marks the simple one, and checking it clears the simple one.
    if (id == ctl::kSimpleCalibration || id == ctl::kFullCalibration) {
        At(ctl::kSimpleCalibration).checked = id == ctl::kSimpleCalibration ? checked : !checked;
        At(ctl::kFullCalibration).checked = !At(ctl::kSimpleCalibration).checked;
    }
}

// An index outside the list is ignored. The short form sets or clears the averaging mark along
// with the interval; the full form changes only whether it is enabled, so its mark survives and is
// still sent.
void COptionState::SelectInterval(int index)
{
    if (index < 0 || index >= kIntervalCount) return;
    At(ctl::kInterval).index = index;
    if (m_kind == Kind::Short) {
        At(ctl::kAverageReadings).checked = index == kOneMinute;
        Enable(ctl::kAverageReadings, index == kOneMinute);
    } else if (NewFirmwareRules()) {
        Enable(ctl::kAverageReadings, index == kOneMinute);
    }
}

void COptionState::ClickAutoCalibration()
{
    // Without this return, At would add an entry the short form does not have, and Has would then
    // report it as present.
    if (m_kind != Kind::Full) return;
    CControlState& c = At(ctl::kAutoCalibration);
    c.checked = !c.checked;
    if (m_record.general.firmware >= 3.0f) Enable(ctl::kSimpleCalibration, c.checked);
}

void COptionState::ClickCalibrationDue()
{
    if (m_kind != Kind::Full) return;
    CControlState& c = At(ctl::kCalDue);
    c.checked = !c.checked;
    Enable(ctl::kDaysPerCal, c.checked);
}

// Checks in the order ID, name, backlight, days per calibration, and stops at the first failure.
// Validate and InvalidControl both use it, so message and field belong together. Locked options
// are checked as well.
std::optional<COptionState::CProblem> COptionState::FirstProblem() const
{
    auto range = [this](int id) -> std::optional<CProblem> {
        if (auto e = CheckRange(Control(id).text, *OptionRange(id))) return CProblem{id, *e};
        return std::nullopt;
    };
    if (auto p = range(ctl::kId)) return p;
    // The length is counted in bytes, so 8 pass and 9 are refused.
    if (Control(ctl::kName).text.size() > kMaxNameLength)
        return CProblem{ctl::kName, Format("Please enter no more than %d characters.", static_cast<int>(kMaxNameLength))};
    if (m_kind == Kind::Full) {
        if (auto p = range(ctl::kBacklight)) return p;
        if (auto p = range(ctl::kDaysPerCal)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> COptionState::Validate() const
{
    if (auto p = FirstProblem()) return p->message;
    return std::nullopt;
}

std::optional<int> COptionState::InvalidControl() const
{
    if (auto p = FirstProblem()) return p->control;
    return std::nullopt;
}

// Starts from the record's values and then overwrites those the form shows, so a short form cannot
// reset an option it does not display.
COptionValues COptionState::Input() const
{
    const CSentrova& r = m_record;
    const CGeneralData& g = r.general;
    COptionValues in;
    // Options the short form does not show keep the record's values.
    in.displayPeak = r.displayPeak;
    in.displaySTEL = r.displaySTEL;
    in.displayTWA = r.displayTWA;
    in.showAlarmsAtPowerOn = r.showAlarmsAtPowerOn;
    in.disableAlarms = r.disableAlarms;
    in.promptAlarmDisable = r.promptAlarmDisable;
    in.operatingBeep = g.operatingBeep;
    in.freshAirSetup = g.freshAirSetup;
    in.sensorsAutoconfigure = g.sensorsAutoconfigure;
    in.askAlternateLanguages = g.askAlternateLanguages;
    in.autoCalibration = g.autoCalibration;
    in.fullCalibration = g.fullCalibration;
    in.calibrationDueOn = r.calibrationDueOn;
    in.daysPerCalibration = r.daysPerCalibration;
    in.backlightTime = g.backlightTime;
    in.dataTagging = r.dataTagging;

    // atoi gives 0 for text without a number and reports no error, which is why the ranges must
    // have been checked before.
    in.newId = std::atoi(Control(ctl::kId).text.c_str());
    in.name = Control(ctl::kName).text;
    in.syncClock = Control(ctl::kSynchClock).checked;
    in.clearPeriodic = Control(ctl::kClearPeriodic).checked;
    in.clearSession = Control(ctl::kClearSession).checked;
    in.averageReadings = Control(ctl::kAverageReadings).checked;
    in.peakReadings = true;
    // The list position is turned back into a listed value, so a record value of 8, shown as index
    // 2, goes out as 4.
    in.periodicInterval = IntervalValue(Control(ctl::kInterval).index);
    if (m_kind == Kind::Short) return in;

    in.dataTagging = Control(ctl::kDataTagging).checked;
    in.displayPeak = Control(ctl::kPeak).checked;
    in.displaySTEL = Control(ctl::kSTEL).checked;
    in.displayTWA = Control(ctl::kTWA).checked;
    in.showAlarmsAtPowerOn = Control(ctl::kShowAlarms).checked;
    in.disableAlarms = Control(ctl::kDisableAlarms).checked;
    in.promptAlarmDisable = Control(ctl::kPromptDisable).checked;
    in.operatingBeep = Control(ctl::kOperatingBeep).checked;
    in.freshAirSetup = Control(ctl::kFreshAir).checked;
    in.sensorsAutoconfigure = Control(ctl::kAutoconfigure).checked;
    in.askAlternateLanguages = Control(ctl::kAltLanguages).checked;
    in.autoCalibration = Control(ctl::kAutoCalibration).checked;
    // The full choice alone is read; the simple one is its opposite.
    in.fullCalibration = Control(ctl::kFullCalibration).checked;
    in.calibrationDueOn = Control(ctl::kCalDue).checked;
    in.daysPerCalibration = std::atoi(Control(ctl::kDaysPerCal).text.c_str());
    // A backlight that the record holds as "ON" was shown as 20 and so goes out as a time of 0:20.
    in.backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, std::atoi(Control(ctl::kBacklight).text.c_str()), 0);
    return in;
}

} // namespace vidi::settings
