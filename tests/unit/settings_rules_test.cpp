#include "page_fixtures.h"

#include "data/class_table.h"
#include "settings/alarm_rules.h"
#include "settings/option_rules.h"
#include "settings/settings_of.h"
#include "settings/settings_plan.h"
#include "views/alarm_chart/alarm_grid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vidi::settings {
namespace {

using test::MakeRecord;

// What class, family, gas and password level let one change in an alarm.
TEST(SettingsRules, AlarmAccessByClassFamilyGasAndLevel)
{
    struct Case {
        char cls;
        int family;
        const char* gas;
        int alarm;
        bool expert;
        CAlarmAccess want; // type, value, enable, latch, valueShown, fixedFourthType
    };
    const Case cases[] = {
        {'U', kQuintar, "CO", 0, true, {true, true, true, true, true, false}},
        {'U', kQuintar, "CO", 3, true, {false, true, true, true, true, true}},   // fourth type fixed
        {'U', kBelmora, "CO", 3, true, {true, true, true, true, true, false}},   // not in this family
        {'U', kQuintar, "CO", 0, false, {false, true, false, true, true, false}}, // latch needs no level
        {'U', kQuintar, "CO", 3, false, {false, true, false, false, true, true}}, // but the fourth's does
        {'U', kArvex, "CO", 3, false, {false, true, false, true, true, true}},    // except in this family
        {'D', kBelmora, "CO", 0, true, {false, true, false, false, true, false}}, // values only
        {'3', kQuintar, "H2S", 1, true, {false, true, false, false, true, false}},
        {'4', kQuintar, "CO", 2, true, {false, true, false, false, true, false}},
        {'4', kQuintar, "O2", 1, true, {false, true, false, false, true, false}},
        {'4', kQuintar, "O2", 2, true, {false, false, false, false, false, false}}, // left empty
        {'4', kDuvane, "O2", 2, true, {false, true, false, false, true, false}},    // no output row there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " family " + std::to_string(c.family) + " " + c.gas + " alarm " +
                     std::to_string(c.alarm + 1) + (c.expert ? " expert" : ""));
        const CSentrova r = MakeRecord(c.cls, c.family, {{0, c.gas}});
        const CAlarmAccess a = AlarmAccess(r, 0, c.alarm, c.expert);
        EXPECT_EQ(a.type, c.want.type);
        EXPECT_EQ(a.value, c.want.value);
        EXPECT_EQ(a.enable, c.want.enable);
        EXPECT_EQ(a.latch, c.want.latch);
        EXPECT_EQ(a.valueShown, c.want.valueShown);
        EXPECT_EQ(a.fixedFourthType, c.want.fixedFourthType);
    }
    EXPECT_TRUE(AlarmTypeAllowed(6, true));
    EXPECT_FALSE(AlarmTypeAllowed(3, true)); // no STEL for oxygen
    EXPECT_TRUE(AlarmTypeAllowed(3, false));
    EXPECT_FALSE(AlarmTypeAllowed(7, false));
}

// The Alarms page and the planner read the same rules: every cell the page enables is one
// the rules let change, at both levels, for every class.
TEST(SettingsRules, TheAlarmsPageShowsWhatTheRulesAllow)
{
    const CSentrova records[] = {
        MakeRecord('U', kQuintar, {{0, "CO"}, {2, "O2"}, {4, "VOC"}}), MakeRecord('U', kArvex, {{0, "H2S"}}),
        MakeRecord('U', kBelmora, {{1, "CO"}}),                       MakeRecord('D', kDuvane, {{0, "CO"}, {4, "VOC"}}),
        MakeRecord('D', kBelmora, {{0, "CO"}, {3, "O2"}}),            MakeRecord('3', kQuintar, {{0, "H2S"}}),
        MakeRecord('4', kQuintar, {{0, "O2"}}),                       MakeRecord('4', kQuintar, {{0, "CO"}}),
    };
    for (const CSentrova& r : records) {
        for (const int access : {views::kAccessExpert, 0x01}) {
            SCOPED_TRACE(std::string(1, r.instrumentClass) + " family " + std::to_string(r.general.family) + " access " +
                         std::to_string(access));
            const bool expert = access == views::kAccessExpert;
            const grid::CGrid g = views::BuildAlarmPage(r, access).grid;
            int row = 4;
            for (int k = 0; k < ClassRow(r).sensorSlots; ++k) {
                if (!r.sensors[static_cast<size_t>(k)].hasData) continue;
                for (int j = 0; j < 4; ++j, ++row) {
                    const CAlarmAccess a = AlarmAccess(r, k, j, expert);
                    EXPECT_EQ(g.Style(row, 4).enabled, a.value) << row;
                    EXPECT_EQ(g.Style(row, 5).enabled, a.type) << row;
                    EXPECT_EQ(g.Style(row, 7).enabled, a.enable) << row;
                    EXPECT_EQ(g.Style(row, 8).enabled, a.latch) << row;
                }
            }
            if (HasOutputSwitches(r)) { EXPECT_EQ(g.Style(8, 6).enabled, MayChangeOutputs(r, expert)); }
        }
    }
}

