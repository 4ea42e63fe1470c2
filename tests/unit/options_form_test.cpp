/*
 * Checks how an options form turns an instrument record into control states, and edited controls
 * back into option values. Each form is built on a record from MakeRecord, driven by clicks,
 * selections or texts, then read through Control or Input. Class, firmware and gas decide which
 * controls are enabled. Expected texts such as id 42 come from the fixed values in MakeRecord, so
 * the two must change together.
 */
#include "page_fixtures.h"

#include "views/instrument/options_form.h"

#include <gtest/gtest.h>

namespace vidi::views {
namespace {

using test::MakeRecord;
namespace ctl = settings::ctl;
using Kind = COptionsForm::Kind;

TEST(OptionsForm, IntervalListMapping)
{
    // The pairs sit around the steps: 3 still gives index 1 while 4 gives 2, and 59 gives 4 while
    // 60 gives 5. A value between steps falls to the lower one.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {7, 2}, {12, 3}, {19, 3}, {20, 4}, {59, 4}, {60, 5}, {240, 5}};
    for (const auto& [value, index] : cases) EXPECT_EQ(settings::IntervalIndex(value), index) << value;
    EXPECT_STREQ(settings::IntervalText(3), "3 minutes");
    // Going back from an index gives the step's own value, so a round trip can lose detail: 59
    // maps to index 4, which returns 20.
    EXPECT_EQ(settings::IntervalValue(4), 20);

    CSentrova r = MakeRecord('U', 0, {{0, "CO"}});
    r.periodicInterval = 12;
    COptionsForm form(r, Kind::Full);
    EXPECT_EQ(form.Control(ctl::kInterval).index, 3);
    form.SelectInterval(4);
    EXPECT_EQ(form.Input().periodicInterval, 20);
}

TEST(OptionsForm, EnabledControlsByClassAndFirmware)
{
    struct Case {
        char cls;
        float firmware;
        const char* gas;
        std::vector<int> disabled;
        std::vector<int> enabled;
    };
    // The 'U' rows differ only in firmware: 3.5 enables interval and calibration controls that 2.5
    // disables, but kDaysPerCal still waits for the calibration due click. The '4' rows differ
    // only in gas: "o2+" counts as oxygen despite its lower case and suffix, so fresh air is
    // enabled and TWA and STEL are not.
    const Case cases[] = {
        {'U', 2.5f, "CO",
         {ctl::kInterval, ctl::kAverageReadings, ctl::kPeakReadings, ctl::kAutoCalibration, ctl::kSimpleCalibration,
          ctl::kFullCalibration, ctl::kCalDue, ctl::kDaysPerCal, ctl::kDisableAlarms, ctl::kPromptDisable},
         {ctl::kId, ctl::kBacklight, ctl::kSTEL, ctl::kShowAlarms}},
        {'U', 3.5f, "CO", {ctl::kDaysPerCal, ctl::kPeakReadings}, {ctl::kInterval, ctl::kCalDue, ctl::kAutoCalibration}},
        {'4', 2.0f, "o2+",
         {ctl::kTWA, ctl::kSTEL, ctl::kAutoCalibration, ctl::kBacklight, ctl::kAltLanguages, ctl::kAutoconfigure,
          ctl::kShowAlarms, ctl::kDataTagging, ctl::kSynchClock, ctl::kPeak, ctl::kId, ctl::kIdSpin},
         {ctl::kInterval, ctl::kFreshAir}},
        {'4', 2.0f, "CO+", {ctl::kFreshAir}, {ctl::kTWA, ctl::kSTEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.cls) + " " + c.gas);
        const CSentrova r = MakeRecord(c.cls, 0, {{0, c.gas}}, c.firmware);
        const COptionsForm form(r, Kind::Full);
        for (int id : c.disabled) EXPECT_FALSE(form.Control(id).enabled) << id;
        for (int id : c.enabled) EXPECT_TRUE(form.Control(id).enabled) << id;
    }
}

TEST(OptionsForm, ResetFillsFromTheRecord)
{
    CSentrova r = MakeRecord('U', 0, {{0, "CO"}}, 3.5f);
    r.general.DecodeBacklight(250); // "ON"
    r.general.autoCalibration = false;
    r.averageReadings = true;
    r.periodicInterval = 4;
    COptionsForm form(r, Kind::Full);
    EXPECT_EQ(form.Control(ctl::kBacklight).text, "20");
    EXPECT_EQ(form.Control(ctl::kId).text, "42");
    EXPECT_EQ(form.Control(ctl::kName).text, "UNIT 7");
    EXPECT_TRUE(form.Control(ctl::kAverageReadings).checked);
    EXPECT_TRUE(form.Control(ctl::kAverageReadings).enabled);
    EXPECT_FALSE(form.Control(ctl::kSimpleCalibration).enabled);
    EXPECT_TRUE(form.Control(ctl::kPeakReadings).checked);
    // Interval 4 in the record is list index 2, where averages can be chosen. Index 3 disables the
    // box but keeps its tick, so the two states are checked separately.
    form.SelectInterval(3);
    EXPECT_TRUE(form.Control(ctl::kAverageReadings).checked);
    EXPECT_FALSE(form.Control(ctl::kAverageReadings).enabled);
    form.ClickAutoCalibration();
    EXPECT_TRUE(form.Control(ctl::kSimpleCalibration).enabled);
    form.ClickCalibrationDue();
    EXPECT_TRUE(form.Control(ctl::kDaysPerCal).enabled);
    form.SetText(ctl::kName, "CHANGED");
    form.Reset();
    EXPECT_EQ(form.Control(ctl::kName).text, "UNIT 7");
    r.general.DecodeBacklight(120); // 20 seconds
    // The control holds whole minutes, so a 20 second backlight shows as 0.
    EXPECT_EQ(COptionsForm(r, Kind::Full).Control(ctl::kBacklight).text, "0");
}

TEST(OptionsForm, ShortFormIntervalAndClassThree)
{
    const CSentrova d = MakeRecord('D', 1, {{0, "CO"}});
    COptionsForm form(d, COptionsForm::KindFor('D'));
    EXPECT_EQ(form.FormKind(), Kind::Short);
    EXPECT_FALSE(form.Has(ctl::kBacklight));
    form.SelectInterval(2);
    EXPECT_TRUE(form.Control(ctl::kAverageReadings).checked);
    EXPECT_TRUE(form.Control(ctl::kAverageReadings).enabled);
    // On this form a longer interval clears the tick as well as disabling the box.
    form.SelectInterval(4);
    EXPECT_FALSE(form.Control(ctl::kAverageReadings).checked);
    EXPECT_FALSE(form.Control(ctl::kAverageReadings).enabled);

    const CSentrova three = MakeRecord('3', 0, {{0, "CO"}});
    const COptionsForm t(three, Kind::Short);
    for (int id : {ctl::kInterval, ctl::kAverageReadings, ctl::kClearPeriodic, ctl::kSynchClock, ctl::kId, ctl::kIdSpin})
        EXPECT_FALSE(t.Control(id).enabled) << id;
    EXPECT_TRUE(t.Control(ctl::kClearSession).enabled);
}

TEST(OptionsForm, ApplyValidationQuestionAndInput)
{
    const CSentrova r = MakeRecord('U', 0, {{0, "CO"}}, 3.5f);
    COptionsForm form(r, Kind::Full);
    EXPECT_FALSE(form.Validate().has_value());
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    // Numbers lie just outside their limits, such as 21 against 20, and "12x" shows that trailing
    // characters are refused. kDaysPerCal is disabled on this record, yet its text is still
    // validated.
    const Case bad[] = {
        {ctl::kId, "0", "Please enter an integer between 1 and 255."},
        {ctl::kId, "12x", "Please enter an integer between 1 and 255."},
        {ctl::kName, "NINECHARS", "Please enter no more than 8 characters."},
        {ctl::kBacklight, "21", "Please enter an integer between 0 and 20."},
        {ctl::kDaysPerCal, "181", "Please enter an integer between 1 and 180."},
    };
    for (const Case& c : bad) {
        // A new form for each case keeps an earlier bad text from being the one reported.
        COptionsForm f(r, Kind::Full);
        f.SetText(c.id, c.text);
        EXPECT_EQ(f.Validate().value_or(""), c.message) << c.text;
        EXPECT_EQ(f.InvalidControl().value_or(0), c.id) << c.text;
    }

    EXPECT_FALSE(form.ClearQuestion().has_value());
    form.SetChecked(ctl::kClearSession, true);
    EXPECT_EQ(form.ClearQuestion().value_or(""), "Really Clear Session Datalog?");
    form.SetChecked(ctl::kClearPeriodic, true);
    EXPECT_EQ(form.ClearQuestion().value_or(""), "Really Clear Periodic and Session Datalogs?");
    form.SetChecked(ctl::kClearSession, false);
    EXPECT_EQ(form.ClearQuestion().value_or(""), "Really Clear Periodic Datalog?");
    // Only the periodic box is still ticked here, and declining the question unticks it.
    form.DeclineClear();
    EXPECT_FALSE(form.Control(ctl::kClearPeriodic).checked);

    form.SetText(ctl::kId, "77");
    form.SetText(ctl::kBacklight, "5");
    form.SetChecked(ctl::kFullCalibration, true);
    form.SetChecked(ctl::kSynchClock, true);
    const settings::COptionValues in = form.Input();
    EXPECT_EQ(in.newId, 77);
    EXPECT_TRUE(in.fullCalibration);
    EXPECT_TRUE(in.syncClock);
    // Peak readings is on although no step here ticks it, matching the box that starts out checked
    // in the reset test.
    EXPECT_TRUE(in.peakReadings);
    EXPECT_EQ(in.backlightTime.Format("%H:%M:%S"), "00:05:00");
}

} // namespace
} // namespace vidi::views
