/*
 * Works out which changes a set of wanted settings would make to an instrument, without writing to
 * the instrument, and turns a record back into such settings. CPlanner takes each wanted value
 * through the rules of the Options form and the Alarms page, as if a user had entered it, and
 * gathers accepted changes and problems in one CSettingsPlan. The plan starts with the record's
 * values, so what nobody asked to change keeps its present value. The option table kItems drives
 * planning and SettingsOf alike. The ApplyPlanned functions copy a plan's alarms or response
 * factors into a record afterwards.
 */
#include "views/instrument/instrument_settings.h"

#include "data/format.h"
#include "data/string_table.h"
#include "grid/numeric_edit.h"
#include "views/alarm_chart/alarm_grid.h"
#include "views/alarm_chart/rf_grid.h"
#include "views/instrument/options_form.h"
#include "views/instrument/page_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace vidi::views {
namespace {

using V = CSettingValue;

// The text "ON" takes precedence over the stored time and counts as 20 minutes, so a wanted 20
// equals a record that says "ON" and causes no change. A time that cannot be split into parts
// gives 0.
int BacklightMinutesOf(const CGeneralData& g)
{
    if (g.backlightText == "ON") return 20;
    CDateParts parts;
    return g.backlightTime.GetParts(parts) ? parts.minute : 0;
}

// The option items in the order the Options page applies them: a control that enables
// another (calibration due, auto-calibration, the interval) comes before it.
const COptionItem kItems[] = {
    {"identity", "id", SettingKind::Number, ctl::kId, [](const CSentrova& r) { return V::Number(r.instrumentId); },
     [](CInstrumentOptions& o, const V& v) { o.newId = static_cast<int>(v.number); }},
    {"identity", "name", SettingKind::Text, ctl::kName, [](const CSentrova& r) { return V::Text(r.general.name); },
     [](CInstrumentOptions& o, const V& v) { o.name = v.text; }},
    {"instrument", "operatingBeep", SettingKind::Flag, ctl::kOperatingBeep,
     [](const CSentrova& r) { return V::Flag(r.general.operatingBeep); },
     [](CInstrumentOptions& o, const V& v) { o.general.operatingBeep = v.flag; }},
    {"instrument", "freshAirSetup", SettingKind::Flag, ctl::kFreshAir,
     [](const CSentrova& r) { return V::Flag(r.general.freshAirSetup); },
     [](CInstrumentOptions& o, const V& v) { o.general.freshAirSetup = v.flag; }},
    {"instrument", "askAlternateLanguages", SettingKind::Flag, ctl::kAltLanguages,
     [](const CSentrova& r) { return V::Flag(r.general.askAlternateLanguages); },
     [](CInstrumentOptions& o, const V& v) { o.general.askAlternateLanguages = v.flag; }},
    {"instrument", "sensorsAutoconfigure", SettingKind::Flag, ctl::kAutoconfigure,
     [](const CSentrova& r) { return V::Flag(r.general.sensorsAutoconfigure); },
     [](CInstrumentOptions& o, const V& v) { o.general.sensorsAutoconfigure = v.flag; }},
    {"instrument", "backlightMinutes", SettingKind::Number, ctl::kBacklight,
     [](const CSentrova& r) { return V::Number(BacklightMinutesOf(r.general)); },
     [](CInstrumentOptions& o, const V& v) {
         // 30 December 1899 is day zero of OLE dates, so the value holds a time of day only, with
         // the minutes as its minute part.
         o.backlightTime = COleDateTime::FromParts(1899, 12, 30, 0, static_cast<int>(v.number), 0);
     }},
    {"display", "peak", SettingKind::Flag, ctl::kPeak, [](const CSentrova& r) { return V::Flag(r.displayPeak); },
     [](CInstrumentOptions& o, const V& v) { o.display.displayPeak = v.flag; }},
    {"display", "stel", SettingKind::Flag, ctl::kSTEL, [](const CSentrova& r) { return V::Flag(r.displaySTEL); },
     [](CInstrumentOptions& o, const V& v) { o.display.displaySTEL = v.flag; }},
    {"display", "twa", SettingKind::Flag, ctl::kTWA, [](const CSentrova& r) { return V::Flag(r.displayTWA); },
     [](CInstrumentOptions& o, const V& v) { o.display.displayTWA = v.flag; }},
    {"display", "showAlarmsAtPowerOn", SettingKind::Flag, ctl::kShowAlarms,
     [](const CSentrova& r) { return V::Flag(r.showAlarmsAtPowerOn); },
     [](CInstrumentOptions& o, const V& v) { o.display.showAlarmsAtPowerOn = v.flag; }},
    {"display", "disableAlarms", SettingKind::Flag, ctl::kDisableAlarms,
     [](const CSentrova& r) { return V::Flag(r.disableAlarms); },
     [](CInstrumentOptions& o, const V& v) { o.display.disableAlarms = v.flag; }},
    {"display", "promptAlarmDisable", SettingKind::Flag, ctl::kPromptDisable,
     [](const CSentrova& r) { return V::Flag(r.promptAlarmDisable); },
     [](CInstrumentOptions& o, const V& v) { o.display.promptAlarmDisable = v.flag; }},
    {"calibration", "autoCalibration", SettingKind::Flag, ctl::kAutoCalibration,
     [](const CSentrova& r) { return V::Flag(r.general.autoCalibration); },
     [](CInstrumentOptions& o, const V& v) { o.general.autoCalibration = v.flag; }},
    {"calibration", "fullCalibration", SettingKind::Flag, ctl::kFullCalibration,
     [](const CSentrova& r) { return V::Flag(r.general.fullCalibration); },
     [](CInstrumentOptions& o, const V& v) { o.general.fullCalibration = v.flag; }},
    {"calibration", "dueOn", SettingKind::Flag, ctl::kCalDue, [](const CSentrova& r) { return V::Flag(r.calibrationDueOn); },
     [](CInstrumentOptions& o, const V& v) { o.calibrationDueOn = v.flag; }},
    {"calibration", "daysPerCalibration", SettingKind::Number, ctl::kDaysPerCal,
     [](const CSentrova& r) { return V::Number(r.daysPerCalibration); },
     [](CInstrumentOptions& o, const V& v) { o.daysPerCalibration = static_cast<int>(v.number); }},
    {"datalog", "intervalSeconds", SettingKind::Number, ctl::kInterval,
     [](const CSentrova& r) { return V::Number(15L * r.periodicInterval); },
     [](CInstrumentOptions& o, const V& v) { o.periodicInterval = static_cast<int>(v.number / 15); }},
    {"datalog", "averageReadings", SettingKind::Flag, ctl::kAverageReadings,
     [](const CSentrova& r) { return V::Flag(r.averageReadings); },
     [](CInstrumentOptions& o, const V& v) { o.averageReadings = v.flag; }},
    {"datalog", "dataTagging", SettingKind::Flag, ctl::kDataTagging, [](const CSentrova& r) { return V::Flag(r.dataTagging); },
     [](CInstrumentOptions& o, const V& v) { o.dataTagging = v.flag; }},
    {"outputs", "vibrator", SettingKind::Flag, 0, [](const CSentrova& r) { return V::Flag(r.vibratorOn); }, nullptr},
    {"outputs", "horn", SettingKind::Flag, 0, [](const CSentrova& r) { return V::Flag(r.hornOn); }, nullptr},
    {"outputs", "leds", SettingKind::Flag, 0, [](const CSentrova& r) { return V::Flag(r.ledsOn); }, nullptr},
};

// The output switches of the class '4' alarm page: the check box cell of each in row 8.
constexpr int kOutputRow = 8;
// Any key other than "vibrator" and "horn" lands in column 8, so a new output item needs its own
// case here.
int OutputColumn(const std::string& key) { return key == "vibrator" ? 4 : key == "horn" ? 6 : 8; }
// PlanOutput, PlanAlarms and SettingsOf share this test, so a switch is saved, changed and read
// back under the same condition.
bool HasOutputRow(const CSentrova& r) { return r.instrumentClass == '4' && r.general.family != kDuvane; }

// For reports only: the option put into the plan keeps the spelling that was asked for.
std::string Upper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 0x7F can have.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// An empty text passes. Bytes from 0x80 up fail whether char is signed or not, since they are
// either below 0x20 or above 0x7F.
bool Printable(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A number as typed into a cell: plain decimal, no exponent, no trailing zeros; -0 is 0.
std::string TypedNumber(double v)
{
    // Six decimals are written first and then trimmed: 19.5 becomes "19.500000" and then "19.5".
    // Comparing with 0 catches negative zero too, which would otherwise print with a minus sign.
    std::string s = Format("%.6f", v == 0 ? 0.0 : v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the trimming of zeros, so 100 goes from "100.000000" to "100." and ends as
    // "100", not "1".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The value the form's controls show for an item.
CSettingValue FormValue(const COptionsForm& form, const COptionItem& item)
{
    // The item must have a control that the form contains; callers check this first, and the
    // output switches with control 0 are handled elsewhere.
    const CControlState& c = form.Control(item.control);
    switch (item.kind) {
    case SettingKind::Flag: return V::Flag(c.checked);
    case SettingKind::Text: return V::Text(c.text);
    case SettingKind::Number:
        // The interval control holds a list index, not a number. IntervalValue gives the interval
        // in units of 15 seconds, so a unit count of 4 is compared as 60 seconds.
        if (item.control == ctl::kInterval) return V::Number(15L * IntervalValue(c.index));
        // Text that does not start with a number, including an empty one, reads as 0.
        return V::Number(std::strtol(c.text.c_str(), nullptr, 10));
    }
    return {};
}

// Whether two values of an item come to the same on the instrument (a name is kept in
// upper case, blank padded).
bool SameOnInstrument(const COptionItem& item, const CSettingValue& a, const CSettingValue& b)
{
    // Comparing the stored forms keeps a name that differs only in case or trailing blanks from
    // being reported as a change and causing a write.
    if (item.kind == SettingKind::Text) return StoredName(a.text) == StoredName(b.text);
    return a == b;
}

// Plans one set of settings against one record. The form and the alarm page are working copies
// that take the changes as a user would make them, so their locks, limits and side effects decide
// what is allowed. Problems are collected rather than ending the run at the first one, so a single
// run can report several.
class CPlanner {
public:
    // The plan is filled from the record before anything is planned. The later steps overwrite
    // only what changes, and the ApplyPlanned functions can therefore copy whole blocks without
    // checking what was planned.
    CPlanner(const CSentrova& record, const CInstrumentSettings& wanted, const CSettingsActions& actions)
        : m_record(record), m_wanted(wanted), m_actions(actions), m_form(record, COptionsForm::KindFor(record.instrumentClass))
    {
        m_plan.options = CInstrumentOptions::FromRecord(record);
        for (size_t k = 0; k < 5; ++k) m_plan.alarms[k] = record.sensors[k].alarms;
        m_plan.vibratorOn = record.vibratorOn;
        m_plan.hornOn = record.hornOn;
        m_plan.ledsOn = record.ledsOn;
        m_plan.rf = record.rf;
    }

    // Runs the steps in an order they depend on, and moves the plan out at the end. The planner is
    // left without its result, so call this once per object.
    CSettingsPlan Run()
    {
        // With another class nothing else is compared, because the other settings would be judged
        // against the wrong form and page. The plan returned then has this one problem and no
        // write flags.
        if (m_wanted.instrumentClass != m_record.instrumentClass) {
            Problem("instrument.class", Format("the settings are for class '%c' instruments; this instrument is of class '%c'",
                                                m_wanted.instrumentClass ? m_wanted.instrumentClass : '?',
                                                m_record.instrumentClass));
            // A member is not moved implicitly on return, so without std::move the whole plan
            // would be copied.
            return std::move(m_plan);
        }
        // An unknown path is reported here because PlanOptions walks the known items and would
        // pass over it silently. Planning still goes on with the rest.
        for (const auto& [path, value] : m_wanted.options)
            if (!FindOptionItem(path)) Problem(path, "not a setting");
        // The page must exist before PlanOptions, which already sets output switch cells in it.
        // PlanAlarms adds the sensor changes to the same grid and then reads everything back
        // together.
        m_page = BuildAlarmPage(m_record, kAccessExpert);
        PlanOptions();
        PlanActions();
        PlanAlarms();
        PlanRF();
        return std::move(m_plan);
    }

private:
    // Recording a problem does not undo changes already planned. A plan can have write flags set
    // and problems at the same time, so look at the problem list before using it.
    void Problem(const std::string& item, const std::string& why) { m_plan.problems.push_back(item + ": " + why); }

    // Works in two passes. The first puts each wanted value that differs from the record on the
    // form; the second compares the form with its starting state to find values that moved along
    // with others or were not kept.
    void PlanOptions()
    {
        // What the form shows before anything changes, to see what the control interplay
        // changes on its own (the short form ties "Average Readings" to the interval).
        std::map<const COptionItem*, CSettingValue> before;
        // Holds the items whose wanted value was accepted by the form. The second pass uses it to
        // tell a requested change from a side effect.
        std::vector<const COptionItem*> asked;
        for (const COptionItem& item : kItems) {
            // Output switches have no control on this form, and FormValue must not be called for a
            // control the form lacks.
            if (item.control == 0 || !m_form.Has(item.control)) continue;
            before[&item] = FormValue(m_form, item);
        }
        // Walking the table rather than the wanted options keeps its order, so a control is
        // enabled before the one that depends on it is tried.
        for (const COptionItem& item : kItems) {
            auto it = m_wanted.options.find(item.Path());
            if (it == m_wanted.options.end()) continue;
            const CSettingValue& want = it->second;
            // The kinds must agree before anything reads the value, since the getters, setters and
            // form code each use only the member that belongs to the item's kind.
            if (want.kind != item.kind) {
                Problem(item.Path(), item.kind == SettingKind::Flag ? "must be true or false"
                                     : item.kind == SettingKind::Number ? "must be a whole number"
                                                                        : "must be a text");
                continue;
            }
            if (item.control == 0) {
                PlanOutput(item, want);
                continue;
            }
            const CSettingValue now = item.get(m_record);
            // This comes before the checks for missing or locked controls. Settings that merely
            // repeat what the instrument has are accepted even where the page could not change
            // them.
            if (SameOnInstrument(item, want, now)) continue;
            if (!m_form.Has(item.control)) {
                Problem(item.Path(), "this instrument's Options page does not show it");
                continue;
            }
            // The form may show these two controls although the options write of this class leaves
            // them out. Without this check the plan would list a change that never reaches the
            // instrument.
            if ((item.control == ctl::kCalDue || item.control == ctl::kDaysPerCal) &&
                !SendsCalibrationDue(m_record.instrumentClass)) {
                Problem(item.Path(), Format("the options write of class '%c' instruments does not carry it", m_record.instrumentClass));
                continue;
            }
            // On false, ChangeOnForm has already recorded the problem, so the item must stay out
            // of the asked list and the plan.
            if (!ChangeOnForm(item, want)) continue;
            asked.push_back(&item);
            item.put(m_plan.options, want);
            AddOptionChange(item, now, want);
        }
        // Values the form changed by itself, and asked values it did not keep.
        for (const auto& [item, was] : before) {
            // Read only after all requests are on the form, because a later item may have altered
            // the control of an earlier one.
            const CSettingValue shown = FormValue(m_form, *item);
            const bool wasAsked = std::find(asked.begin(), asked.end(), item) != asked.end();
            if (wasAsked) {
                const CSettingValue& want = m_wanted.options.at(item->Path());
                // An accepted value can be displaced by a later setting. The interval is exempt
                // from this comparison.
                if (!(item->control == ctl::kInterval || SameOnInstrument(*item, shown, want)))
                    Problem(item->Path(), "follows another setting on this instrument and would not keep " + want.Shown());
                continue;
            }
            if (shown == was || item->control == ctl::kInterval) continue;
            auto it = m_wanted.options.find(item->Path());
            const CSettingValue now = item->get(m_record);
            // The settings named a value, yet it was not applied as a request, typically because
            // the record had it already. If the form has since moved it, the two wishes conflict.
            // Example: averageReadings is on in record and settings, and a new interval switches
            // it off; this reports that it becomes off.
            if (it != m_wanted.options.end() && !(it->second == shown)) {
                Problem(item->Path(), "follows the other settings on this instrument: it becomes " + shown.Shown());
                continue;
            }
            // The form may start out different from the record, so a control that moved can end up
            // at the instrument's own value, which needs no change.
            if (SameOnInstrument(*item, shown, now)) continue;
            // The side effect goes into the plan as well, so that the options written match what
            // the form would show.
            item->put(m_plan.options, shown);
            AddOptionChange(*item, now, shown, "follows the other settings");
        }
    }

    // Every planned option change passes through here, which keeps the change list and
    // writeOptions in step.
    void AddOptionChange(const COptionItem& item, const CSettingValue& from, const CSettingValue& to, std::string note = {})
    {
        CSettingValue shownTo = to;
        // The report shows the name in the upper case in which the instrument keeps it.
        if (item.kind == SettingKind::Text) shownTo.text = Upper(to.text);
        m_plan.optionChanges.push_back({item.Path(), from.Shown(), shownTo.Shown(), std::move(note)});
        m_plan.writeOptions = true;
    }

    // Puts one asked value on the form as a user would; false (with the problem) when the
    // form does not take it.
    bool ChangeOnForm(const COptionItem& item, const CSettingValue& want)
    {
        const int id = item.control;
        int needed = id;
        // Full and simple calibration are a pair of choices. Switching full off means selecting
        // simple, so it is the simple control that has to be enabled.
        if (id == ctl::kFullCalibration && !want.flag) needed = ctl::kSimpleCalibration;
        // A control another one has already set to the wanted value (the short form's
        // "Average Readings" after the interval) needs no change of its own.
        if (SameOnInstrument(item, FormValue(m_form, item), want) && id != ctl::kInterval) return true;
        // Tested at the moment of the change, since requests handled earlier may have enabled or
        // disabled this control.
        if (!m_form.Control(needed).enabled) {
            Problem(item.Path(), "this instrument's Options page does not let it be changed");
            return false;
        }
        switch (item.kind) {
        case SettingKind::Flag:
            // The two click methods stand for a user's click, so they are called only when the box
            // differs from the wanted state. The other flags are set directly to a given state.
            if (id == ctl::kAutoCalibration) {
                if (m_form.Control(id).checked != want.flag) m_form.ClickAutoCalibration();
            } else if (id == ctl::kCalDue) {
                if (m_form.Control(id).checked != want.flag) m_form.ClickCalibrationDue();
            } else if (id == ctl::kFullCalibration) {
                m_form.SetChecked(want.flag ? ctl::kFullCalibration : ctl::kSimpleCalibration, true);
            } else {
                m_form.SetChecked(id, want.flag);
            }
            return true;
        case SettingKind::Number:
            if (id == ctl::kInterval) {
                // The wanted seconds must match a list entry exactly; 45, for instance, is refused
                // and not rounded to 30 or 60.
                for (int i = 0; i < kIntervalCount; ++i)
                    if (15L * IntervalValue(i) == want.number) {
                        m_form.SelectInterval(i);
                        return true;
                    }
                Problem(item.Path(), "must be one of 15, 30, 60, 180, 300 or 900 seconds");
                return false;
            }
            return SetFormText(item, Format("%ld", want.number));
        case SettingKind::Text:
            // Checked before the text reaches the form, so accented or control characters get this
            // message rather than one from the form.
            if (!Printable(want.text)) {
                Problem(item.Path(), "must be printable characters without accents");
                return false;
            }
            return SetFormText(item, want.text);
        }
        return false;
    }

    // Puts a text on the form and keeps it only if the form as a whole still validates.
    bool SetFormText(const COptionItem& item, const std::string& text)
    {
        const std::string was = m_form.Control(item.control).text;
        m_form.SetText(item.control, text);
        if (auto error = m_form.Validate()) {
            // The old text must go back: Validate looks at the form, so a bad value left in place
            // would make the next text or number fail with this item's error.
            m_form.SetText(item.control, was);
            Problem(item.Path(), *error);
            return false;
        }
        return true;
    }

    // The output switches are options in the settings but cells on the Alarms page. The change is
    // made in the grid, and PlanAlarms later reads it back into the plan.
    void PlanOutput(const COptionItem& item, const CSettingValue& want)
    {
        const CSettingValue now = item.get(m_record);
        if (want == now) return;
        if (!HasOutputRow(m_record)) {
            Problem(item.Path(), "this instrument's Alarms page has no output switches");
            return;
        }
        const int col = OutputColumn(item.key);
        if (!m_page.grid.Style(kOutputRow, col).enabled) {
            Problem(item.Path(), "this instrument's Alarms page does not let it be changed");
            return;
        }
        m_page.grid.SetValue(kOutputRow, col, want.flag ? "1" : "0");
        m_plan.alarmChanges.push_back({item.Path(), now.Shown(), want.Shown(), {}});
        // This flag alone makes PlanAlarms read the grid back, so a switch change is carried out
        // even when the settings list no sensors.
        m_plan.writeAlarms = true;
    }

    // One-time actions have no value to compare with the record, so the check is only whether the
    // form offers them. It runs after PlanOptions and so sees the controls as the changed options
    // leave them.
    void PlanActions()
    {
        const struct {
            bool asked;
            int control;
            const char* name;
        } actions[] = {{m_actions.syncClock, ctl::kSynchClock, "--sync-clock"},
                       {m_actions.clearPeriodic, ctl::kClearPeriodic, "--clear-periodic"},
                       {m_actions.clearSession, ctl::kClearSession, "--clear-session"}};
        for (const auto& a : actions) {
            if (!a.asked) continue;
            if (!m_form.Has(a.control) || !m_form.Control(a.control).enabled)
                Problem(a.name, "this instrument's Options page does not offer it");
        }
        // The requests are copied even if a problem was recorded for one of them above.
        m_plan.options.syncClock = m_actions.syncClock;
        m_plan.options.clearPeriodic = m_actions.clearPeriodic;
        m_plan.options.clearSession = m_actions.clearSession;
        // An action travels with the options write, so it forces that write even when no option
        // changes.
        if (m_actions.syncClock || m_actions.clearPeriodic || m_actions.clearSession) m_plan.writeOptions = true;
    }

    // The first grid row of each slot's block on the Alarms page; 0 when the page has none.
    int BlockRow(int slot) const
    {
        // Blocks are four rows high, start at row 4 and exist only for slots with data. With data
        // in slots 0 and 2 but not in 1, slot 2 starts at row 8, not 12. Since no block starts at
        // row 0, that value can mean "none".
        const int n = SensorSlotCount(m_record);
        int b = 4;
        for (int k = 0; k < n; ++k) {
            if (!m_record.sensors[static_cast<size_t>(k)].hasData) continue;
            if (k == slot) return b;
            b += 4;
        }
        return 0;
    }

    // Applies the wanted sensors to the grid first, then reads the grid back once, so that the
    // planned alarms are what the page itself would produce.
    void PlanAlarms()
    {
        std::array<bool, 5> seen{};
        for (const CSensorSetting& s : m_wanted.sensors) {
            const std::string who = Format("sensors.%d", s.sensor);
            if (s.sensor < 1 || s.sensor > 5) {
                Problem(who, "sensor numbers are 1 to 5");
                continue;
            }
            // Sensor numbers count from 1 in the settings and from 0 in the record; the range
            // check above must come first to keep the index inside the five slots.
            const size_t k = static_cast<size_t>(s.sensor - 1);
            // A second entry for a sensor is dropped, so the first one given is the one planned.
            if (seen[k]) {
                Problem(who, "given twice");
                continue;
            }
            seen[k] = true;
            const CSensorData& sensor = m_record.sensors[k];
            const int b = BlockRow(static_cast<int>(k));
            if (b == 0) {
                Problem(who, sensor.hasData ? "this instrument's Alarms page does not show this sensor"
                                            : "this instrument has no sensor " + std::to_string(s.sensor));
                continue;
            }
            // Alarm values make sense only for the gas they were set for, so an entry for another
            // gas is refused as a whole.
            if (!EqualsNoCase(s.gas, sensor.gasName)) {
                Problem(who, "the settings are for a " + s.gas + " sensor; this instrument's sensor " +
                                 std::to_string(s.sensor) + " is " + sensor.gasName);
                continue;
            }
            // Surplus alarms are reported and ignored; the first four are still planned.
            if (s.alarms.size() > 4) Problem(who, "a sensor has four alarms");
            for (size_t j = 0; j < s.alarms.size() && j < 4; ++j) PlanAlarm(who + Format(".alarm%d", static_cast<int>(j + 1)), k, b + static_cast<int>(j), j, s.alarms[j]);
        }
        // Without a change the plan keeps the alarms and outputs copied from the record in the
        // constructor.
        if (!m_plan.writeAlarms) return;
        // The grid is read into a scratch record, since m_record is const. It receives the class,
        // the general data and the sensors before ReadAlarmGrid fills in what the cells say.
        CSentrova copy;
        copy.instrumentClass = m_record.instrumentClass;
        copy.general = m_record.general;
        copy.sensors = m_record.sensors;
        ReadAlarmGrid(m_page, copy);
        // Only sensors with an accepted change take over the values read back. The others keep the
        // record's exact numbers, which a trip through cell text could alter slightly.
        for (size_t k = 0; k < 5; ++k)
            if (m_plan.alarmSensors[k]) m_plan.alarms[k] = copy.sensors[k].alarms;
        if (HasOutputRow(m_record)) {
            m_plan.vibratorOn = copy.vibratorOn;
            m_plan.hornOn = copy.hornOn;
            m_plan.ledsOn = copy.ledsOn;
        }
    }

    // Plans the four fields of one alarm independently: one that is refused does not stop the
    // others. A field that is not given stays as it is. Here k is the slot, j the alarm within it
    // and r its grid row.
    void PlanAlarm(const std::string& who, size_t k, int r, size_t j, const CAlarmSetting& want)
    {
        grid::CGrid& g = m_page.grid;
        const CSensorData& sensor = m_record.sensors[k];
        const CAlarmData& a = sensor.alarms[j];
        const bool oxygen = EqualsNoCase(sensor.gasName, "O2");
        bool changed = false;
        // Asks the grid each time, so it reflects the cell's state after any earlier edits to the
        // row.
        auto locked = [&](int col) { return !g.Style(r, col).enabled; };

        if (want.typeCode) {
            const int code = *want.typeCode;
            // The allowed codes depend on the gas: 3 and 4 are refused for O2, which leaves 0, 1,
            // 2, 5 and 6.
            if (code < 0 || code > 6 || (oxygen && (code == 3 || code == 4))) {
                Problem(who + ".type", oxygen ? "an O2 sensor's alarm is None, Exposure Warning, Exposure Alarm, "
                                                "Deficiency Warning or Deficiency Alarm"
                                              : "not an alarm type");
            } else if (code != a.typeCode) {
                if (locked(5)) {
                    Problem(who + ".type", "this instrument's Alarms page does not let it be changed");
                } else {
                    // The cell holds a position in the list of choices, which differs between O2
                    // and other gases, and not the type code itself.
                    g.SetValue(r, 5, Format("%d", TypeIndexOf(code, oxygen)));
                    // The names are stored under consecutive string ids, so the code is the offset
                    // from the first one.
                    m_plan.alarmChanges.push_back({who + ".type", a.typeName, LoadString(ids::kAlarmTypeNone + code), {}});
                    changed = true;
                }
            }
        }
        if (want.value) {
            const double v = *want.value;
            // The number is turned into the text a user would type, so that the page's own numeric
            // edit can judge and shorten it.
            const std::string typed = TypedNumber(v);
            const CNumericEdit::CResult result = m_page.edit.Validate(r, typed);
            // A value counts as unchanged if it is within 1e-9 of the record or if its validated
            // text equals the cell. The second test keeps a number that merely shortens to the
            // displayed one from being reported.
            const bool sameAsNow = std::abs(v - a.value) < 1e-9 || (result.accepted && result.text == g.Value(r, 4));
            // An empty locked cell means the page has no value here. A wanted 0 is accepted
            // silently, while any other new value is a problem.
            if (g.Value(r, 4).empty() && locked(4)) {
                if (!sameAsNow && v != 0) Problem(who + ".value", "this instrument's Alarms page leaves it empty");
            } else if (sameAsNow) {
            } else if (locked(4)) {
                Problem(who + ".value", "this instrument's Alarms page does not let it be changed");
            } else if (!result.accepted || v < 0) {
                Problem(who + ".value", Format("%s: ", typed.c_str()) + result.message);
            } else if (RawFromValue(std::strtod(result.text.c_str(), nullptr) + 1e-9, sensor.resolution) > kMaxAlarmRaw) {
                // The limit applies to the raw count, so the largest value allowed depends on the
                // sensor's resolution.
                Problem(who + ".value", typed + " is more than the instrument can hold at this sensor's resolution");
            } else {
                g.SetValue(r, 4, result.text);
                // The text that was accepted may have fewer digits than the number asked for. If
                // 10.57 came back as "10.5", the two would differ and the report would carry the
                // note.
                const bool rounded = std::strtod(result.text.c_str(), nullptr) != v;
                m_plan.alarmChanges.push_back(
                    {who + ".value", a.valueText, result.text, rounded ? "rounded down to the sensor's resolution" : ""});
                changed = true;
            }
        }
        const struct {
            // A reference to the optional in the caller's setting, which outlives this local
            // array.
            const std::optional<bool>& want;
            bool now;
            int col;
            const char* key;
        } flags[] = {{want.enable, a.enable, 7, ".enabled"}, {want.latch, a.latch, 8, ".latching"}};
        for (const auto& f : flags) {
            // The first test covers a flag that was not given and must come first, since reading
            // an empty optional is undefined.
            if (!f.want || *f.want == f.now) continue;
            if (locked(f.col)) {
                Problem(who + f.key, "this instrument's Alarms page does not let it be changed");
                continue;
            }
            g.SetValue(r, f.col, *f.want ? "1" : "0");
            m_plan.alarmChanges.push_back({who + f.key, V::Flag(f.now).Shown(), V::Flag(*f.want).Shown(), {}});
            changed = true;
        }
        // One accepted field is enough to have all four alarms of the sensor read back from the
        // grid. If every field was refused or equal, the sensor stays unmarked.
        if (changed) {
            m_plan.alarmSensors[k] = true;
            m_plan.writeAlarms = true;
        }
    }

    // Builds the new response factor table in a copy, which becomes part of the plan only if the
    // table is free of problems and differs from the record's. Nothing of a partly valid table is
    // taken over.
    void PlanRF()
    {
        if (!m_wanted.responseFactors) return;
        const CRFSettings& want = *m_wanted.responseFactors;
        const CRFData& rf = m_record.rf;
        if (m_record.general.family != kDuvane) {
            Problem("responseFactors", "this instrument has no response factor table");
            return;
        }
        // Without the instrument's own table there is nothing to compare the factory entries with.
        if (!rf.loaded) {
            Problem("responseFactors", "the instrument's table has not been read");
            return;
        }
        // This count divides the list into factory entries, which are compared only, and user
        // entries, which may change. If it differed, entries would be checked under the wrong
        // rule.
        if (want.defaultCount != rf.defaultCount) {
            Problem("responseFactors.defaultCount",
                    Format("the instrument has %d factory entries; they cannot be changed", rf.defaultCount));
            return;
        }
        const int total = static_cast<int>(want.entries.size());
        if (total < want.defaultCount || total > kMaxRFEntries) {
            Problem("responseFactors.entries",
                    Format("%d factory entries and at most %d entries in all", want.defaultCount, kMaxRFEntries));
            return;
        }
        // Starting from the present table keeps the factory entries exactly as they were read.
        CRFData next = rf;
        next.revision = want.revision;
        next.totalCount = total;
        // A separate edit checks the factors, as there is no grid for them here; every factor is
        // validated as row 0.
        CNumericEdit edit;
        edit.SetFirstRow(0);
        edit.SetRowRange(0, 0, 40, 8);
        // Problems from options or alarms are already in the list, so only an increase from here
        // on tells that this table has failed.
        const size_t problemsBefore = m_plan.problems.size();
        for (int i = 0; i < total; ++i) {
            const CRFSetting& e = want.entries[static_cast<size_t>(i)];
            CRFDataSingle& out = next.entries[static_cast<size_t>(i)];
            const std::string who = Format("responseFactors.entries.%d", i + 1);
            if (i < want.defaultCount) {
                const CRFDataSingle& now = rf.entries[static_cast<size_t>(i)];
                // The factors are compared as texts with two decimals, so noise from a float does
                // not count: 0.529999971 and 0.53 are both "0.53".
                bool same = e.name == now.gasTag;
                for (size_t lamp = 0; lamp < 3; ++lamp)
                    same = same && Format("%0#.2f", e.factors[lamp]) == Format("%0#.2f", now.factors[lamp]);
                if (!same) Problem(who, "a factory entry (" + now.gasTag + "); factory entries cannot be changed");
                continue;
            }
            if (e.name.size() > 8 || !Printable(e.name)) {
                Problem(who + ".name", "at most 8 printable characters without accents");
                // Leaves the entry's old content in the copy, which is harmless because the
                // recorded problem stops the table from being used.
                continue;
            }
            out.gasTag = e.name;
            for (size_t lamp = 0; lamp < 3; ++lamp) {
                const std::string typed = TypedNumber(e.factors[lamp]);
                const CNumericEdit::CResult result = edit.Validate(0, typed);
                // A negative factor is refused even if the numeric edit accepts its text.
                if (!result.accepted || e.factors[lamp] < 0) {
                    Problem(who + Format(".factors.%d", static_cast<int>(lamp + 1)), typed + ": " + result.message);
                    continue;
                }
                out.factorTexts[lamp] = result.text;
                // The text and the number are set together from the validated result. Going
                // through strtof limits the number to what a single precision float can hold.
                out.factors[lamp] = static_cast<double>(std::strtof(result.text.c_str(), nullptr));
            }
        }
        // Stops before the check of the whole table, which would otherwise judge entries that were
        // left incomplete and report misleading problems.
        if (m_plan.problems.size() != problemsBefore) return;
        for (const std::string& p : CheckRFTable(next)) Problem("responseFactors", p);
        if (m_plan.problems.size() != problemsBefore) return;

        auto note = [&](const std::string& item, const std::string& from, const std::string& to) {
            m_plan.rfChanges.push_back({item, from, to, {}});
        };
        if (next.revision != rf.revision) note("responseFactors.revision", Format("%d", rf.revision), Format("%d", next.revision));
        // Entries cut from the end show up only in this count, because the loop below stops at the
        // new total.
        if (next.totalCount != rf.totalCount)
            note("responseFactors.userEntries", Format("%d", rf.UserCount()), Format("%d", next.UserCount()));
        auto entryText = [](const CRFDataSingle& e) {
            return e.gasTag + " " + e.factorTexts[0] + " " + e.factorTexts[1] + " " + e.factorTexts[2];
        };
        // Starts after the factory entries, which were already found equal to the record's.
        for (int i = rf.defaultCount; i < total; ++i) {
            const CRFDataSingle& a = next.entries[static_cast<size_t>(i)];
            // Slots beyond the record's old total are new entries. Whatever their old slot
            // contains is then neither compared nor shown.
            const bool existed = i < rf.totalCount;
            const CRFDataSingle& b = rf.entries[static_cast<size_t>(i)];
            // The texts are compared instead of the numbers, so two factors that read the same
            // count as equal.
            if (existed && a.gasTag == b.gasTag && a.factorTexts == b.factorTexts) continue;
            note(Format("responseFactors.entries.%d", i + 1), existed ? entryText(b) : "(none)", entryText(a));
        }
        // An identical table causes no write, and the plan keeps the one from the record.
        if (m_plan.rfChanges.empty()) return;
        m_plan.rf = next;
        m_plan.writeRF = true;
    }

    // The record and the wanted settings are held by reference and must outlive the planner;
    // PlanSettings meets this by using it as a temporary within one call.
    const CSentrova& m_record;
    const CInstrumentSettings& m_wanted;
    CSettingsActions m_actions;
    COptionsForm m_form;
    // Empty until Run builds it, so nothing may use the grid before then.
    CAlarmPage m_page;
    CSettingsPlan m_plan;
};

} // namespace

// Used in change lists and messages. The quotes make an empty name or blanks at its ends visible.
std::string CSettingValue::Shown() const
{
    switch (kind) {
    case SettingKind::Flag: return flag ? "on" : "off";
    case SettingKind::Number: return std::to_string(number);
    case SettingKind::Text: return "\"" + text + "\"";
    }
    return {};
}

// The span refers to a static table, so it stays valid and callers need not copy it.
std::span<const COptionItem> OptionItems() { return kItems; }

// Returns a pointer into the static table, or null for an unknown path. The path must match
// exactly, including case.
const COptionItem* FindOptionItem(const std::string& path)
{
    for (const COptionItem& item : kItems)
        if (item.Path() == path) return &item;
    return nullptr;
}

// The reverse of the name lookup in PlanAlarm. Case is ignored, the names come from the string
// table, and an unknown name gives -1, a code PlanAlarm rejects.
int AlarmTypeCode(const std::string& name)
{
    for (int code = 0; code <= 6; ++code)
        if (EqualsNoCase(name, LoadString(ids::kAlarmTypeNone + code))) return code;
    return -1;
}

// Produces the settings that describe a record as it stands. What the instrument's pages do not
// show is left out, so the result holds what could also be set there.
CInstrumentSettings SettingsOf(const CSentrova& r)
{
    CInstrumentSettings s;
    s.instrumentClass = r.instrumentClass;
    // Built only to learn which controls this instrument's form has; the values themselves come
    // from the record.
    const COptionsForm form(r, COptionsForm::KindFor(r.instrumentClass));
    for (const COptionItem& item : kItems) {
        const bool shown = item.control == 0 ? HasOutputRow(r) : form.Has(item.control);
        if (shown) s.options[item.Path()] = item.get(r);
    }
    const CAlarmPage page = BuildAlarmPage(r, kAccessExpert);
    const int n = SensorSlotCount(r);
    // Counts rows as BlockRow does: b moves on by four only for slots with data, so the two must
    // be changed together.
    int b = 4;
    for (int k = 0; k < n; ++k) {
        const CSensorData& sensor = r.sensors[static_cast<size_t>(k)];
        if (!sensor.hasData) continue;
        CSensorSetting out;
        // Numbered by slot, not by position in the list, so a gap stays visible: data in slots 0
        // and 2 gives sensors 1 and 3.
        out.sensor = k + 1;
        out.gas = sensor.gasName;
        for (int j = 0; j < 4; ++j) {
            const CAlarmData& a = sensor.alarms[static_cast<size_t>(j)];
            CAlarmSetting alarm;
            alarm.typeCode = a.typeCode;
            // The value as the page shows it (the decoded double may carry binary noise).
            if (!(page.grid.Value(b + j, 4).empty() && !page.grid.Style(b + j, 4).enabled))
                alarm.value = a.valueText.empty() ? a.value : std::strtod(a.valueText.c_str(), nullptr);
            alarm.enable = a.enable;
            alarm.latch = a.latch;
            out.alarms.push_back(alarm);
        }
        s.sensors.push_back(std::move(out));
        b += 4;
    }
    // For another family, or a table that has not been read, responseFactors stays unset, which
    // PlanRF takes as no request.
    if (r.general.family == kDuvane && r.rf.loaded) {
        CRFSettings rf;
        rf.revision = r.rf.revision;
        rf.defaultCount = r.rf.defaultCount;
        // Factory entries are saved as well, because PlanRF needs them to confirm that both tables
        // share the same fixed part.
        for (int i = 0; i < r.rf.EntryCount(); ++i) {
            const CRFDataSingle& e = r.rf.entries[static_cast<size_t>(i)];
            rf.entries.push_back({e.gasTag, e.factors});
        }
        s.responseFactors = std::move(rf);
    }
    return s;
}

// Changes neither the record nor the instrument; the caller decides what to do with the plan after
// looking at its problems and write flags.
CSettingsPlan PlanSettings(const CSentrova& record, const CInstrumentSettings& wanted, const CSettingsActions& actions)
{
    return CPlanner(record, wanted, actions).Run();
}

// Copies every slot without looking at the write flags, since unchanged slots hold the record's
// own values. Use it on the record the plan was made from: another one would have all its alarms
// replaced.
void ApplyPlannedAlarms(const CSettingsPlan& plan, CSentrova& record)
{
    for (size_t k = 0; k < 5; ++k) record.sensors[k].alarms = plan.alarms[k];
    record.vibratorOn = plan.vibratorOn;
    record.hornOn = plan.hornOn;
    record.ledsOn = plan.ledsOn;
}

// Replaces the whole table. If no table change was planned, this is the one the record had when
// planning began.
void ApplyPlannedRF(const CSettingsPlan& plan, CSentrova& record) { record.rf = plan.rf; }

} // namespace vidi::views
