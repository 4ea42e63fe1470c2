#include "settings/alarm_rules.h"

#include "data/format.h"
#include "data/instrument_text.h"
#include "data/string_table.h"

#include <cstdlib>

namespace vidi::settings {
namespace {

constexpr const char* kWhole = "Enter a value between %0.f and %0.f";
constexpr const char* kTwoDecimal = "Enter a value between %0#.2f and %0#.2f";

// Gas-specific ranges of classes '3' and '4' (names compared without regard to case).
struct CGasRange {
    char instrumentClass;
    const char* gas;
    double low, high;
    const char* format;
};
constexpr CGasRange kGasRanges[] = {
    {'3', "O2", 5, 24.5, "Enter a value between %0.1f and %0.1f"},
    {'3', "H2S", 5, 75, kWhole},
    {'3', "CO", 25, 450, kWhole},
    {'4', "O2", 5, 24.5, "Enter a value between %0.1f and %0.1f"},
    {'4', "H2S", 5, 175, kWhole},
    {'4', "CO", 20, 1450, kWhole},
    {'4', "CO+", 20, 1450, kWhole},
    {'4', "NH3", 15, 75, kWhole},
    {'4', "HCN", 4.5, 20, kWhole},
    {'4', "O2+", 5, 24.5, kWhole},
    {'4', "CLO2", 0.1, 0.75, kWhole},
    {'4', "O3", 0.1, 0.75, kWhole},
    {'4', "PH3", 0.3, 3.75, kWhole},
    {'4', "SO2", 2, 17.5, kWhole},
    {'4', "NO2", 2, 17.5, kWhole},
    {'4', "CL2", 0.5, 17.5, kWhole},
};

double DefaultHigh(const CSentrova& rec, int slot, const CAlarmBuffer& buffer, bool withRF)
{
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const int family = rec.general.family;
    if (rec.instrumentClass == 'D') {
        if (withRF && family == kDuvane && slot == 4) return 1500;
        if (family == kBelmora || family == kDuvane) return slot == 0 ? 60 : s.fullScale;
    }
    const double fourth = buffer[static_cast<size_t>(4 * slot + 3)].value;
    return fourth > 0 ? fourth : s.fullScale;
}

// Classes whose alarm types, enables and latches are fixed in the instrument.
bool FixedAlarmClass(char c) { return c == '3' || c == '4' || c == 'D'; }

} // namespace

int AlarmSlotCount(const CSentrova& record)
{
    switch (record.instrumentClass) {
    case '3':
    case '4': return 1;
    case 'D': return record.general.family == kDuvane ? 5 : 4;
    default: return 5;
    }
}

CAlarmBuffer AlarmBufferOf(const CSentrova& rec)
{
    CAlarmBuffer buffer{};
    const int n = AlarmSlotCount(rec);
    for (int k = 0; k < n; ++k) {
        const CSensorData& s = rec.sensors[static_cast<size_t>(k)];
        if (!s.hasData) continue;
        for (int j = 0; j < 4; ++j) buffer[static_cast<size_t>(4 * k + j)] = s.alarms[static_cast<size_t>(j)];
    }
    return buffer;
}

bool HasResponseFactors(const CSentrova& rec) { return rec.general.family == kDuvane; }
bool HasOutputSwitches(const CSentrova& rec) { return rec.instrumentClass == '4' && !HasResponseFactors(rec); }
bool MayChangeOutputs(const CSentrova& rec, bool expert) { return HasOutputSwitches(rec) && expert; }

bool IsOxygen(const CSensorData& s) { return EqualsNoCase(s.gasName, "O2"); }
bool AlarmTypeAllowed(int code, bool oxygen) { return code >= 0 && code <= 6 && !(oxygen && (code == 3 || code == 4)); }
int TypeIndexOf(int code, bool oxygen) { return oxygen && code >= 3 ? code - 2 : code; }
int TypeCodeOf(int index, bool oxygen) { return oxygen && index > 2 ? index + 2 : index; }

CAlarmRange AlarmValueRange(const CSentrova& rec, int slot, const CAlarmBuffer& buffer, bool withRF)
{
    const CSensorData& s = rec.sensors[static_cast<size_t>(slot)];
    const double high = DefaultHigh(rec, slot, buffer, withRF);
    const char* twoDecimal = s.resolution >= 5 ? kTwoDecimal : kWhole;
    if (!withRF && (rec.instrumentClass == '3' || rec.instrumentClass == '4')) {
        for (const CGasRange& g : kGasRanges)
            if (g.instrumentClass == rec.instrumentClass && EqualsNoCase(s.gasName, g.gas))
                return {g.low, g.high, Format(g.format, g.low, g.high)};
        if (rec.instrumentClass == '4') return {0, high, Format(kWhole, 1.0, 1999.0)};
    }
    return {0, high, Format(twoDecimal, 0.0, high)};
}

CAlarmAccess AlarmAccess(const CSentrova& rec, int slot, int alarm, bool expert)
{
    const int family = rec.general.family;
    const bool fixedClass = FixedAlarmClass(rec.instrumentClass);
    CAlarmAccess a;
    a.fixedFourthType = alarm == 3 && family != kBelmora && family != kDuvane;
    a.type = expert && !a.fixedFourthType && !fixedClass;
    a.enable = expert && !fixedClass;
    const bool latchAtExpert = alarm == 3 && family != kArvex;
    a.latch = (latchAtExpert ? expert : true) && !fixedClass;
    // The class '4' page leaves the third and fourth set points of an oxygen sensor empty.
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
    a.value = static_cast<double>(std::strtof(a.valueText.c_str(), nullptr));
    a.typeCode = TypeCodeOf(TypeIndexOf(alarm.typeCode, oxygen), oxygen);
    const char* name = a.typeCode >= 0 && a.typeCode <= 6 ? LoadString(ids::kAlarmTypeNone + a.typeCode) : nullptr;
    a.typeName = name ? name : "";
    return a;
}

} // namespace vidi::settings
