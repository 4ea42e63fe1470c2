/*
 * Decides whether a text field would start a formula in a spreadsheet and puts an apostrophe
 * before it if so. The first character settles most fields; only a leading plus or minus needs the
 * whole field checked, since numbers and dash placeholders also begin that way.
 */
#include "data/spreadsheet_text.h"

namespace vidi {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one decimal point, an optional exponent; nothing else.
bool IsPlainNumber(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Digits on either side of the point count, so "5." and ".5" pass while "-" and "+." do not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponent = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    // Anything left over disqualifies the field: "-2+3" stops at the second sign and is therefore
    // treated as a formula.
    return i == s.size();
}

bool IsDashes(std::string_view s) { return s.find_first_not_of('-') == std::string_view::npos; }

} // namespace

bool LooksLikeFormula(std::string_view field)
{
    if (field.empty()) return false;
    switch (field.front()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        return !IsPlainNumber(field) && !IsDashes(field);
    default:
        return false;
    }
}

std::string SpreadsheetSafe(std::string_view field)
{
    if (!LooksLikeFormula(field)) return std::string(field);
    std::string out;
    out.reserve(field.size() + 1);
    out += '\'';
    out += field;
    return out;
}

} // namespace vidi
