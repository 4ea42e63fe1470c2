/*
 * Turns the raw replies about one sensor into scaled numbers and display texts. A resolution code
 * picks the factor, its inverse and the print format. DecodeSensorBasics stores that code in the
 * slot, and DecodeAlarms, ScaledValue and FormatValue read it from there, so the basics have to be
 * decoded first for values to come out in the right scale. Dates that do not decode become "na".
 */
#include "data/sensor_data.h"

#include "data/byte_order.h"
#include "data/format.h"
#include "data/instrument_date.h"
#include "data/string_table.h"

#include <cctype>
#include <cmath>

namespace vidi {
namespace {

constexpr double kFactors[11] = {1000, 100, 10, 5, 1, 0.5, 0.1, 0.05, 0.01, 0.005, 0.001};
// Entry by entry the reciprocal of kFactors; a change to one table needs the matching change in
// the other, or typed values no longer turn back into their raw counts.
constexpr double kInverse[11] = {0.001, 0.01, 0.1, 0.2, 1, 2, 10, 20, 100, 200, 1000};
constexpr int kFallbackCode = 4;

int Code(int code) { return (code >= 0 && code <= 10) ? code : kFallbackCode; }

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string DateText(uint8_t hi, uint8_t lo)
{
    std::string text;
    if (!DecodeInstrumentDate(PackedDateArg(hi, lo), nullptr, &text)) text = "na";
    return text;
}

} // namespace

double ResolutionFactor(int code) { return kFactors[Code(code)]; }
double InverseResolutionFactor(int code) { return kInverse[Code(code)]; }
const char* ResolutionFormat(int code) { return Code(code) >= 5 ? "%0#.2f" : "%0.f"; }
std::string FormatResolution(double value, int code) { return Format(ResolutionFormat(code), value); }

int RawFromValue(double value, int code)
{
    const double raw = std::floor(value * InverseResolutionFactor(code));
    // Written as a negation because a comparison with NaN is false, so NaN also leaves here and
    // does not reach the cast, which is undefined for it.
    if (!(raw >= -2147483648.0)) return 0; // NaN and very negative
    if (raw > 2147483647.0) return 2147483647;
    return static_cast<int>(raw);
}

// The high byte carries two flags above a 14-bit count: 0xC1, 0x2C with code 4 gives 1 * 256 + 44
// = 300, enabled and latching.
void CAlarmData::Decode(uint8_t type, uint8_t high, uint8_t low, int resolution)
{
    typeCode = type;
    if (type <= 6) typeName = LoadString(ids::kAlarmTypeNone + type); // other codes keep the old name
    value = ((high & 0x3F) * 256 + low) * ResolutionFactor(resolution);
    valueText = FormatResolution(value, resolution);
    enable = high & 0x40;
    latch = high & 0x80;
    hasData = true;
}

std::string TimeByteText(uint8_t b)
{
    // The top two bits pick one of four units, whose string ids must be consecutive: 0x4C is 12 of
    // the unit at kTimeUnitDays + 1.
    const char* unit = LoadString(ids::kTimeUnitDays + (b >> 6));
    return Format("%d %s", b & 0x3F, unit ? unit : "");
}

void CSensorData::DecodeSensorBasics(const uint8_t* d)
{
    gasName.clear();
    for (int i = 1; i <= 4; ++i)
        if (d[i] < 0x80 && (std::isalnum(d[i]) || d[i] == '+')) gasName += static_cast<char>(d[i]);
    gasName = Upper(gasName);
    units.clear();
    for (int i = 5; i <= 8; ++i)
        if (d[i] < 0x80 && (std::isalnum(d[i]) || d[i] == '%')) units += static_cast<char>(d[i]);
    units = Upper(units);
    // Has to be set before the full scale below, which is scaled and formatted with it.
    resolution = d[9];
    fullScale = (d[10] * 256 + d[11]) * ResolutionFactor(resolution);
    fullScaleText = FormatResolution(fullScale, resolution);
    sensorCode = d[12];
    hasData = true;
}

void CSensorData::DecodeAlarms(const uint8_t* d)
{
    for (int i = 0; i < 4; ++i)
        alarms[static_cast<size_t>(i)].Decode(d[1 + 3 * i], d[2 + 3 * i], d[3 + 3 * i], resolution);
}

void CSensorData::DecodeSensorDates(const uint8_t* d)
{
    manufactureDateText = DateText(d[1], d[2]);
    installationDateText = DateText(d[3], d[4]);
}

void CSensorData::DecodeCalibrationDates(const uint8_t* d)
{
    // A first byte below 8 marks the four bytes as one 32-bit number that serves both dates, 0
    // giving "na"; otherwise they are two packed dates.
    if (d[1] < 8) {
        const uint32_t minutes = Be32(d + 1);
        std::string text = "na";
        if (minutes != 0 && !DecodeInstrumentDate(minutes, nullptr, &text)) text = "na";
        lastZeroDateText = text;
        lastCalibrationDateText = text;
    } else {
        lastZeroDateText = DateText(d[1], d[2]);
        lastCalibrationDateText = DateText(d[3], d[4]);
    }
}

void CSensorData::DecodePartAndSerial(const uint8_t* d)
{
    partNumberText = Format("%.6ld", static_cast<long>(Be24(d + 1)));
    serialNumberText = Format("%.6ld", static_cast<long>(Be24(d + 4)));
}

void CSensorData::DecodeServiceTime(const uint8_t* d) { serviceTimeText = TimeByteText(d[1]); }

void CSensorData::DecodeSpanTimes(const uint8_t* d)
{
    spanTime1Text = TimeByteText(d[1]);
    spanTime2Text = TimeByteText(d[2]);
}

float CSensorData::ScaledValue(int raw) const { return static_cast<float>(raw * Factor()); }

std::string CSensorData::FormatValue(int raw) const { return FormatResolution(raw * Factor(), resolution); }

} // namespace vidi
