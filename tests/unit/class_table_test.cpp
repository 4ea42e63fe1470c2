/*
 * Checks the class table against a second statement of the same rules: Expected and
 * ExpectedReplies work out by conditions what a class and family should give, and the first test
 * compares this with the row that ClassRow returns for each pair. Replies puts a row's download
 * steps into the same text form, so one string comparison shows a missing, extra or misplaced
 * step. The later tests look at the table from other sides: its steps against the command
 * catalogue, the option writes in sending order, the gas ranges, and the rule that no class and
 * family has two rows.
 */
#include "data/class_table.h"
#include "data/general_data.h"
#include "vidi/command_catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace vidi {
namespace {

// The classes the program knows, one it does not know ('f' answers an unknown instrument)
// and a record that was never identified.
constexpr char kClasses[] = {'3', '4', 'D', 'U', 'f', '\0'};
// Each family is tried with each class, so 6 classes and 5 families make 30 lookups, with 'f' and
// '\0' among them.
constexpr int kFamilies[] = {kQuintar, kArvex, kArvexG, kBelmora, kDuvane};

// The terminator is ruled out first, so an unidentified record belongs to no set.
bool In(char c, const char* set) { return c != '\0' && std::string(set).find(c) != std::string::npos; }

// What the pages, the alarm and options rules and the transfers decided by class and
// family before the table, written out rule by rule.
struct CExpected {
    int slots;
    bool fifth, periodic, rf, compact, optionFlags, alarmHours, lifeHeader, oxygenByName, shortChart, pressureChart,
        sensorDetails, chartId, chartSerial, outputRow, outputSwitches, fixedFlags, typeTooltip, fullForm, newFirmware,
        singleGas, fixedIdAndLog;
    // These stay 0 for a class and family that the rules give no value of their own.
    double firstHigh, fifthHighRF;
    float minimumFirmware;
};

// Classes not named in a condition take its last branch, which is how 'f' and '\0' get their
// answers. For 'D' with kDuvane this gives 5 slots, a fifth sensor, response factors, no short
// chart, and the highs 60 and 1500.
CExpected Expected(char c, int family)
{
    const bool duvane = family == kDuvane;
    CExpected e{};
    // 'f' and '\0' get 5 slots here but no fifth sensor below, so a slot count of 5 does not imply
    // fifthSensor.
    e.slots = c == '3' || c == '4' ? 1 : c == 'D' ? (duvane ? 5 : 4) : 5;
    e.fifth = c == 'U' || (c == 'D' && duvane);
    e.periodic = c != '3';
    // Depends on the family alone, so even an unknown class has response factors when the family
    // is Duvane.
    e.rf = duvane;
    e.compact = In(c, "34D");
    // True for '4', 'U', 'f' and '\0', which leaves '3' and 'D' without the flags.
    e.optionFlags = !In(c, "34D") || c == '4';
    e.alarmHours = In(c, "34");
    e.lifeHeader = c == '3';
    e.oxygenByName = c == '4';
    e.shortChart = In(c, "34D") && !duvane;
    e.pressureChart = c == 'U';
    e.sensorDetails = c == 'U';
    e.chartId = c == 'D';
    e.chartSerial = In(c, "U4");
    e.outputRow = c == '4' && !duvane;
    e.outputSwitches = c == '4';
    e.fixedFlags = In(c, "34D");
    e.typeTooltip = c != 'D';
    e.fullForm = In(c, "U4");
    e.newFirmware = c == '4';
    e.singleGas = c == '4';
    e.fixedIdAndLog = c == '3';
    // The whole && expression is the condition of the ?:, so a 'D' of Belmora or Duvane gives 60
    // and anything else 0.
    e.firstHigh = c == 'D' && (family == kBelmora || duvane) ? 60 : 0;
    e.fifthHighRF = c == 'D' && duvane ? 1500 : 0;
    e.minimumFirmware = c == 'U' ? 2.0f : 0.0f;
    return e;
}

// The general information download after identify and model, as codes; "*" marks a
// request per sensor and "clock" the clock being set.
std::string ExpectedReplies(char c, int family)
{
    // The pieces are appended in download order, so moving an if changes the expected sequence.
    // Class '3' gives "0107 4001 0304* 0201* 030A* 0208 0104"; an unknown class gets just the five
    // common steps.
    std::string s = "0107";
    if (c == 'U') s += " 0113 0105";
    s += " 4001 0304* 0201*";
    if (c == 'U') s += " 0203 030B* 0310* 030C* 030D*";
    s += " 030A*";
    if (c == 'D' && family == kDuvane) s += " 011C";
    if (c == '3') s += " 0208 0104";
    if (c == '4') s += " 0203 0208 clock 0416 0105";
    return s;
}

std::string Replies(const CClassRow& row)
{
    std::string s;
    for (const CGeneralReply& r : row.generalReplies) {
        // Four hex digits and the terminator need five bytes; snprintf would cut a longer code
        // rather than overrun the buffer.
        char code[8];
        std::snprintf(code, sizeof code, "%04X", r.code);
        // The separator goes before a step and is left out for the first, so the text has no blank
        // at either end to upset the comparison.
        s += s.empty() ? "" : " ";
        s += r.step == ReplyStep::SetClock ? "clock" : code;
        if (r.step == ReplyStep::PerSensor) s += "*";
        // Ties the text of a step to its kind: the clock step has none, and the others must have
        // one. EXPECT is used because ASSERT cannot return from a function with a result.
        EXPECT_EQ(r.what == nullptr, r.step == ReplyStep::SetClock) << r.code;
    }
    return s;
}

TEST(ClassTable, EveryClassAndFamilyAnswersAsTheRulesHaveIt)
{
    for (char c : kClasses) {
        for (int family : kFamilies) {
            // Names the pair in each failure below. The unidentified class is written as a
            // backslash and 0, since a real NUL would not be readable in the message.
            SCOPED_TRACE(std::string("class '") + (c ? std::string(1, c) : "\\0") + "' family " + std::to_string(family));
            const CClassRow& row = ClassRow(c, family);
            const CExpected e = Expected(c, family);
            EXPECT_EQ(row.sensorSlots, e.slots);
            EXPECT_EQ(row.fifthSensor, e.fifth);
            EXPECT_EQ(row.periodicLog, e.periodic);
            EXPECT_EQ(row.responseFactors, e.rf);
            EXPECT_EQ(row.layout == PageLayout::Compact, e.compact);
            EXPECT_EQ(row.optionFlags, e.optionFlags);
            EXPECT_EQ(row.alarmHours, e.alarmHours);
            EXPECT_EQ(row.instrumentLifeHeader, e.lifeHeader);
            EXPECT_EQ(row.oxygenByGasName, e.oxygenByName);
            EXPECT_EQ(row.shortChartLayout, e.shortChart);
            EXPECT_EQ(row.pressureChart, e.pressureChart);
            EXPECT_EQ(row.sensorDetails, e.sensorDetails);
            EXPECT_EQ(row.chartShowsId, e.chartId);
            EXPECT_EQ(row.serialOnSensorChart, e.chartSerial);
            EXPECT_EQ(row.outputRow, e.outputRow);
            EXPECT_EQ(row.outputSwitches, e.outputSwitches);
            EXPECT_EQ(row.fixedAlarmFlags, e.fixedFlags);
            EXPECT_EQ(row.alarmTypeTooltip, e.typeTooltip);
            EXPECT_EQ(row.optionsForm == OptionsForm::Full, e.fullForm);
            EXPECT_EQ(row.optionsAsNewFirmware, e.newFirmware);
            EXPECT_EQ(row.singleGasOptions, e.singleGas);
            EXPECT_EQ(row.fixedIdAndLog, e.fixedIdAndLog);
            // Exact comparison of floating-point values works here because 0, 2, 60 and 1500 are
            // represented without rounding.
            EXPECT_EQ(row.firstSensorHigh, e.firstHigh);
            EXPECT_EQ(row.fifthSensorHighRF, e.fifthHighRF);
            EXPECT_EQ(row.minimumFirmware, e.minimumFirmware);
            EXPECT_EQ(Replies(row), ExpectedReplies(c, family));
        }
    }
}

TEST(ClassTable, DownloadStepsAreCommandsOfTheCatalogue)
{
    // Each step is asked as the catalogue builds it (per sensor or not) and, except the
    // clock, keeps its copy in a buffer a document stores.
    for (const CClassRow& row : ClassRows()) {
        for (const CGeneralReply& r : row.generalReplies) {
            const CCommand* c = FindCommand(r.code);
            // Must be an ASSERT, as the pointer is dereferenced next; a code missing from the
            // catalogue therefore ends the test at that step.
            ASSERT_NE(c, nullptr) << r.code;
            EXPECT_EQ(c->perSensor, r.step == ReplyStep::PerSensor) << c->name;
            EXPECT_EQ(c->target == BufferId::Unknown, r.step == ReplyStep::SetClock) << c->name;
        }
    }
}

TEST(ClassTable, OptionWritesInTheOrderTheyAreSent)
{
    // Copies the writes into a vector, whose == compares length and order as well as content.
    const auto writes = [](char c) {
        std::vector<OptionWrite> w;
        for (OptionWrite x : ClassRow(c, kQuintar).optionWrites) w.push_back(x);
        return w;
    };
    using W = OptionWrite;
    EXPECT_EQ(writes('U'), (std::vector<W>{W::DisplayOptions, W::GeneralOptions, W::Backlight}));
    EXPECT_EQ(writes('4'), (std::vector<W>{W::DisplayOptions, W::CalibrationDue, W::GeneralOptions}));
    for (char c : {'3', 'D', '\0'}) EXPECT_TRUE(writes(c).empty()) << c;
    // Asks with another family than the lambda uses, so the answer for '4' is seen not to hang on
    // kQuintar.
    EXPECT_TRUE(SendsOptionWrite(ClassRow('4', kBelmora), W::CalibrationDue));
    EXPECT_FALSE(SendsOptionWrite(ClassRow('U', kQuintar), W::CalibrationDue));
}

TEST(ClassTable, GasRangesOfTheSingleGasClasses)
{
    // Joins the gas names in table order. The order counts, because the checks further down pick
    // ranges by index.
    const auto gases = [](const CClassRow& row) {
        std::string s;
        for (const CGasRange& g : row.gasRanges) s += (s.empty() ? "" : " ") + std::string(g.gas);
        return s;
    };
    for (int family : kFamilies) {
        EXPECT_EQ(gases(ClassRow('3', family)), "O2 H2S CO");
        EXPECT_EQ(gases(ClassRow('4', family)), "O2 H2S CO CO+ NH3 HCN O2+ CLO2 O3 PH3 SO2 NO2 CL2");
        for (char c : {'D', 'U', '\0'}) EXPECT_EQ(gases(ClassRow(c, family)), "") << c;
        EXPECT_EQ(ClassRow('3', family).otherGasTooltip, nullptr);
        // Stops before the two dereferences below if class '4' has no tooltip.
        ASSERT_NE(ClassRow('4', family).otherGasTooltip, nullptr);
        EXPECT_EQ(ClassRow('4', family).otherGasTooltip->low, 1);
        EXPECT_EQ(ClassRow('4', family).otherGasTooltip->high, 1999);
    }
    // The same gas differs between the classes; only oxygen's tooltip has a decimal.
    const CGasRange& co3 = ClassRow('3', kArvex).gasRanges[2];
    // Index 2 is CO in both name lists checked above, so the two ranges are for the same gas.
    const CGasRange& co4 = ClassRow('4', kBelmora).gasRanges[2];
    EXPECT_EQ(std::vector<double>({co3.low, co3.high, co4.low, co4.high}), std::vector<double>({25, 450, 20, 1450}));
    // Index 0 is O2 and index 6 is O2+, which must not be given oxygen's decimal because its name
    // starts alike.
    EXPECT_EQ(ClassRow('4', kBelmora).gasRanges[0].decimals, 1);
    EXPECT_EQ(ClassRow('4', kBelmora).gasRanges[6].decimals, 0); // O2+
}

TEST(ClassTable, KnownClassesAreTheRowsOfTheTable)
{
    for (char c : {'3', '4', 'D', 'U'}) EXPECT_TRUE(IsKnownClass(c)) << c;
    // Lower-case 'u' and 'd' are refused, so the lookup is case-sensitive. The character is
    // printed as a number because '\0' has no visible form.
    for (char c : {'\0', 'f', 'u', 'd', '5'}) EXPECT_FALSE(IsKnownClass(c)) << int(c);
    // Each class and family has exactly one row, and every class a row for any family.
    for (const CClassRow& a : ClassRows()) {
        // The inner loop also meets the row itself, so 1 means unique and 2 would mean a
        // duplicate.
        int same = 0;
        for (const CClassRow& b : ClassRows()) same += a.instrumentClass == b.instrumentClass && a.family == b.family;
        EXPECT_EQ(same, 1) << a.instrumentClass << a.family;
        // Looks for a row stored under kAnyFamily itself, which each class must have to answer for
        // a family without a row of its own.
        EXPECT_EQ(ClassRow(a.instrumentClass, kAnyFamily).family, kAnyFamily);
    }
}

} // namespace
} // namespace vidi
