/*
 * Works out what the Alarms page shows and lets one change for an instrument, from its class row,
 * a short table of family exceptions and the password level. AlarmBufferOf flattens the alarms
 * into one array, and AlarmValueRange reads the same layout back, so a set point's limit can
 * follow the fourth alarm as currently shown. The functions keep no state; each answer depends on
 * the arguments and constant tables.
 */
#include "settings/alarm_rules.h"

#include "data/class_table.h"
#include "data/format.h"
#include "data/instrument_text.h"
#include "data/string_table.h"

#include <cstdlib>

namespace vidi::settings {
namespace {

// Each format takes exactly two doubles, low then high.
constexpr const char* kWhole = "Enter a value between %0.f and %0.f";
constexpr const char* kOneDecimal = "Enter a value between %0.1f and %0.1f";
constexpr const char* kTwoDecimal = "Enter a value between %0#.2f and %0#.2f";

// The families whose alarms differ from their class's (class 'U' and the others alike).
struct CFamilyAlarms {
    int family;
    bool fourthTypeFree;    // the fourth alarm's type may change (fixed in other families)
    bool fourthLatchAnyone; // the fourth alarm's latch changes without the expert level
};
constexpr CFamilyAlarms kFamilyAlarms[] = {
    {kArvex, false, true},
    {kBelmora, true, false},
    {kDuvane, true, false},
};

CFamilyAlarms FamilyAlarms(int family)
{
    for (const CFamilyAlarms& f : kFamilyAlarms)
        if (f.family == family) return f;
    // Unlisted families get no exceptions: the fourth alarm's type is fixed and its latch needs
    // the expert level.
    return {family, false, false};
}

double DefaultHigh(const CSentrova& rec, int slot, const CAlarmBuffer& buffer, bool withRF)
{
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const CClassRow& row = ClassRow(rec);
    if (withRF && row.fifthSensorHighRF > 0 && slot == 4) return row.fifthSensorHighRF;
    // A class with its own cap for the first sensor gives the other slots their full scale and
    // never consults the fourth alarm.
    if (row.firstSensorHigh > 0) return slot == 0 ? row.firstSensorHigh : s.fullScale;
    // The buffer holds four alarms per sensor, so the fourth alarm of slot 2 is at 4 * 2 + 3 = 11.
    // A value of zero or less sets no cap, and the sensor's full scale applies.
    const double fourth = buffer[static_cast<size_t>(4 * slot + 3)].value;
    return fourth > 0 ? fourth : s.fullScale;
}

} // namespace

CAlarmBuffer AlarmBufferOf(const CSentrova& rec)
{
    // Slots without data keep default alarms instead of closing the gap, so 4k + j stays valid for
    // each slot. The class may have at most 5 slots, or the 20 entries would be overrun.
    CAlarmBuffer buffer{};
    const int n = ClassRow(rec).sensorSlots;
    for (int k = 0; k < n; ++k) {
        const CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        if (!s.hasData) continue;
        for (int j = 0; j < 4; ++j) buffer[static_cast<size_t>(4 * k + j)] = s.alarms[static_cast<size_t>(j)];
    }
    return buffer;
}

bool HasResponseFactors(const CSentrova& rec) { return ClassRow(rec).responseFactors; }
bool HasOutputSwitches(const CSentrova& rec) { return ClassRow(rec).outputRow; }
bool MayChangeOutputs(const CSentrova& rec, bool expert) { return HasOutputSwitches(rec) && expert; }

bool IsOxygen(const CSensorData& s) { return EqualsNoCase(s.gasName, "O2"); }
bool AlarmTypeAllowed(int code, bool oxygen) { return code >= 0 && code <= 6 && !(oxygen && (code == 3 || code == 4)); }
// Oxygen's list leaves out codes 3 and 4, so codes 0, 1, 2, 5, 6 become indexes 0 to 4. TypeCodeOf
// reverses this: index 3 gives code 5 again.
int TypeIndexOf(int code, bool oxygen) { return oxygen && code >= 3 ? code - 2 : code; }
int TypeCodeOf(int index, bool oxygen) { return oxygen && index > 2 ? index + 2 : index; }

CAlarmRange AlarmValueRange(const CSentrova& rec, int slot, const CAlarmBuffer& buffer, bool withRF)
{
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const CClassRow& row = ClassRow(rec);
    const double high = DefaultHigh(rec, slot, buffer, withRF);
    const char* twoDecimal = s.resolution >= 5 ? kTwoDecimal : kWhole;
    // A range for the sensor's own gas wins over the general entry; the response factor page skips
    // both.
    if (!withRF && !row.gasRanges.empty()) {
        for (const CGasRange& g : row.gasRanges)
            if (EqualsNoCase(s.gasName, g.gas)) return {g.low, g.high, Format(g.decimals == 1 ? kOneDecimal : kWhole, g.low, g.high)};
        // Only the words come from this entry; the limits returned are still 0 and `high`.
        if (const CGasRange* other = row.otherGasTooltip) return {0, high, Format(kWhole, other->low, other->high)};
    }
    return {0, high, Format(twoDecimal, 0.0, high)};
}

CAlarmAccess AlarmAccess(const CSentrova& rec, int slot, int alarm, bool expert)
{
    const CFamilyAlarms family = FamilyAlarms(rec.general.family);
    // Fixed flags block type, enable and latch even at the expert level, but leave the set point
    // changeable.
    const bool fixed = ClassRow(rec).fixedAlarmFlags;
    CAlarmAccess a;
    a.fixedFourthType = alarm == 3 && !family.fourthTypeFree;
    a.type = expert && !a.fixedFourthType && !fixed;
    a.enable = expert && !fixed;
    const bool latchAtExpert = alarm == 3 && !family.fourthLatchAnyone;
    // The first three alarms' latches need no expert level, unlike their type and enable.
    a.latch = (latchAtExpert ? expert : true) && !fixed;
    // The page with output switches leaves the third and fourth set points of an oxygen
    // sensor empty.
    if (HasOutputSwitches(rec) && slot == 0 && alarm >= 2 && IsOxygen(rec.sensors[0])) {
        a.valueShown = false;
        a.value = false;
    }
    return a;
}

CAlarmData AlarmAsShown(const CAlarmData& alarm, bool oxygen, bool valueShown)
{
    CAlarmData a = alarm;
    if (!valueShown) a.valueText.clear();
    // Read back from the text after it may have been cleared, so the number matches what is shown,
    // at float precision, and an empty text gives 0.
    a.value = static_cast<double>(std::strtof(a.valueText.c_str(), nullptr));
    // For oxygen the round trip keeps codes 5 and 6 but turns 3 into 1 and 4 into 2, so the result
    // is a type its list offers.
    a.typeCode = TypeCodeOf(TypeIndexOf(alarm.typeCode, oxygen), oxygen);
    // Codes outside 0 to 6 have no string to load and get an empty name, as does a string that is
    // not found.
    const char* name = a.typeCode >= 0 && a.typeCode <= 6 ? LoadString(ids::kAlarmTypeNone + a.typeCode) : nullptr;
    a.typeName = name ? name : "";
    return a;
}

} // namespace vidi::settings
