/*
 * Turns values into delimited text lines: CsvLine joins fields that CsvField has quoted where
 * needed, and the char overloads pass a one-character string on to the string versions.
 */
#include "fleet/csv.h"

#include "data/spreadsheet_text.h"

#include <charconv>

namespace vidi::fleet {

std::string CsvField(const std::string& value, char delimiter) { return CsvField(value, std::string(1, delimiter)); }

std::string CsvLine(const std::vector<std::string>& fields, char delimiter) { return CsvLine(fields, std::string(1, delimiter)); }

std::string CsvField(const std::string& raw, const std::string& delimiter)
{
    // Done first, so that the quoting below is decided on the text that is really written.
    const std::string value = SpreadsheetSafe(raw); // a field a spreadsheet would run stays text
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    if (value.find_first_of(delimiter) != std::string::npos) quote = true; // any of its characters: no field runs into it
    for (char c : value)
        if (c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return value;
    std::string out = "\"";
    for (char c : value) {
        // A quote inside is doubled: 5" pipe becomes "5"" pipe".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields, const std::string& delimiter)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += delimiter;
        line += CsvField(fields[i], delimiter);
    }
    line += '\n';
    return line;
}

// Writes the shortest text that reads back the same, with a point in any locale. No value gives an
// empty field, distinct from 0.
std::string CsvNumber(std::optional<double> value)
{
    if (!value) return {};
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, *value);
    return std::string(text, r.ptr);
}

} // namespace vidi::fleet
