/*
 * Turns exposure results into text, with an empty string standing for a missing value. CsvRow
 * brings the pieces together: it draws on Decimal, BasisName and OverText and follows the column
 * order of CsvColumns. The method and STEL period sentences are built separately, for headers and
 * notes.
 */
#include "exposure/exposure_text.h"

#include <charconv>
#include <cmath>

namespace vidi::exposure {

std::string Decimal(double value)
{
    if (!std::isfinite(value)) return {};
    if (value == 0) value = 0; // no "-0.0000"
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
    // A number too long for the buffer, such as 1e100, gives an empty string, as NaN and infinity
    // do.
    if (ec != std::errc()) return {};
    std::string out(text, end);
    // The zero test above misses small negatives: -0.00001 is not zero but rounds to "-0.0000" and
    // is caught here.
    if (out == "-0.0000") out = "0.0000";
    return out;
}

std::string Decimal(const std::optional<double>& value) { return value ? Decimal(*value) : std::string(); }

std::string PercentText(const std::optional<double>& percent)
{
    if (!percent || !std::isfinite(*percent)) return {};
    char text[32];
    // Rounding can hide on which side of a limit a value lies: 99.6 and 100.4 both print as
    // "100%".
    std::snprintf(text, sizeof text, "%.0f%%", *percent);
    return text;
}

const char* BasisName(Basis basis)
{
    switch (basis) {
    case Basis::Average: return "average";
    case Basis::Peak: return "peak";
    case Basis::Mixed: return "average+peak";
    case Basis::None: break;
    }
    return "";
}

std::string OverText(unsigned over)
{
    std::string text;
    // The order of this list sets the order of the words: over = 6 has bits 2 and 4 set and gives
    // "stel+ceiling".
    for (auto [flag, word] : {std::pair{kOverTwa, "twa"}, std::pair{kOverStel, "stel"}, std::pair{kOverCeiling, "ceiling"}})
        if (over & flag) text += (text.empty() ? "" : "+") + std::string(word);
    return text;
}

const char* MethodName(TwaMethod method) { return method == TwaMethod::Sampled ? "sampled" : "8h"; }

std::optional<TwaMethod> ParseMethod(const std::string& word)
{
    if (word == "8h") return TwaMethod::EightHour;
    if (word == "sampled") return TwaMethod::Sampled;
    return std::nullopt;
}

std::string MethodText(TwaMethod method, bool briefScala)
{
    std::string text = method == TwaMethod::Sampled
                           ? "TWA over the sampled time (sum of value x interval / sampled minutes)"
                           : "TWA 8 h (sum of value x interval / 480 min; unsampled time counts as zero)";
    text += "; STEL: largest 15-min average";
    if (briefScala) text += "; TWA limit reduced by Brief & Scala for shifts over 8 h";
    return text;
}

std::string StelPeriodText(const CSensorExposure& s)
{
    // With no periods both warnings are left out, whatever their flags say.
    if (s.stelPeriods == 0) return {};
    std::string text = std::to_string(s.stelPeriods) + (s.stelPeriods == 1 ? " period" : " periods") + " of 15 min above the STEL";
    if (s.moreThanFourPeriods) text += "; more than 4 in the shift";
    if (s.periodsCloserThan60) text += "; two less than 60 min apart";
    return text;
}

const std::vector<std::string>& CsvColumns()
{
    static const std::vector<std::string> columns = {"serial", "shift_start", "shift_end", "sensor", "gas", "units",
                                                     "basis", "sampled_minutes", "twa_8h", "stel_15min", "peak",
                                                     "twa_limit", "stel_limit", "ceiling", "limits", "over"};
    return columns;
}

std::vector<std::string> CsvRow(const std::string& serial, const CShiftExposure& shift, const CSensorExposure& s, TimeText isoTime)
{
    // The 16 fields match CsvColumns by position, so a new column has to be added in both places.
    // They are returned unquoted, including any commas in the limit source.
    return {serial,
            isoTime(shift.start),
            isoTime(shift.end),
            std::to_string(s.sensorNumber),
            s.gas,
            s.units,
            BasisName(s.basis),
            Decimal(s.sampledMinutes),
            Decimal(s.twa),
            Decimal(s.stel),
            Decimal(s.peak),
            Decimal(s.twaLimit),
            Decimal(s.stelLimit),
            Decimal(s.ceiling),
            s.limitSource,
            OverText(s.over)};
}

} // namespace vidi::exposure
