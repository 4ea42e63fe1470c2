// Exposure limit tables: per gas the 8-hour TWA, the 15-minute STEL and the ceiling of one
// body, with the document they come from and the date they took effect. The tables the
// program ships are data files (resources/limits/) built into it; a user's own table in
// the same format is read from a path.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vidi::exposure {

struct CLimitRow {
    std::string gas;  // as written in the table
    std::string key;  // GasKey(gas)
    std::optional<double> twa, stel, ceiling;
    std::string unit, body, source, section;
    std::optional<int64_t> effectiveDay; // days since 1970-01-01; nothing when not known
    int line = 0;                        // line of the table file
};

struct CLimitTable {
    std::string name; // "osha", "niosh", "eu", or the path of a user's table
    std::vector<CLimitRow> rows;
};

// What reading a table gave: the table, or an error naming the file, the line and the
// column ("limits.csv line 7: column 'twa': '5,0' is not a number").
struct CLimitTableResult {
    std::optional<CLimitTable> table;
    std::string error;
};

// Reads a table from text; `name` names it in errors and results.
CLimitTableResult ParseLimitTable(std::string_view text, const std::string& name);
// "osha", "niosh", "eu" (case-insensitive): the shipped table; otherwise the file at
// `nameOrPath` (at most 1 MiB, a regular file).
CLimitTableResult LoadLimitTable(const std::string& nameOrPath);
// The names of the shipped tables, in order.
std::vector<std::string> BuiltInTableNames();

// The gas a sensor's name stands for, for matching: upper case, without blanks, cut at the
// first character that is neither a letter nor a digit ("CO+" and "co" give "CO", "O2-H"
// gives "O2", "Cl2" gives "CL2").
std::string GasKey(std::string_view gasName);
// Whether a sensor name stands for oxygen.
bool IsOxygen(std::string_view gasName);

// The row of `table` for `gasName` that applies on `day` (days since 1970-01-01): of the
// rows for the gas, the one with the newest effective date not after `day` (a row without
// a date applies always). Nothing when no row applies; `later` then tells whether a row
// exists that takes effect after `day`.
const CLimitRow* FindLimit(const CLimitTable& table, std::string_view gasName, int64_t day, const CLimitRow** later = nullptr);

// Days since 1970-01-01 of the local calendar date of `t`.
int64_t LocalDayOf(std::time_t t);
// "YYYY-MM-DD" of a day number.
std::string DayText(int64_t day);

} // namespace vidi::exposure
