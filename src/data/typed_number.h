// A number typed as text for a sensor value (alarm set points, response factors): checked
// against a range and rounded down to a resolution code. The ranges themselves are the
// settings rules' (src/settings/).
#pragma once

#include "data/format.h"
#include "data/sensor_data.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vidi {

struct CNumberCheck {
    bool accepted = true;
    std::string text;    // the value as kept, when accepted
    std::string message; // the warning when refused
};

// Whether `text` may stand while typing: decimal digits and at most one '.'.
inline bool AcceptsNumberTyping(std::string_view text)
{
    int dots = 0;
    for (char c : text) {
        if (c == '.') {
            if (++dots > 1) return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// "Enter a value between ..." for a range, two decimals for resolution codes 5 and up.
inline std::string NumberRangeMessage(double minimum, double maximum, int resolution)
{
    return Format(resolution >= 5 ? "Enter a value between %0#.2f and %0#.2f" : "Enter a value between %0.f and %0.f",
                  minimum, maximum);
}

// Checks a typed number against the range and rounds it down to the resolution (an empty
// text is accepted as it is).
inline CNumberCheck CheckNumber(const std::string& text, double minimum, double maximum, int resolution)
{
    if (text.empty()) return {true, text, {}};
    if (!AcceptsNumberTyping(text)) return {false, {}, NumberRangeMessage(minimum, maximum, resolution)};
    const double x = std::strtod(text.c_str(), nullptr);
    if (x < minimum || x > maximum) return {false, {}, NumberRangeMessage(minimum, maximum, resolution)};
    // A small tolerance keeps 12.5 from becoming 12.45 through binary rounding.
    const double raw = std::floor(x * InverseResolutionFactor(resolution) + 1e-9);
    return {true, FormatResolution(raw * ResolutionFactor(resolution), resolution), {}};
}

} // namespace vidi