TEST(SettingsRules, OptionLocksAndRanges)
{
    struct Case {
        char cls;
        float firmware;
        const char* gas;
        int option;
        bool exists, mayChange;
    };
    const Case cases[] = {
        {'U', 3.5f, "CO", ctl::kInterval, true, true},
        {'U', 2.5f, "CO", ctl::kInterval, true, false},       // old firmware
        {'4', 2.5f, "CO", ctl::kInterval, true, true},        // class '4' has it whatever the firmware
        {'4', 3.5f, "O2+", ctl::kTWA, true, false},           // no TWA for an oxygen instrument
        {'4', 3.5f, "CO+", ctl::kFreshAir, true, false},
        {'4', 3.5f, "CO", ctl::kDaysPerCal, true, false},     // calibration due is off
        {'D', 3.5f, "CO", ctl::kInterval, true, true},
        {'D', 3.5f, "CO", ctl::kOperatingBeep, false, false}, // not on the short form
        {'3', 3.5f, "CO", ctl::kClearPeriodic, true, false},  // no periodic log
        {'3', 3.5f, "CO", ctl::kClearSession, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " " + std::to_string(c.option));
        const CSentrova r = MakeRecord(c.cls, kQuintar, {{0, c.gas}}, c.firmware);
        const COptionState options(r, COptionState::KindFor(c.cls));
        EXPECT_EQ(options.Has(c.option), c.exists);
        EXPECT_EQ(options.Control(c.option).enabled, c.mayChange);
    }
    EXPECT_EQ(OptionRange(ctl::kId)->high, 255);
    EXPECT_EQ(OptionRange(ctl::kBacklight)->high, 20);
    EXPECT_EQ(OptionRange(ctl::kDaysPerCal)->low, 1);
    EXPECT_FALSE(OptionRange(ctl::kName));
}

// A settings value that differs from the instrument in one alarm plans that sensor's alarm
// write and nothing else; the sensor's other alarms go as the page keeps them.
TEST(SettingsRules, OneAlarmThatDiffersPlansOneAlarmWrite)
{
    CSentrova r = MakeRecord('U', kQuintar, {{0, "CO"}, {1, "H2S"}, {2, "O2", 6, 30}});
    for (CSensorData& s : r.sensors)
        for (size_t j = 0; j < 4; ++j) {
            CAlarmData& a = s.alarms[j];
            a.value = 10.0 * static_cast<double>(j + 1);
            a.valueText = FormatResolution(a.value, s.resolution);
            a.typeCode = j < 2 ? static_cast<int>(j) + 1 : static_cast<int>(j) + 3; // none an O2 sensor refuses
            a.typeName = "stale";
        }
    CInstrumentSettings wanted = SettingsOf(r);
    wanted.sensors[1].alarms[1].value = 25.0;

    const CSettingsPlan plan = PlanSettings(r, wanted);
    ASSERT_FALSE(plan.Refused()) << plan.problems[0];
    EXPECT_TRUE(plan.writeAlarms);
    EXPECT_FALSE(plan.writeOptions);
    EXPECT_FALSE(plan.writeRF);
    EXPECT_TRUE(plan.optionChanges.empty());
    ASSERT_EQ(plan.alarmChanges.size(), 1u);
    EXPECT_EQ(plan.alarmChanges[0].item, "sensors.2.alarm2.value");
    EXPECT_EQ(plan.alarmChanges[0].from, "20");
    EXPECT_EQ(plan.alarmChanges[0].to, "25");
    EXPECT_EQ(plan.alarmSensors, (std::array<bool, 5>{false, true, false, false, false}));

    const auto& written = plan.alarms[1];
    EXPECT_EQ(written[1].valueText, "25");
    EXPECT_EQ(written[1].value, 25.0);
    for (size_t j : {0u, 2u, 3u}) {
        EXPECT_EQ(written[j].valueText, r.sensors[1].alarms[j].valueText);
        EXPECT_EQ(written[j].typeCode, r.sensors[1].alarms[j].typeCode);
    }
    EXPECT_EQ(written[0].typeName, "Exposure Warning"); // named from its code, as the page sends it
    EXPECT_EQ(plan.alarms[0][1].valueText, r.sensors[0].alarms[1].valueText); // other sensors untouched
    EXPECT_EQ(plan.alarms[2][0].typeName, "stale");

    CSentrova after = r;
    ApplyPlannedAlarms(plan, after);
    EXPECT_TRUE(PlanSettings(after, wanted).Empty());
}

} // namespace
} // namespace vidi::settings
