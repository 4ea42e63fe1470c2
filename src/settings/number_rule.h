// The rule of every settings number typed as text (alarm set points, response factors): a
// range, and a resolution code the value is rounded down to.
#pragma once

#include <string>
#include <string_view>

namespace vidi::settings {

struct CNumberCheck {
    bool accepted = true;
    std::string text;    // the value as kept, when accepted
    std::string message; // the warning when refused
};

// Whether `text` may stand while typing: decimal digits and at most one '.'.
bool AcceptsNumberTyping(std::string_view text);
// "Enter a value between ..." for a range, two decimals for resolution codes 5 and up.
std::string NumberRangeMessage(double minimum, double maximum, int resolution);
// Checks a typed number against the range and rounds it down to the resolution (an empty
// text is accepted as it is).
CNumberCheck CheckNumber(const std::string& text, double minimum, double maximum, int resolution);

} // namespace vidi::settings
