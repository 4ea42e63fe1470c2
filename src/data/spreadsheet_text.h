// Text bound for a spreadsheet. A spreadsheet that opens a CSV or tab-separated file runs a
// field beginning with '=', '+', '-' or '@' as a formula (and treats a leading TAB or
// carriage return the same way after trimming), so a name such as "=1+2" typed into an
// instrument would run on the reader's computer. Such a field is written with a leading
// apostrophe, which a spreadsheet shows as text and a reader recognises. Plain numbers
// ("-2.5", "+3", "1e-3") and the dash placeholder of an empty value ("---") stay as they
// are: neither can hold a formula.
#pragma once

#include <string>
#include <string_view>

namespace vidi {

// True when `field` would be taken as a formula by a spreadsheet.
bool LooksLikeFormula(std::string_view field);
// `field`, with an apostrophe in front when it would be taken as a formula.
std::string SpreadsheetSafe(std::string_view field);

} // namespace vidi
