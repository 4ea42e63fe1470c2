/*
 * Describes in constant tables how instrument classes and families differ: the replies to
 * download, the options to write and the features of pages and charts. Each row is keyed by class
 * character and family, and ClassRow picks the exact pair or else the class's row for any family.
 * Classes without rows of their own share those under '\0', so a lookup always yields a row. The
 * tables have static storage, so returned references and spans stay valid while the program runs.
 */
#include "data/class_table.h"

#include "data/general_data.h"
#include "data/sentrova.h"

#include <iterator>

namespace vidi {
namespace {

using S = ReplyStep;
using W = OptionWrite;

// The general information download of each class. Every class starts with battery and
// datalog options and reads per sensor its basics, alarms and calibration dates.
constexpr CGeneralReply kCommonReplies[] = {
    {0x0107, S::Once, "battery information"},
    {0x4001, S::Once, "datalog options"},
    {0x0304, S::PerSensor, "basics"},
    {0x0201, S::PerSensor, "alarm settings"},
    {0x030A, S::PerSensor, "calibration dates"},
};
// Holds the five common requests too, but in an order of its own and mixed with others.
constexpr CGeneralReply kRepliesU[] = {
    {0x0107, S::Once, "battery information"},
    {0x0113, S::Once, "backlight time"},
    {0x0105, S::Once, "general options"},
    {0x4001, S::Once, "datalog options"},
    {0x0304, S::PerSensor, "basics"},
    {0x0201, S::PerSensor, "alarm settings"},
    {0x0203, S::Once, "display options"},
    {0x030B, S::PerSensor, "dates"},
    {0x0310, S::PerSensor, "part and serial number"},
    {0x030C, S::PerSensor, "service time"},
    {0x030D, S::PerSensor, "span times"},
    {0x030A, S::PerSensor, "calibration dates"},
};
// The common five, then two more. The list is written out in full because a row names a single
// list, so a change to the common replies has to be repeated here.
constexpr CGeneralReply kReplies3[] = {
    {0x0107, S::Once, "battery information"},
    {0x4001, S::Once, "datalog options"},
    {0x0304, S::PerSensor, "basics"},
    {0x0201, S::PerSensor, "alarm settings"},
    {0x030A, S::PerSensor, "calibration dates"},
    {0x0208, S::Once, "alarm time"},
    {0x0104, S::Once, "instrument life"},
};
// The common five, then five more. The S::SetClock step has a null label, so code that shows
// labels has to allow for that.
constexpr CGeneralReply kReplies4[] = {
    {0x0107, S::Once, "battery information"},
    {0x4001, S::Once, "datalog options"},
    {0x0304, S::PerSensor, "basics"},
    {0x0201, S::PerSensor, "alarm settings"},
    {0x030A, S::PerSensor, "calibration dates"},
    {0x0203, S::Once, "display options"},
    {0x0208, S::Once, "alarm time"},
    {0x010A, S::SetClock, nullptr},
    {0x0416, S::Once, "calibration due"},
    {0x0105, S::Once, "general options"},
};
constexpr CGeneralReply kRepliesDuvane[] = {
    {0x0107, S::Once, "battery information"},
    {0x4001, S::Once, "datalog options"},
    {0x0304, S::PerSensor, "basics"},
    {0x0201, S::PerSensor, "alarm settings"},
    {0x030A, S::PerSensor, "calibration dates"},
    {0x011C, S::Once, "response factor header"},
};

constexpr CGasRange kGasRanges3[] = {
    {"O2", 5, 24.5, 1},
    {"H2S", 5, 75, 0},
    {"CO", 25, 450, 0},
};
constexpr CGasRange kGasRanges4[] = {
    {"O2", 5, 24.5, 1},    {"H2S", 5, 175, 0},     {"CO", 20, 1450, 0},  {"CO+", 20, 1450, 0},
    {"NH3", 15, 75, 0},    {"HCN", 4.5, 20, 0},    {"O2+", 5, 24.5, 0},  {"CLO2", 0.1, 0.75, 0},
    {"O3", 0.1, 0.75, 0},  {"PH3", 0.3, 3.75, 0},  {"SO2", 2, 17.5, 0},  {"NO2", 2, 17.5, 0},
    {"CL2", 0.5, 17.5, 0},
};
// k4 holds a pointer to this entry, so it has to stay at namespace scope. Its gas name is empty
// because it stands for the gases not listed above.
constexpr CGasRange kOtherGasTooltip4{"", 1, 1999, 0};

constexpr OptionWrite kWritesU[] = {W::DisplayOptions, W::GeneralOptions, W::Backlight};
constexpr OptionWrite kWrites4[] = {W::DisplayOptions, W::CalibrationDue, W::GeneralOptions};

// Designated initializers must follow the order in which CClassRow declares its members, and a
// member left out takes the default given there. Changing such a default therefore changes each
// row that doesn't set the member.
constexpr CClassRow k3{
    .instrumentClass = '3',
    .sensorSlots = 1,
    .periodicLog = false,
    .layout = PageLayout::Compact,
    .optionFlags = false,
    .alarmHours = true,
    .instrumentLifeHeader = true,
    .shortChartLayout = true,
    .fixedAlarmFlags = true,
    .gasRanges = kGasRanges3,
    .fixedIdAndLog = true,
    .generalReplies = kReplies3,
};
// Unlike k3, this row doesn't set periodicLog or optionFlags, so both keep the defaults of
// CClassRow.
constexpr CClassRow k4{
    .instrumentClass = '4',
    .sensorSlots = 1,
    .layout = PageLayout::Compact,
    .alarmHours = true,
    .oxygenByGasName = true,
    .shortChartLayout = true,
    .serialOnSensorChart = true,
    .outputRow = true,
    .outputSwitches = true,
    .fixedAlarmFlags = true,
    .gasRanges = kGasRanges4,
    .otherGasTooltip = &kOtherGasTooltip4,
    .optionsForm = OptionsForm::Full,
    .optionsAsNewFirmware = true,
    .singleGasOptions = true,
    .optionWrites = kWrites4,
    .generalReplies = kReplies4,
};
// Serves class 'D' for families without a row of their own. The kBelmora row in kRows repeats
// these values and adds only the family and firstSensorHigh, so a change meant for both has to be
// made twice.
constexpr CClassRow kD{
    .instrumentClass = 'D',
    .sensorSlots = 4,
    .layout = PageLayout::Compact,
    .optionFlags = false,
    .shortChartLayout = true,
    .chartShowsId = true,
    .fixedAlarmFlags = true,
    .alarmTypeTooltip = false,
    .generalReplies = kCommonReplies,
};
constexpr CClassRow kU{
    .instrumentClass = 'U',
    .fifthSensor = true,
    .pressureChart = true,
    .sensorDetails = true,
    .serialOnSensorChart = true,
    .optionsForm = OptionsForm::Full,
    .optionWrites = kWritesU,
    .generalReplies = kRepliesU,
    .minimumFirmware = 2.0f,
};
// A class the program does not know (a record never identified, a file of another program).
constexpr CClassRow kOther{
    .instrumentClass = '\0',
    .generalReplies = kCommonReplies,
};

// The Duvane family holds response factors; outside class 'D' that changes only the alarm
// page and the Charts layout.
constexpr CClassRow WithResponseFactors(CClassRow row)
{
    // The row is taken by value, so the base row stays as it was. From k4 this gives a kDuvane row
    // with shortChartLayout and outputRow turned off, while its gas ranges, option writes and
    // replies are kept.
    row.family = kDuvane;
    row.responseFactors = true;
    row.shortChartLayout = false;
    row.outputRow = false;
    return row;
}

// Each class, '\0' included, needs a row for any family, because ClassRow dereferences that one
// without a test. Class 'D' has a written-out kDuvane row instead of a derived one, since it also
// changes the sensor slots, the limits and the reply list. The order of rows doesn't affect lookup
// as long as no pair of class and family occurs twice.
constexpr CClassRow kRows[] = {
    k3,
    WithResponseFactors(k3),
    k4,
    WithResponseFactors(k4),
    kD,
    {
        .instrumentClass = 'D',
        .family = kBelmora,
        .sensorSlots = 4,
        .layout = PageLayout::Compact,
        .optionFlags = false,
        .shortChartLayout = true,
        .chartShowsId = true,
        .fixedAlarmFlags = true,
        .alarmTypeTooltip = false,
        .firstSensorHigh = 60,
        .generalReplies = kCommonReplies,
    },
    {
        .instrumentClass = 'D',
        .family = kDuvane,
        .sensorSlots = 5,
        .fifthSensor = true,
        .responseFactors = true,
        .layout = PageLayout::Compact,
        .optionFlags = false,
        .chartShowsId = true,
        .fixedAlarmFlags = true,
        .alarmTypeTooltip = false,
        .firstSensorHigh = 60,
        .fifthSensorHighRF = 1500,
        .generalReplies = kRepliesDuvane,
    },
    kU,
    WithResponseFactors(kU),
    kOther,
    WithResponseFactors(kOther),
};

} // namespace

bool IsKnownClass(char instrumentClass)
{
    // Tested first because the fallback rows carry '\0' and the loop would otherwise report it as
    // known.
    if (instrumentClass == '\0') return false;
    for (const CClassRow& row : kRows)
        if (row.instrumentClass == instrumentClass) return true;
    return false;
}

const CClassRow& ClassRow(char instrumentClass, int family)
{
    // An unknown class keeps its family: 'X' with kDuvane becomes '\0' with kDuvane and gets the
    // response factor variant of kOther.
    const char key = IsKnownClass(instrumentClass) ? instrumentClass : '\0';
    const CClassRow* any = nullptr;
    for (const CClassRow& row : kRows) {
        if (row.instrumentClass != key) continue;
        // An exact family wins at once, wherever it stands; the row for any family is only
        // remembered. Class '4' with kBelmora has no exact row and so ends at k4.
        if (row.family == family) return row;
        if (row.family == kAnyFamily) any = &row;
    }
    return *any; // every class has a row for any family
}

const CClassRow& ClassRow(const CSentrova& record) { return ClassRow(record.instrumentClass, record.general.family); }

const CClassRow& UnknownClassRow() { return ClassRow('\0', kAnyFamily); }

// Includes the '\0' rows and several rows per class, so a caller listing classes has to skip the
// former and merge the latter.
std::span<const CClassRow> ClassRows() { return kRows; }

bool SendsOptionWrite(const CClassRow& row, OptionWrite write)
{
    // A row with an empty list sends nothing, so the answer is then false for any write.
    for (OptionWrite w : row.optionWrites)
        if (w == write) return true;
    return false;
}

} // namespace vidi
