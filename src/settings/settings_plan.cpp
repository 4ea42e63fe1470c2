#include "settings/settings_plan.h"

#include "data/format.h"
#include "settings/option_items.h"
#include "settings/plan_steps.h"

namespace vidi::settings {

namespace plan {

std::string TypedNumber(double v)
{
    std::string s = Format("%.6f", v == 0 ? 0.0 : v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

} // namespace plan

CSettingsPlan PlanSettings(const CSentrova& record, const CInstrumentSettings& wanted, const CSettingsActions& actions)
{
    CSettingsPlan p;
    p.options = OptionValuesOf(record);
    for (size_t k = 0; k < 5; ++k) p.alarms[k] = record.sensors[k].alarms;
    p.vibratorOn = record.vibratorOn;
    p.hornOn = record.hornOn;
    p.ledsOn = record.ledsOn;
    p.rf = record.rf;

    if (wanted.instrumentClass != record.instrumentClass) {
        plan::Problem(p, "instrument.class",
                      Format("the settings are for class '%c' instruments; this instrument is of class '%c'",
                             wanted.instrumentClass ? wanted.instrumentClass : '?', record.instrumentClass));
        return p;
    }
    for (const auto& [path, value] : wanted.options)
        if (!FindOptionItem(path)) plan::Problem(p, path, "not a setting");
    plan::PlanOptions(record, wanted, p);
    plan::PlanActions(record, actions, p);
    plan::PlanAlarms(record, wanted, p);
    plan::PlanRF(record, wanted, p);
    return p;
}

void ApplyPlannedAlarms(const CSettingsPlan& plan, CSentrova& record)
{
    for (size_t k = 0; k < 5; ++k) record.sensors[k].alarms = plan.alarms[k];
    record.vibratorOn = plan.vibratorOn;
    record.hornOn = plan.hornOn;
    record.ledsOn = plan.ledsOn;
}

void ApplyPlannedRF(const CSettingsPlan& plan, CSentrova& record) { record.rf = plan.rf; }

} // namespace vidi::settings
