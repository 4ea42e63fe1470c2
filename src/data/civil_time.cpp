/*
 * Converts between calendar dates, day numbers, time stamps and ISO texts. DayNumber and CivilDate
 * are inverses in pure integer arithmetic, and the rest builds on them: parsing uses the pair to
 * reject impossible dates, and period bounds use it to step to the next day. The C library's time
 * zone matters only where a text or a result is in local time.
 */
#include "data/civil_time.h"

#include "data/ole_date_time.h"

#include <cstdio>

namespace vidi {

// Days from civil and back: the proleptic Gregorian calendar in 400-year eras.
int64_t DayNumber(int year, int month, int day)
{
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end. For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 gives 0.
    const int64_t y = year - (month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down for negative years, which keeps yoe within
    // 0..399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilDate(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days passed so far in the era, so that dividing by 365 gives whole years.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Months count from March as 0, so 10 and 11 are January and February, which the next line
    // moves into the following year.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t LocalDay(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    return DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string IsoDate(int64_t dayNumber)
{
    int y, m, d;
    CivilDate(dayNumber, y, m, d);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

std::string IsoTime(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    // Seconds east of UTC. An offset of -12600 prints as "-03:30": the sign is taken separately
    // and the hours and minutes come from the absolute value.
    const int offset = static_cast<int>(tm.tm_gmtoff % 86400);
    const int a = offset < 0 ? -offset : offset;
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, offset < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
    return text;
}

namespace {

bool Digits(const std::string& s, size_t at, size_t n, int& out)
{
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

} // namespace

std::optional<std::time_t> ParseIsoTime(const std::string& s)
{
    int year, month, day, hour = 0, minute = 0, second = 0;
    // The length test comes before s[4] and s[7] are read, and Digits checks its own bounds.
    if (!Digits(s, 0, 4, year) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, month) || s[7] != '-' || !Digits(s, 8, 2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    size_t at = 10;
    if (at < s.size() && (s[at] == 'T' || s[at] == ' ')) {
        if (!Digits(s, at + 1, 2, hour) || at + 3 >= s.size() || s[at + 3] != ':' || !Digits(s, at + 4, 2, minute))
            return std::nullopt;
        at += 6;
        if (at < s.size() && s[at] == ':') {
            if (!Digits(s, at + 1, 2, second)) return std::nullopt;
            at += 3;
        }
        // Second 60 is let through for leap seconds.
        if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
    }
    // DayNumber carries surplus days into the next month: 2026-02-30 gets the number of
    // 2026-03-02, so converting back exposes the mismatch.
    int64_t days = DayNumber(year, month, day);
    int cy, cm, cd;
    CivilDate(days, cy, cm, cd);
    if (cy != year || cm != month || cd != day) return std::nullopt; // 30 February and the like
    if (at == s.size()) {
        const std::time_t t = MakeLocalTime(year, month, day, hour, minute, second);
        if (t == static_cast<std::time_t>(-1)) return std::nullopt;
        return t;
    }
    long offset = 0;
    if (s[at] == 'Z' && at + 1 == s.size()) {
        offset = 0;
    } else if ((s[at] == '+' || s[at] == '-') && at + 6 == s.size() && s[at + 3] == ':') {
        int oh, om;
        if (!Digits(s, at + 1, 2, oh) || !Digits(s, at + 4, 2, om) || oh > 23 || om > 59) return std::nullopt;
        offset = (oh * 3600L + om * 60L) * (s[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // The offset is subtracted because local time east of UTC is ahead: 12:00+02:00 is 10:00 UTC.
    return static_cast<std::time_t>(days * 86400 + hour * 3600L + minute * 60L + second - offset);
}

std::optional<std::time_t> ParseTimeBound(const std::string& text, bool endOfDay)
{
    std::optional<std::time_t> t = ParseIsoTime(text);
    // Ten characters can only be a bare date, as even a "Z" makes eleven; ParseIsoTime has already
    // checked the digits that std::stoi reads.
    if (t && endOfDay && text.size() == 10) {
        int y, m, d;
        // Adding one to the day number carries over month and year ends: 2026-12-31 gives
        // 2027-01-01.
        CivilDate(DayNumber(std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))) + 1, y, m, d);
        t = MakeLocalTime(y, m, d);
    }
    return t;
}

} // namespace vidi
