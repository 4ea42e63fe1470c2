// The options write of a settings plan: each asked item is put on the instrument's options
// as a user would put it on the Options page, so that the class rules and the way options
// follow each other apply as they do there.
#include "settings/plan_steps.h"

#include "data/format.h"
#include "data/instrument_text.h"
#include "settings/alarm_rules.h"
#include "settings/option_items.h"
#include "settings/option_rules.h"
#include "settings/rf_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

namespace vidi::settings::plan {
namespace {

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The value the options show for an item.
CSettingValue ShownValue(const COptionState& options, const COptionItem& item)
{
    const CControlState& c = options.Control(item.control);
    switch (item.kind) {
    case SettingKind::Flag: return CSettingValue::Flag(c.checked);
    case SettingKind::Text: return CSettingValue::Text(c.text);
    case SettingKind::Number:
        if (item.control == ctl::kInterval) return CSettingValue::Number(15L * IntervalValue(c.index));
        return CSettingValue::Number(std::strtol(c.text.c_str(), nullptr, 10));
    }
    return {};
}

// Whether two values of an item come to the same on the instrument (a name is kept in
// upper case, blank padded).
bool SameOnInstrument(const COptionItem& item, const CSettingValue& a, const CSettingValue& b)
{
    if (item.kind == SettingKind::Text) return StoredName(a.text) == StoredName(b.text);
    return a == b;
}

class COptionPlanner {
public:
    COptionPlanner(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan)
        : m_record(record), m_wanted(wanted), m_plan(plan), m_options(record, COptionState::KindFor(record.instrumentClass))
    {
    }

    void Run()
    {
        // What the options show before anything changes, to see what follows on its own
        // (the short form ties "Average Readings" to the interval).
        std::map<const COptionItem*, CSettingValue> before;
        std::vector<const COptionItem*> asked;
        for (const COptionItem& item : OptionItems()) {
            if (item.control == 0 || !m_options.Has(item.control)) continue;
            before[&item] = ShownValue(m_options, item);
        }
        for (const COptionItem& item : OptionItems()) {
            auto it = m_wanted.options.find(item.Path());
            if (it == m_wanted.options.end()) continue;
            const CSettingValue& want = it->second;
            if (want.kind != item.kind) {
                Problem(item.Path(), item.kind == SettingKind::Flag ? "must be true or false"
                                     : item.kind == SettingKind::Number ? "must be a whole number"
                                                                        : "must be a text");
                continue;
            }
            if (item.control == 0) {
                PlanOutput(m_record, item.Path(), item.get(m_record), want, m_plan);
                continue;
            }
            const CSettingValue now = item.get(m_record);
            if (SameOnInstrument(item, want, now)) continue;
            if (!m_options.Has(item.control)) {
                Problem(item.Path(), "this instrument's Options page does not show it");
                continue;
            }
            if ((item.control == ctl::kCalDue || item.control == ctl::kDaysPerCal) &&
                !SendsCalibrationDue(m_record)) {
                Problem(item.Path(), Format("the options write of class '%c' instruments does not carry it", m_record.instrumentClass));
                continue;
            }
            if (!Change(item, want)) continue;
            asked.push_back(&item);
            item.put(m_plan.options, want);
            AddChange(item, now, want);
        }
        // Values that followed on their own, and asked values that were not kept.
        for (const auto& [item, was] : before) {
            const CSettingValue shown = ShownValue(m_options, *item);
            const bool wasAsked = std::find(asked.begin(), asked.end(), item) != asked.end();
            if (wasAsked) {
                const CSettingValue& want = m_wanted.options.at(item->Path());
                if (!(item->control == ctl::kInterval || SameOnInstrument(*item, shown, want)))
                    Problem(item->Path(), "follows another setting on this instrument and would not keep " + want.Shown());
                continue;
            }
            if (shown == was || item->control == ctl::kInterval) continue;
            auto it = m_wanted.options.find(item->Path());
            const CSettingValue now = item->get(m_record);
            if (it != m_wanted.options.end() && !(it->second == shown)) {
                Problem(item->Path(), "follows the other settings on this instrument: it becomes " + shown.Shown());
                continue;
            }
            if (SameOnInstrument(*item, shown, now)) continue;
            item->put(m_plan.options, shown);
            AddChange(*item, now, shown, "follows the other settings");
        }
    }

private:
    void Problem(const std::string& item, const std::string& why) { plan::Problem(m_plan, item, why); }

