// The alarm write of a settings plan: each asked alarm item is checked with the Alarms
// page's rules (as an expert user) and the alarms of every sensor with a change are
// planned as the page would send them.
#include "settings/plan_steps.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/instrument_text.h"
#include "data/string_table.h"
#include "data/typed_number.h"
#include "settings/alarm_rules.h"

#include <cmath>
#include <cstdlib>

namespace vidi::settings::plan {
namespace {

constexpr bool kExpert = true;

// Whether the Alarms page shows the sensor in this slot.
bool Shown(const CSentrova& record, size_t slot)
{
    // The slot limit is tested first, but the caller must still keep the slot within the sensors
    // array.
    return static_cast<int>(slot) < ClassRow(record).sensorSlots && record.sensors[slot].hasData;
}

// Gathers alarm changes in a working copy of the record's alarms. Call Sensor for each wanted
// sensor and then Finish once, which hands over the complete alarms of each changed sensor. The
// record and the plan are held by reference and must outlive the planner.
class CAlarmPlanner {
public:
    CAlarmPlanner(const CSentrova& record, CSettingsPlan& plan)
        : m_record(record), m_plan(plan), m_buffer(AlarmBufferOf(record)), m_withRF(HasResponseFactors(record))
    {
        // The alarms as the page holds them; the asked changes go on these.
        for (size_t k = 0; k < 5; ++k) {
            // A slot that is not shown keeps default alarms. They cannot reach the plan, because
            // Sensor returns before marking such a slot as changed.
            if (!Shown(record, k)) continue;
            const bool oxygen = IsOxygen(record.sensors[k]);
            for (size_t j = 0; j < 4; ++j) {
                const bool shown = AlarmAccess(record, static_cast<int>(k), static_cast<int>(j), kExpert).valueShown;
                m_edited[k][j] = AlarmAsShown(record.sensors[k].alarms[j], oxygen, shown);
            }
        }
    }

    // The first failed test of number, repetition, presence or gas ends the work on this sensor,
    // so its alarms are not looked at. The other sensors are still planned.
    void Sensor(const CSensorSetting& s, std::array<bool, 5>& seen)
    {
        const std::string who = Format("sensors.%d", s.sensor);
        if (s.sensor < 1 || s.sensor > 5) {
            Problem(m_plan, who, "sensor numbers are 1 to 5");
            return;
        }
        // Settings count sensors from 1 and the arrays from 0; the range test above keeps 0 from
        // wrapping to a huge index.
        const size_t k = static_cast<size_t>(s.sensor - 1);
        if (seen[k]) {
            Problem(m_plan, who, "given twice");
            return;
        }
        // Marked before the remaining tests, so a second entry for the same number is reported as
        // a repeat even if the first one was refused.
        seen[k] = true;
        const CSensorData& sensor = m_record.sensors[k];
        if (!Shown(m_record, k)) {
            Problem(m_plan, who, sensor.hasData ? "this instrument's Alarms page does not show this sensor"
                                                : "this instrument has no sensor " + std::to_string(s.sensor));
            return;
        }
        if (!EqualsNoCase(s.gas, sensor.gasName)) {
            Problem(m_plan, who, "the settings are for a " + s.gas + " sensor; this instrument's sensor " +
                                     std::to_string(s.sensor) + " is " + sensor.gasName);
            return;
        }
        // Extra alarms are reported, yet the first four are still checked so that their own
        // problems show up too.
        if (s.alarms.size() > 4) Problem(m_plan, who, "a sensor has four alarms");
        for (size_t j = 0; j < s.alarms.size() && j < 4; ++j)
            Alarm(who + Format(".alarm%d", static_cast<int>(j + 1)), k, j, s.alarms[j]);
    }

