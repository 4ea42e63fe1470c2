#include "views/instrument/options_form.h"

#include "data/format.h"
#include "views/instrument/page_rules.h"

#include <cstdlib>

namespace vidi::views {
namespace {

struct CInterval {
    const char* text;
    int value;
};
constexpr CInterval kIntervals[kIntervalCount] = {
    {"15 seconds", 1}, {"30 seconds", 2}, {"1 minute", 4}, {"3 minutes", 12}, {"5 minutes", 20}, {"15 minutes", 60},
};
constexpr int kOneMinute = 2;

// The controls of each form; those not listed do not exist on it.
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
// Disabled in the form templates.
constexpr int kTemplateDisabled[] = {ctl::kDisableAlarms, ctl::kPromptDisable, ctl::kPeakReadings};

int BacklightMinutes(const CGeneralData& g)
{
    if (g.backlightText == "ON") return 20;
    CDateParts parts;
    return g.backlightTime.GetParts(parts) ? parts.minute : 0;
}

bool ParseInt(const std::string& text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    return end != text.c_str() && end && *end == '\0';
}

std::optional<std::string> CheckRange(const std::string& text, long low, long high)
{
    long v = 0;
    if (!ParseInt(text, v) || v < low || v > high) return Format("Please enter an integer between %ld and %ld.", low, high);
    return std::nullopt;
}

} // namespace

const char* IntervalText(int index) { return index >= 0 && index < kIntervalCount ? kIntervals[index].text : ""; }
int IntervalValue(int index) { return index >= 0 && index < kIntervalCount ? kIntervals[index].value : kIntervals[0].value; }

int IntervalIndex(int v)
{
    if (v >= 60) return 5;
    if (v >= 20) return 4;
    if (v >= 12) return 3;
    if (v >= 4) return 2;
    if (v >= 2) return 1;
    return 0;
}

COptionsForm::COptionsForm(const CSentrova& record, Kind kind) : m_record(record), m_kind(kind)
{
    if (kind == Kind::Full)
        for (int id : kFullControls) m_controls[id] = {};
    else
        for (int id : kShortControls) m_controls[id] = {};
    for (int id : kTemplateDisabled)
        if (Has(id)) Enable(id, false);
    if (kind == Kind::Full) ApplyClassRules();
    Reset();
}

const CControlState& COptionsForm::Control(int id) const
{
    static const CControlState kNone{{}, false, 0, false};
    auto it = m_controls.find(id);
    return it == m_controls.end() ? kNone : it->second;
}

bool COptionsForm::NewFirmwareRules() const { return m_record.general.firmware >= 3.0f || m_record.instrumentClass == '4'; }

void COptionsForm::ApplyClassRules()
{
    const char cls = m_record.instrumentClass;
    if (!NewFirmwareRules())
        for (int id : {ctl::kInterval, ctl::kPeakReadings, ctl::kAverageReadings, ctl::kAutoCalibration,
                       ctl::kSimpleCalibration, ctl::kFullCalibration, ctl::kCalDue, ctl::kDaysPerCal})
            Enable(id, false);
    if (cls == '4') {
        for (int id : {ctl::kAutoCalibration, ctl::kSimpleCalibration, ctl::kFullCalibration, ctl::kBacklight,
                       ctl::kBacklightSpin, ctl::kAltLanguages, ctl::kAutoconfigure, ctl::kShowAlarms, ctl::kDataTagging,
                       ctl::kSynchClock, ctl::kPeak, ctl::kId, ctl::kIdSpin})
            Enable(id, false);
        const std::string& gas = m_record.sensors[0].gasName;
        const bool oxygen = EqualsNoCase(gas, "O2") || EqualsNoCase(gas, "O2+");
        Enable(ctl::kTWA, !oxygen);
        Enable(ctl::kSTEL, !oxygen);
        if (EqualsNoCase(gas, "CO+")) Enable(ctl::kFreshAir, false);
        Enable(ctl::kDaysPerCal, m_record.calibrationDueOn);
    } else {
        Enable(ctl::kDaysPerCal, false);
    }
}

void COptionsForm::Reset()
{
    const CSentrova& r = m_record;
    const CGeneralData& g = r.general;
    At(ctl::kId).text = Format("%d", r.instrumentId);
    At(ctl::kName).text = g.name;
    At(ctl::kSynchClock).checked = false;
    At(ctl::kClearPeriodic).checked = false;
    At(ctl::kClearSession).checked = false;
    At(ctl::kInterval).index = IntervalIndex(r.periodicInterval);
    At(ctl::kPeakReadings).checked = true;
    const int index = At(ctl::kInterval).index;
    if (m_kind == Kind::Short) {
        At(ctl::kAverageReadings).checked = r.averageReadings;
        if (r.instrumentClass == '3') {
            for (int id : {ctl::kInterval, ctl::kAverageReadings, ctl::kClearPeriodic, ctl::kSynchClock, ctl::kId, ctl::kIdSpin})
                Enable(id, false);
            At(ctl::kAverageReadings).checked = false;
        } else {
            Enable(ctl::kInterval, true);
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
    At(ctl::kSimpleCalibration).checked = !g.fullCalibration;
    At(ctl::kFullCalibration).checked = g.fullCalibration;
    if (NewFirmwareRules()) {
        Enable(ctl::kAverageReadings, index == kOneMinute);
        Enable(ctl::kSimpleCalibration, g.autoCalibration);
    }
}

void COptionsForm::SetText(int id, const std::string& text)
{
    if (Has(id)) At(id).text = text;
}

void COptionsForm::SetChecked(int id, bool checked)
{
    if (!Has(id)) return;
    At(id).checked = checked;
    if (id == ctl::kSimpleCalibration || id == ctl::kFullCalibration) {
        At(ctl::kSimpleCalibration).checked = id == ctl::kSimpleCalibration ? checked : !checked;
        At(ctl::kFullCalibration).checked = !At(ctl::kSimpleCalibration).checked;
    }
}

void COptionsForm::SelectInterval(int index)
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

void COptionsForm::ClickAutoCalibration()
{
    if (m_kind != Kind::Full) return;
    CControlState& c = At(ctl::kAutoCalibration);
    c.checked = !c.checked;
    if (m_record.general.firmware >= 3.0f) Enable(ctl::kSimpleCalibration, c.checked);
}

void COptionsForm::ClickCalibrationDue()
{
    if (m_kind != Kind::Full) return;
    CControlState& c = At(ctl::kCalDue);
    c.checked = !c.checked;
    Enable(ctl::kDaysPerCal, c.checked);
}

std::optional<COptionsForm::CProblem> COptionsForm::FirstProblem() const
{
    auto range = [this](int id, long low, long high) -> std::optional<CProblem> {
        if (auto e = CheckRange(Control(id).text, low, high)) return CProblem{id, *e};
        return std::nullopt;
    };
    if (auto p = range(ctl::kId, 1, 255)) return p;
    if (Control(ctl::kName).text.size() > 8) return CProblem{ctl::kName, "Please enter no more than 8 characters."};
    if (m_kind == Kind::Full) {
        if (auto p = range(ctl::kBacklight, 0, 20)) return p;
        if (auto p = range(ctl::kDaysPerCal, 1, 180)) return p;
    }
    return std::nullopt;
}

std::optional<std::string> COptionsForm::Validate() const
{
    if (auto p = FirstProblem()) return p->message;
    return std::nullopt;
}

std::optional<int> COptionsForm::InvalidControl() const
{
    if (auto p = FirstProblem()) return p->control;
    return std::nullopt;
}

std::optional<std::string> COptionsForm::ClearQuestion() const
{
    const bool periodic = Control(ctl::kClearPeriodic).checked;
    const bool session = Control(ctl::kClearSession).checked;
    if (periodic) return std::string("Really Clear Periodic") + (session ? " and Session Datalogs?" : " Datalog?");
    if (session) return std::string("Really Clear Session Datalog?");
    return std::nullopt;
}

std::optional<std::string> COptionsForm::SaveBeforeClearQuestion() const
{
    std::vector<std::string> held;
    const int readings = m_record.pdl.ReadingCount();
    if (Control(ctl::kClearPeriodic).checked && !m_record.pdl.Items().empty())
        held.push_back(Format("periodic datalog (%d reading%s)", readings, readings == 1 ? "" : "s"));
    const int sessions = static_cast<int>(m_record.Sessions().size());
    if (Control(ctl::kClearSession).checked && sessions > 0)
        held.push_back(Format("session datalog (%d session%s)", sessions, sessions == 1 ? "" : "s"));
    if (held.empty()) return std::nullopt;
    const std::string what = held.size() == 2 ? held[0] + " and " + held[1] : held[0];
    return "The " + what + " of this document " + (held.size() == 2 ? "are" : "is") +
           " not saved in a file.\nOnce the instrument's log is cleared, this document holds the only copy.\n\n"
           "Save the document before clearing?";
}

void COptionsForm::DeclineClear()
{
    At(ctl::kClearPeriodic).checked = false;
    At(ctl::kClearSession).checked = false;
}

CInstOpInput COptionsForm::Input() const
{
    const CSentrova& r = m_record;
    const CGeneralData& g = r.general;
    CInstOpInput in;
    // Fields the short form does not show keep the record's values.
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

    in.newId = std::atoi(Control(ctl::kId).text.c_str());
    in.name = Control(ctl::kName).text;
    in.synchClock = Control(ctl::kSynchClock).checked;
    in.clearPeriodic = Control(ctl::kClearPeriodic).checked;
    in.clearSession = Control(ctl::kClearSession).checked;
    in.averageReadings = Control(ctl::kAverageReadings).checked;
    in.peakReadings = true;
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
    in.fullCalibration = Control(ctl::kFullCalibration).checked;
    in.calibrationDueOn = Control(ctl::kCalDue).checked;
    in.daysPerCalibration = std::atoi(Control(ctl::kDaysPerCal).text.c_str());
    in.backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, std::atoi(Control(ctl::kBacklight).text.c_str()), 0);
    return in;
}

} // namespace vidi::views