    void AddChange(const COptionItem& item, const CSettingValue& from, const CSettingValue& to, std::string note = {})
    {
        CSettingValue shownTo = to;
        if (item.kind == SettingKind::Text) shownTo.text = Upper(to.text);
        m_plan.optionChanges.push_back({item.Path(), from.Shown(), shownTo.Shown(), std::move(note)});
        m_plan.writeOptions = true;
    }

    // Puts one asked value on the options as a user would; false (with the problem) when
    // the options do not take it.
    bool Change(const COptionItem& item, const CSettingValue& want)
    {
        const int id = item.control;
        int needed = id;
        if (id == ctl::kFullCalibration && !want.flag) needed = ctl::kSimpleCalibration;
        // An option another one has already set to the wanted value (the short form's
        // "Average Readings" after the interval) needs no change of its own.
        if (SameOnInstrument(item, ShownValue(m_options, item), want) && id != ctl::kInterval) return true;
        if (!m_options.Control(needed).enabled) {
            Problem(item.Path(), "this instrument's Options page does not let it be changed");
            return false;
        }
        switch (item.kind) {
        case SettingKind::Flag:
            if (id == ctl::kAutoCalibration) {
                if (m_options.Control(id).checked != want.flag) m_options.ClickAutoCalibration();
            } else if (id == ctl::kCalDue) {
                if (m_options.Control(id).checked != want.flag) m_options.ClickCalibrationDue();
            } else if (id == ctl::kFullCalibration) {
                m_options.SetChecked(want.flag ? ctl::kFullCalibration : ctl::kSimpleCalibration, true);
            } else {
                m_options.SetChecked(id, want.flag);
            }
            return true;
        case SettingKind::Number:
            if (id == ctl::kInterval) {
                for (int i = 0; i < kIntervalCount; ++i)
                    if (15L * IntervalValue(i) == want.number) {
                        m_options.SelectInterval(i);
                        return true;
                    }
                Problem(item.Path(), "must be one of 15, 30, 60, 180, 300 or 900 seconds");
                return false;
            }
            return SetText(item, Format("%ld", want.number));
        case SettingKind::Text:
            if (!PrintableText(want.text)) {
                Problem(item.Path(), "must be printable characters without accents");
                return false;
            }
            return SetText(item, want.text);
        }
        return false;
    }

    bool SetText(const COptionItem& item, const std::string& text)
    {
        const std::string was = m_options.Control(item.control).text;
        m_options.SetText(item.control, text);
        if (auto error = m_options.Validate()) {
            m_options.SetText(item.control, was);
            Problem(item.Path(), *error);
            return false;
        }
        return true;
    }

    const CSentrova& m_record;
    const CInstrumentSettings& m_wanted;
    CSettingsPlan& m_plan;
    COptionState m_options;
};

} // namespace

void PlanOptions(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan)
{
    COptionPlanner(record, wanted, plan).Run();
}

void PlanActions(const CSentrova& record, const CSettingsActions& actions, CSettingsPlan& plan)
{
    const COptionState options(record, COptionState::KindFor(record.instrumentClass));
    const struct {
        bool asked;
        int control;
        const char* name;
    } rows[] = {{actions.syncClock, ctl::kSynchClock, "--sync-clock"},
                {actions.clearPeriodic, ctl::kClearPeriodic, "--clear-periodic"},
                {actions.clearSession, ctl::kClearSession, "--clear-session"}};
    for (const auto& a : rows) {
        if (!a.asked) continue;
        if (!options.Has(a.control) || !options.Control(a.control).enabled)
            Problem(plan, a.name, "this instrument's Options page does not offer it");
    }
    plan.options.syncClock = actions.syncClock;
    plan.options.clearPeriodic = actions.clearPeriodic;
    plan.options.clearSession = actions.clearSession;
    if (actions.syncClock || actions.clearPeriodic || actions.clearSession) plan.writeOptions = true;
}

void PlanOutput(const CSentrova& record, const std::string& path, const CSettingValue& now, const CSettingValue& want,
                CSettingsPlan& plan)
{
    if (want == now) return;
    if (!HasOutputSwitches(record)) {
        Problem(plan, path, "this instrument's Alarms page has no output switches");
        return;
    }
    if (!MayChangeOutputs(record, true)) {
        Problem(plan, path, "this instrument's Alarms page does not let it be changed");
        return;
    }
    const std::string key = path.substr(path.find('.') + 1);
    bool& on = key == "vibrator" ? plan.vibratorOn : key == "horn" ? plan.hornOn : plan.ledsOn;
    on = want.flag;
    plan.alarmChanges.push_back({path, now.Shown(), want.Shown(), {}});
    plan.writeAlarms = true;
}

} // namespace vidi::settings::plan
