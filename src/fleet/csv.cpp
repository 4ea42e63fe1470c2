#include "fleet/csv.h"

#include <charconv>

namespace vidi::fleet {

std::string CsvField(const std::string& value, char delimiter)
{
    bool quote = !value.empty() && (value.front() == ' ' || value.back() == ' ');
    for (char c : value)
        if (c == delimiter || c == '"' || c == '\n' || c == '\r') quote = true;
    if (!quote) return value;
    std::string out = "\"";
    for (char c : value) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string CsvLine(const std::vector<std::string>& fields, char delimiter)
{
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i) line += delimiter;
        line += CsvField(fields[i], delimiter);
    }
    line += '\n';
    return line;
}

std::string CsvNumber(std::optional<double> value)
{
    if (!value) return {};
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, *value);
    return std::string(text, r.ptr);
}

} // namespace vidi::fleet
