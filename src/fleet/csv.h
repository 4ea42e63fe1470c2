// Tidy CSV: one header row, one record per line ("\n"), a field quoted only when it holds
// the delimiter, a quote, a line break or leading/trailing blanks; quotes doubled inside.
// A field a spreadsheet would take as a formula gets a leading apostrophe first
// (data/spreadsheet_text.h).
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vidi::fleet {

// One field as CSV text with `delimiter`.
std::string CsvField(const std::string& value, char delimiter = ',');
// One line of fields, ended by "\n".
std::string CsvLine(const std::vector<std::string>& fields, char delimiter = ',');
// The same with a delimiter of one or more characters (the desktop's export setting).
std::string CsvField(const std::string& value, const std::string& delimiter);
std::string CsvLine(const std::vector<std::string>& fields, const std::string& delimiter);

// A number with '.' as decimal point and the fewest digits that read back to the same
// value (20.9, 500, -2.5); empty for nothing.
std::string CsvNumber(std::optional<double> value);

} // namespace vidi::fleet
