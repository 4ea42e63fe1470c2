// The steps of PlanSettings, one per write (settings_plan.cpp runs them in this order).
#pragma once

#include "settings/settings_plan.h"

#include <string>

namespace vidi::settings::plan {

inline void Problem(CSettingsPlan& plan, const std::string& item, const std::string& why)
{
    plan.problems.push_back(item + ": " + why);
}

// A number as typed into a cell: plain decimal, no exponent, no trailing zeros; -0 is 0.
std::string TypedNumber(double v);

// The option items (the output switches through PlanOutput) and the one-off actions.
void PlanOptions(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan);
void PlanActions(const CSentrova& record, const CSettingsActions& actions, CSettingsPlan& plan);
// One class '4' output switch.
void PlanOutput(const CSentrova& record, const std::string& path, const CSettingValue& now, const CSettingValue& want,
                CSettingsPlan& plan);
void PlanAlarms(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan);
void PlanRF(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan);

} // namespace vidi::settings::plan
