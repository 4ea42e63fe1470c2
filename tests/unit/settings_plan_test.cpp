/*
 * Checks how wanted settings become a plan of changes against an instrument's record, and which
 * wishes are refused. A test builds a record, often takes SettingsOf it as the starting point,
 * alters that and hands both to PlanSettings. The plan reports refusals as problems that open with
 * the item's name; otherwise it holds the new values and lists of what changed. The last test
 * checks a response factor table directly with CheckRFTable.
 */
#include "page_fixtures.h"

#include "settings/rf_rules.h"
#include "settings/settings_of.h"
#include "settings/settings_plan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vidi::settings {
namespace {

using test::MakeRecord;

// Looks for the item at the very start of a problem. The colon makes the match exact: "sensors.4"
// does not match a problem of "sensors.4.alarm1.value".
bool Names(const CSettingsPlan& plan, const std::string& item)
{
    return std::any_of(plan.problems.begin(), plan.problems.end(), [&](const std::string& p) { return p.rfind(item + ":", 0) == 0; });
}

// Keeps the order of the plan, so a comparison with this list also checks the order in which
// changes are reported.
std::vector<std::string> Items(const std::vector<CSettingChange>& changes)
{
    std::vector<std::string> out;
    for (const CSettingChange& c : changes) out.push_back(c.item);
    return out;
}

// Sets the value and its text together so that they agree, the text in the sensor's own
// resolution. The index j counts from 0, while item names count from 1: j = 3 is alarm4.
void SetAlarm(CSensorData& s, int j, double value, int type)
{
    CAlarmData& a = s.alarms[static_cast<size_t>(j)];
    a.value = value;
    a.valueText = FormatResolution(value, s.resolution);
    a.typeCode = type;
    a.enable = true;
}

TEST(InstrumentSettings, TheShortFormTiesAverageReadingsToTheInterval)
{
    CSentrova r = MakeRecord('D', 2, {{0, "CO"}});
    r.periodicInterval = 4; // 1 minute
    r.averageReadings = true;
    const CInstrumentSettings mine = SettingsOf(r);
    // An option that the form does not offer is missing from the map, not present with a default
    // value.
    ASSERT_EQ(mine.options.count("datalog.dataTagging"), 0u); // not on the short form
    ASSERT_EQ(mine.options.count("display.peak"), 0u);

    struct Case {
        std::optional<bool> average;
        bool refused;
        std::vector<std::string> changes;
    };
    const Case cases[] = {
        {true, true, {}},                                                    // 5 minutes cannot keep it
        {false, false, {"datalog.intervalSeconds", "datalog.averageReadings"}}, // asked along
        {std::nullopt, false, {"datalog.intervalSeconds", "datalog.averageReadings"}}, // follows
    };
    for (const Case& c : cases) {
        CInstrumentSettings s = mine;
        s.options["datalog.intervalSeconds"] = CSettingValue::Number(300);
        // The settings taken from the record carry averageReadings as true. Without the erase, the
        // case that leaves it unasked would ask for true and be refused.
        s.options.erase("datalog.averageReadings");
        if (c.average) s.options["datalog.averageReadings"] = CSettingValue::Flag(*c.average);
        const CSettingsPlan plan = PlanSettings(r, s);
        // This check can also fail with no problem listed, when a plan that should be refused is
        // accepted, so the message tests the list before indexing it.
        EXPECT_EQ(plan.Refused(), c.refused) << (plan.problems.empty() ? "" : plan.problems[0]);
        if (c.refused) {
            EXPECT_TRUE(Names(plan, "datalog.averageReadings"));
            continue;
        }
        EXPECT_EQ(Items(plan.optionChanges), c.changes);
        // The record counts the interval in steps of 15 seconds: 300 / 15 is 20, as 60 / 15 was
        // the 4 set above.
        EXPECT_EQ(plan.options.periodicInterval, 20);
        EXPECT_FALSE(plan.options.averageReadings);
    }
}

TEST(InstrumentSettings, ClassAndFirmwareRulesOfTheOptionsPage)
{
    struct Case {
        char cls;
        float firmware;
        const char* item;
        CSettingValue value;
        bool refused;
    };
    const Case cases[] = {
        {'U', 2.5f, "datalog.intervalSeconds", CSettingValue::Number(15), true},   // old firmware
        {'U', 3.5f, "datalog.intervalSeconds", CSettingValue::Number(15), false},
        {'U', 3.5f, "datalog.intervalSeconds", CSettingValue::Number(45), true},   // not in the list
        {'U', 3.5f, "calibration.daysPerCalibration", CSettingValue::Number(60), true}, // due is off
        {'U', 3.5f, "calibration.dueOn", CSettingValue::Flag(true), true},      // class 'U' writes carry no due
        {'4', 3.5f, "calibration.dueOn", CSettingValue::Flag(true), false},
        {'4', 3.5f, "identity.id", CSettingValue::Number(9), true},
        {'4', 3.5f, "display.stel", CSettingValue::Flag(true), false},
        {'3', 2.0f, "identity.id", CSettingValue::Number(9), true},
        {'3', 2.0f, "instrument.operatingBeep", CSettingValue::Flag(true), true}, // not on the short form
        {'U', 3.5f, "display.disableAlarms", CSettingValue::Flag(true), true},    // disabled on every form
        {'U', 3.5f, "identity.name", CSettingValue::Text("unit 7"), false},       // sent upper-cased: no change
        {'U', 3.5f, "identity.name", CSettingValue::Text("caf\xc3\xa9"), true},
        {'U', 3.5f, "identity.id", CSettingValue::Flag(true), true},              // wrong kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " " + c.item);
        const CSentrova r = MakeRecord(c.cls, 0, {{0, "CO"}}, c.firmware);
        // Only one option is put in. Options that are not mentioned ask for nothing, so a refusal
        // comes from this item and the class, firmware and record it meets.
        CInstrumentSettings s;
        s.instrumentClass = c.cls;
        s.options[c.item] = c.value;
        const CSettingsPlan plan = PlanSettings(r, s);
        EXPECT_EQ(plan.Refused(), c.refused) << (plan.problems.empty() ? "" : plan.problems[0]);
        if (c.refused) { EXPECT_TRUE(Names(plan, c.item)); }
    }

    // Days per calibration follow "Cal Due On/Off" when both are asked (class '4', the one
    // whose options write carries them).
    const CSentrova r = MakeRecord('4', 3, {{0, "CO"}}, 3.5f);
    CInstrumentSettings s;
    s.instrumentClass = '4';
    s.options["calibration.dueOn"] = CSettingValue::Flag(true);
    s.options["calibration.daysPerCalibration"] = CSettingValue::Number(60);
    // The flags ask for actions beside the settings: the first is syncClock and the second
    // clearPeriodic. The due switch is off in the record, and the same number of days was refused
    // above without it.
    const CSettingsPlan plan = PlanSettings(r, s, {false, true, false});
    EXPECT_FALSE(plan.Refused()) << plan.problems[0];
    EXPECT_TRUE(plan.options.calibrationDueOn);
    EXPECT_EQ(plan.options.daysPerCalibration, 60);
    EXPECT_TRUE(plan.options.clearPeriodic && !plan.options.clearSession);
    CInstrumentSettings u;
    u.instrumentClass = 'U';
    // No option is set here, so actions alone must make an accepted plan.
    const CSettingsPlan actions = PlanSettings(MakeRecord('U', 0, {{0, "CO"}}, 3.5f), u, {true, true, false});
    EXPECT_FALSE(actions.Refused()) << actions.problems[0];
    EXPECT_TRUE(actions.options.syncClock && actions.options.clearPeriodic && !actions.options.clearSession);
    // Class '4' cannot set the clock from the Options page.
    CInstrumentSettings four;
    four.instrumentClass = '4';
    // A refused action is named by its command line option, in the same form of name and colon
    // that Names looks for.
    EXPECT_TRUE(Names(PlanSettings(MakeRecord('4', 3, {{0, "CO"}}), four, {true, false, false}), "--sync-clock"));
}

TEST(InstrumentSettings, NamesCompareAsTheInstrumentKeepsThem)
{
    // The instrument keeps "UNIT 7" upper-cased and blank padded to 8 bytes.
    const CSentrova r = MakeRecord('U', 0, {{0, "CO"}});
    for (const char* same : {"UNIT 7", "unit 7 ", "Unit 7  "}) {
        CInstrumentSettings s;
        s.instrumentClass = 'U';
        s.options["identity.name"] = CSettingValue::Text(same);
        const CSettingsPlan plan = PlanSettings(r, s);
        // Both halves matter: a refused name might leave no changes either, so the plan must be
        // empty and free of problems.
        EXPECT_TRUE(plan.Empty() && !plan.Refused()) << '"' << same << '"';
    }
    CInstrumentSettings s;
    s.instrumentClass = 'U';
    s.options["identity.name"] = CSettingValue::Text("TRAIL ");
    const CSettingsPlan plan = PlanSettings(r, s);
    EXPECT_EQ(Items(plan.optionChanges), std::vector<std::string>{"identity.name"});
    CSentrova written = r;
    written.general.name = "TRAIL"; // as the instrument's reply decodes it
    // Planning the same wish against the written record must find nothing left to do. If the
    // trailing blank counted, the name would be written again each time.
    EXPECT_TRUE(PlanSettings(written, s).Empty());
}

TEST(InstrumentSettings, AlarmsFollowTheAlarmPage)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO", 4, 500}, {2, "O2", 6, 30}, {3, "VOC", 6, 5000}});
    // Alarm 4 at 400 is the upper bound for the first case pair below: 250 for alarm 1 is accepted
    // and 450 is not.
    SetAlarm(r.sensors[0], 3, 400, 4);
    SetAlarm(r.sensors[2], 0, 19.5, 6);
    const CInstrumentSettings mine = SettingsOf(r);
    ASSERT_EQ(mine.sensors.size(), 3u);
    // Slot 1 is empty, so the list skips it: entry 1 is the sensor in slot 2, which carries the
    // number 3. Code must go by the sensor field and not by the position in the list.
    EXPECT_EQ(mine.sensors[1].sensor, 3);
    EXPECT_EQ(*mine.sensors[1].alarms[0].typeCode, 6);
    // Settings read from a record and planned against that same record must give no change.
    EXPECT_TRUE(PlanSettings(r, mine).Empty());

