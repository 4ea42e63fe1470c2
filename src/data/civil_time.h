// Calendar days, ISO-8601 texts and the parsing of dates typed on the command line. A
// calendar date is a day number (days since 1970-01-01 of the local calendar date), so the
// fleet register's two engines and the reports compare and add dates as integers.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vidi {

// Day number of a civil date (1970-01-01 is 0).
int64_t DayNumber(int year, int month, int day);
// Civil date of a day number.
void CivilDate(int64_t dayNumber, int& year, int& month, int& day);
// Day number of the local calendar date of `t`.
int64_t LocalDay(std::time_t t);

// "YYYY-MM-DD" of a day number.
std::string IsoDate(int64_t dayNumber);
// "YYYY-MM-DDThh:mm:ss+hh:mm": the local time of `t` with its offset from UTC.
std::string IsoTime(std::time_t t);

// Parses "YYYY-MM-DD", "YYYY-MM-DDThh:mm[:ss]" or "YYYY-MM-DD hh:mm[:ss]" (local time), each
// optionally followed by "Z" or an offset "+hh:mm" / "-hh:mm". Nothing when the text is not
// such a time.
std::optional<std::time_t> ParseIsoTime(const std::string& text);

// A time typed as a bound of a period: ParseIsoTime, except that with `endOfDay` a bare date
// ("2026-03-01") means the end of that day (the following local midnight).
std::optional<std::time_t> ParseTimeBound(const std::string& text, bool endOfDay);

} // namespace vidi