    // Runs after the last Sensor call, since it copies the working alarms as they stand then. A
    // changed sensor hands over all four alarms, including those left as they were.
    void Finish()
    {
        if (!m_plan.writeAlarms) return;
        for (size_t k = 0; k < 5; ++k)
            if (m_plan.alarmSensors[k]) m_plan.alarms[k] = m_edited[k];
    }

private:
    // Handles type, value and the two flags separately, so a problem with one does not stop the
    // others. A setting that is absent, or an allowed one equal to the present state, plans
    // nothing, even where the page locks it.
    void Alarm(const std::string& who, size_t k, size_t j, const CAlarmSetting& want)
    {
        const CSensorData& sensor = m_record.sensors[k];
        const CAlarmData& a = sensor.alarms[j];
        CAlarmData& out = m_edited[k][j];
        const CAlarmAccess access = AlarmAccess(m_record, static_cast<int>(k), static_cast<int>(j), kExpert);
        const bool oxygen = IsOxygen(sensor);
        bool changed = false;

        if (want.typeCode) {
            const int code = *want.typeCode;
            if (!AlarmTypeAllowed(code, oxygen)) {
                Problem(m_plan, who + ".type",
                        oxygen ? "an O2 sensor's alarm is None, Exposure Warning, Exposure Alarm, "
                                 "Deficiency Warning or Deficiency Alarm"
                               : "not an alarm type");
            } else if (code != a.typeCode) {
                if (!access.type) {
                    Problem(m_plan, who + ".type", "this instrument's Alarms page does not let it be changed");
                } else {
                    out.typeCode = code;
                    // The type names are addressed by adding the code to the string id of the
                    // first type, so those ids must follow the order of the codes.
                    out.typeName = LoadString(ids::kAlarmTypeNone + code);
                    m_plan.alarmChanges.push_back({who + ".type", a.typeName, out.typeName, {}});
                    changed = true;
                }
            }
        }
        if (want.value) {
            const double v = *want.value;
            // The number is turned into text first so that it passes through the same check and
            // rounding as a typed entry.
            const std::string typed = TypedNumber(v);
            const CAlarmRange range = AlarmValueRange(m_record, static_cast<int>(k), m_buffer, m_withRF);
            const CNumberCheck result = CheckNumber(typed, range.low, range.high, sensor.resolution);
            const std::string shownText = access.valueShown ? a.valueText : std::string();
            // Values held in float precision can miss the narrow tolerance: 0.1 as a float is
            // about 0.1000000015, which is more than 1e-9 away. Equal text after rounding
            // therefore also counts as no change.
            const bool sameAsNow = std::abs(v - a.value) < 1e-9 || (result.accepted && result.text == shownText);
            if (shownText.empty() && !access.value) {
                // For a locked value that the page leaves empty, asking for 0 is accepted
                // silently; another number is a problem unless it equals the present value.
                if (!sameAsNow && v != 0) Problem(m_plan, who + ".value", "this instrument's Alarms page leaves it empty");
            } else if (sameAsNow) {
            } else if (!access.value) {
                Problem(m_plan, who + ".value", "this instrument's Alarms page does not let it be changed");
            } else if (!result.accepted || v < 0) {
                Problem(m_plan, who + ".value", Format("%s: ", typed.c_str()) + result.message);
            } else if (RawFromValue(std::strtod(result.text.c_str(), nullptr) + 1e-9, sensor.resolution) > kMaxAlarmRaw) {
                Problem(m_plan, who + ".value", typed + " is more than the instrument can hold at this sensor's resolution");
            } else {
                out.valueText = result.text;
                // Value and text both come from the rounded text, not from the number asked for,
                // so they agree with each other.
                out.value = static_cast<double>(std::strtof(result.text.c_str(), nullptr));
                // Reading the kept text back reveals rounding: 10.57 kept as 10.5 gets the note,
                // 10.5 kept as 10.5 does not.
                const bool rounded = std::strtod(result.text.c_str(), nullptr) != v;
                m_plan.alarmChanges.push_back(
                    {who + ".value", a.valueText, result.text, rounded ? "rounded down to the sensor's resolution" : ""});
                changed = true;
            }
        }
        // The rows hold references to the wanted flags and to the working alarm, so assigning
        // through out below changes m_edited directly.
        const struct {
            const std::optional<bool>& want;
            bool now;
            bool mayChange;
            bool& out;
            const char* key;
        } flags[] = {{want.enable, a.enable, access.enable, out.enable, ".enabled"},
                     {want.latch, a.latch, access.latch, out.latch, ".latching"}};
        for (const auto& f : flags) {
            if (!f.want || *f.want == f.now) continue;
            if (!f.mayChange) {
                Problem(m_plan, who + f.key, "this instrument's Alarms page does not let it be changed");
                continue;
            }
            f.out = *f.want;
            m_plan.alarmChanges.push_back({who + f.key, CSettingValue::Flag(f.now).Shown(), CSettingValue::Flag(*f.want).Shown(), {}});
            changed = true;
        }
        // The marks are only ever set, so one changed alarm is enough to send its sensor and a
        // later unchanged alarm cannot undo that.
        if (changed) {
            m_plan.alarmSensors[k] = true;
            m_plan.writeAlarms = true;
        }
    }

    const CSentrova& m_record;
    CSettingsPlan& m_plan;
    const CAlarmBuffer m_buffer;
    const bool m_withRF;
    // Indexed by sensor slot, then by alarm, both from 0.
    std::array<std::array<CAlarmData, 4>, 5> m_edited{};
};

} // namespace

// The seen flags are shared by all the calls, which is how a repeated sensor number is noticed.
// Sensors absent from the wanted settings stay out of the write.
void PlanAlarms(const CSentrova& record, const CInstrumentSettings& wanted, CSettingsPlan& plan)
{
    CAlarmPlanner planner(record, plan);
    std::array<bool, 5> seen{};
    for (const CSensorSetting& s : wanted.sensors) planner.Sensor(s, seen);
    planner.Finish();
}

} // namespace vidi::settings::plan