    struct Case {
        int sensor;
        const char* gas;
        int alarm;
        // In the initialisers below, the first field is the type code, the second the value and
        // the last the latch; nullopt leaves a field unasked.
        CAlarmSetting change;
        const char* problem; // nullptr: accepted
    };
    const Case cases[] = {
        {1, "co", 0, {std::nullopt, 250.0, std::nullopt, std::nullopt}, nullptr},
        {1, "CO", 0, {std::nullopt, 450.0, std::nullopt, std::nullopt}, "sensors.1.alarm1.value"}, // above alarm 4
        {1, "CO", 3, {3, std::nullopt, std::nullopt, std::nullopt}, "sensors.1.alarm4.type"}, // fourth type locked
        {3, "O2", 0, {4, std::nullopt, std::nullopt, std::nullopt}, "sensors.3.alarm1.type"}, // no STEL for O2
        {3, "O2", 0, {5, std::nullopt, std::nullopt, true}, nullptr},
        {2, "CO", 0, {std::nullopt, 1.0, std::nullopt, std::nullopt}, "sensors.2"},            // no sensor 2
        {4, "H2S", 0, {std::nullopt, 1.0, std::nullopt, std::nullopt}, "sensors.4"},           // other gas
        // 2000 at 0.1 resolution is raw 20000: more than the write's 14 bits.
        {4, "VOC", 0, {std::nullopt, 2000.0, std::nullopt, std::nullopt}, "sensors.4.alarm1.value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sensor) + " " + c.gas);
        CInstrumentSettings s;
        s.instrumentClass = 'U';
        CSensorSetting sensor{c.sensor, c.gas, {}};
        // An alarm is known by its place in the list, so the list is made just long enough and the
        // change goes last. The entries before it are empty and ask for nothing.
        sensor.alarms.resize(static_cast<size_t>(c.alarm + 1));
        sensor.alarms.back() = c.change;
        s.sensors.push_back(sensor);
        const CSettingsPlan plan = PlanSettings(r, s);
        if (c.problem) {
            EXPECT_TRUE(Names(plan, c.problem)) << (plan.problems.empty() ? "(none)" : plan.problems[0]);
            continue;
        }
        EXPECT_FALSE(plan.Refused()) << plan.problems[0];
        const size_t k = static_cast<size_t>(c.sensor - 1);
        EXPECT_TRUE(plan.alarmSensors[k]);
        // Only the sensor that was asked for may be marked; a second mark would mean that another
        // sensor's alarms count as changed.
        EXPECT_EQ(std::count(plan.alarmSensors.begin(), plan.alarmSensors.end(), true), 1);
        const CAlarmData& a = plan.alarms[k][static_cast<size_t>(c.alarm)];
        if (c.change.value) { EXPECT_EQ(a.value, *c.change.value); }
        if (c.change.typeCode) { EXPECT_EQ(a.typeCode, *c.change.typeCode); }
        if (c.change.latch) { EXPECT_TRUE(a.latch); }
    }

    // -0 (as a JSON file may write it) is 0, not a negative value.
    CSentrova z = r;
    // Alarm 1 starts at 35 so that zero is a real change and its text can be checked: it must read
    // "0", without a sign.
    SetAlarm(z.sensors[0], 0, 35, 1);
    CInstrumentSettings s;
    s.instrumentClass = 'U';
    s.sensors.push_back({1, "CO", {{std::nullopt, -0.0, std::nullopt, std::nullopt}}});
    const CSettingsPlan plan = PlanSettings(z, s);
    ASSERT_FALSE(plan.Refused()) << plan.problems[0];
    ASSERT_EQ(plan.alarmChanges.size(), 1u);
    EXPECT_EQ(plan.alarmChanges[0].to, "0");
}

TEST(InstrumentSettings, ClassFourOxygenAndOutputs)
{
    // The oxygen sensor stands first, so it is the one that the class '4' settings hold; CO is
    // left out of them.
    CSentrova r = MakeRecord('4', 3, {{0, "O2", 6, 30}, {1, "CO"}});
    SetAlarm(r.sensors[0], 0, 19.5, 6);
    r.hornOn = false;
    const CInstrumentSettings mine = SettingsOf(r);
    ASSERT_EQ(mine.sensors.size(), 1u); // the class '4' page shows the first sensor only
    EXPECT_FALSE(mine.sensors[0].alarms[2].value); // left empty by the page
    EXPECT_FALSE(mine.options.at("outputs.horn").flag);

    CInstrumentSettings s = mine;
    s.options["outputs.horn"] = CSettingValue::Flag(true);
    s.sensors[0].alarms[0].value = 19.0;
    CSettingsPlan plan = PlanSettings(r, s);
    ASSERT_FALSE(plan.Refused()) << plan.problems[0];
    // The horn is reported among the alarm changes, ahead of the sensors, and not among the option
    // changes.
    EXPECT_EQ(Items(plan.alarmChanges), (std::vector<std::string>{"outputs.horn", "sensors.1.alarm1.value"}));
    EXPECT_TRUE(plan.hornOn);
    // The text is made anew from the wanted 19.0 with the two decimals of this sensor's
    // resolution.
    EXPECT_EQ(plan.alarms[0][0].valueText, "19.00");

    s.sensors[0].alarms[0].value = 25.0; // O2 on class '4': 5 to 24.5
    s.sensors[0].alarms[0].enable = false; // class '4' locks enable
    s.sensors[0].alarms[2].value = 5.0;
    // Three faults are asked at once and all three must be named, so planning may not stop at the
    // first. The third is a value for an alarm that the page leaves empty.
    plan = PlanSettings(r, s);
    EXPECT_TRUE(Names(plan, "sensors.1.alarm1.value"));
    EXPECT_TRUE(Names(plan, "sensors.1.alarm1.enabled"));
    EXPECT_TRUE(Names(plan, "sensors.1.alarm3.value"));
    // The settings are for class '4' and the record is of class 'U', which is refused as a fault
    // of the class itself.
    EXPECT_TRUE(Names(PlanSettings(MakeRecord('U', 0, {{0, "CO"}}), s), "instrument.class"));
}

TEST(InstrumentSettings, ResponseFactorTables)
{
    CSentrova r = MakeRecord('D', kDuvane, {{0, "CO"}, {4, "VOC", 6, 2000}});
    r.rf.loaded = true;
    // One factory entry and one user entry, two in all. Entries up to defaultCount are the
    // factory's and may not be changed; the ones after it are the user's.
    r.rf.revision = 2;
    r.rf.defaultCount = 1;
    r.rf.totalCount = 2;
    r.rf.entries[0] = {"ISOBUTYL", {1, 1, 1}, {"1.00", "1.00", "1.00"}};
    r.rf.entries[1] = {"USER 1", {2.25, 2, 1.75}, {"2.25", "2.00", "1.75"}};
    CInstrumentSettings s = SettingsOf(r);
    ASSERT_TRUE(s.responseFactors);
    EXPECT_TRUE(PlanSettings(r, s).Empty());

    s.responseFactors->entries.push_back({"HEXANE", {4, 0.5, 2.257}});
    CSettingsPlan plan = PlanSettings(r, s);
    ASSERT_FALSE(plan.Refused()) << plan.problems[0];
    EXPECT_TRUE(plan.writeRF);
    EXPECT_EQ(plan.rf.totalCount, 3);
    // Factors are cut to two decimals, not rounded: 2.257 becomes 2.25, where rounding would give
    // 2.26.
    EXPECT_EQ(plan.rf.entries[2].factorTexts[2], "2.25");
    // Adding an entry is two changes, the number of user entries and the entry itself. The item
    // name counts from 1, so index 2 is entry 3.
    EXPECT_EQ(Items(plan.rfChanges), (std::vector<std::string>{"responseFactors.userEntries", "responseFactors.entries.3"}));

    // Each function spoils the good table of three entries in one way: a user factor above 40, a
    // name of nine characters where eight fit, a changed factory entry, and a changed number of
    // factory entries.
    const std::pair<std::function<void(CRFSettings&)>, const char*> bad[] = {
        {[](CRFSettings& t) { t.entries[2].factors[0] = 40.5; }, "responseFactors.entries.3.factors.1"},
        {[](CRFSettings& t) { t.entries[2].name = "NINECHARS"; }, "responseFactors.entries.3.name"},
        {[](CRFSettings& t) { t.entries[0].factors[1] = 2; }, "responseFactors.entries.1"},
        {[](CRFSettings& t) { t.defaultCount = 2; }, "responseFactors.defaultCount"},
    };
    for (const auto& [change, item] : bad) {
        // A fresh copy for each case keeps one fault from showing up in the next.
        CInstrumentSettings b = s;
        change(*b.responseFactors);
        EXPECT_TRUE(Names(PlanSettings(r, b), item)) << item;
    }
    // The same tables are refused as a whole for a class 'D' record that is not made with kDuvane.
    CSentrova notDuvane = MakeRecord('D', 2, {{0, "CO"}});
    EXPECT_TRUE(Names(PlanSettings(notDuvane, s), "responseFactors"));
}

TEST(RFGrid, CheckRFTableNamesEveryBadEntry)
{
    CRFData rf;
    rf.totalCount = 3;
    rf.defaultCount = 1;
    rf.entries[0] = {"FACTORY", {100, 1, 1}, {}}; // factory entries may exceed 40
    // Takes both ends of the user range, 40 and 0, which are allowed.
    rf.entries[1] = {"OK", {40, 0, 1.5}, {}};
    EXPECT_TRUE(CheckRFTable(rf).empty());
    rf.entries[2] = {"TAB\tNAME", {41, 0, -1}, {}};
    rf.entries[0].factors[0] = 700;
    const auto problems = CheckRFTable(rf);
    // One problem is the factory factor 700. The other three are entry 3's: the tab in its name,
    // 41 and -1. Its 0 is allowed.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_EQ(problems[0], "entry 1 (FACTORY): 9.8 Bulb RF 700.00 is not between 0.00 and 655.35");
    EXPECT_EQ(problems[2], "entry 3 (TAB\tNAME): 9.8 Bulb RF 41.00 is not between 0.00 and 40.00");
    rf.totalCount = 201;
    // With a total of 201 the four problems give way to a single one, so the entries are not
    // reported when the count itself is out of range.
    EXPECT_EQ(CheckRFTable(rf).size(), 1u);
}

} // namespace
} // namespace vidi::settings
