/*
 * Converts between calendar parts, the day count of COleDateTime and the C library's local time.
 * Dates pass through a count of days from 1970, shifted by a fixed offset to the 1899-12-30 base,
 * with the time of day as the fraction. That arithmetic knows no time zone; zones and summer time
 * enter only through localtime_r and mktime. Texts are made by StrFTime, whether they start from
 * parts or from a time_t.
 */
#include "data/ole_date_time.h"

#include "data/clock.h"
#include "data/format.h"

#include <cmath>

namespace vidi {
namespace {

constexpr int64_t kOleEpochDaysFrom1970 = -25569; // 1899-12-30 relative to 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (after H. Hinnant's public algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Days since 1 March. For 1970-01-01 this is 306 in year 1969; with era 4 and yoe 369 the
    // function then returns 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    // Division rounds toward zero, so negative day counts are shifted first to land in the era
    // below.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

bool ToTm(const CDateParts& p, std::tm& tm)
{
    tm = {};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    tm.tm_isdst = -1;
    // Day 0 was a Thursday: (0 + 11) % 7 is 4. The remainder can be as low as -6 for earlier
    // dates, and adding 11 keeps the sum positive.
    tm.tm_wday = static_cast<int>(((DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) % 7) + 11) % 7);
    tm.tm_yday = static_cast<int>(DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
                                  DaysFromCivil(p.year, 1, 1));
    return true;
}

std::string StrFTime(const std::tm& tm, const char* fmt)
{
    const CCLocaleScope cLocale; // "AM"/"PM" and English month names in every locale
    char buf[256];
    // strftime returns 0 when the result does not fit the buffer, which gives an empty text.
    size_t n = std::strftime(buf, sizeof buf, fmt, &tm);
    return std::string(buf, n);
}

} // namespace

COleDateTime COleDateTime::FromParts(int year, int month, int day, int hour, int minute, int second)
{
    return FromParts(CDateParts{year, month, day, hour, minute, second});
}

COleDateTime COleDateTime::FromParts(const CDateParts& p)
{
    // Day 31 is accepted for every month; 31 April passes and comes out as 1 May.
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour < 0 ||
        p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59)
        return COleDateTime(0.0, invalid);
    // The offset is negative, so subtracting it adds 25569, the value of 1970-01-01.
    const int64_t days = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) -
                         kOleEpochDaysFrom1970;
    const double frac = (p.hour * 3600.0 + p.minute * 60.0 + p.second) / 86400.0;
    return COleDateTime(static_cast<double>(days) + frac, valid);
}

COleDateTime COleDateTime::FromTime(std::time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return COleDateTime(0.0, invalid);
    return FromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

COleDateTime COleDateTime::Current() { return FromTime(Now()); }

// The finite test matters to GetParts: NaN fails every comparison and would slip through its range
// check.
bool COleDateTime::IsValid() const { return m_status == valid && std::isfinite(m_value); }

bool COleDateTime::GetParts(CDateParts& parts) const
{
    // Years 100..9999 only, as the original date type allows.
    if (!IsValid() || m_value < -657434.0 || m_value >= 2958466.0) return false;
    // Round to the nearest second to undo binary fractions.
    const double totalSeconds = std::floor(m_value * 86400.0 + 0.5);
    int64_t secs = static_cast<int64_t>(totalSeconds);
    // Rounds down, so the rest of the day is never negative. The value -0.25 is -21600 seconds,
    // giving day -1 and 64800 seconds left: 1899-12-29 18:00.
    int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    int64_t rem = secs - days * 86400;
    CivilFromDays(days + kOleEpochDaysFrom1970, parts.year, parts.month, parts.day);
    parts.hour = static_cast<int>(rem / 3600);
    parts.minute = static_cast<int>((rem / 60) % 60);
    parts.second = static_cast<int>(rem % 60);
    return true;
}

std::time_t COleDateTime::ToTime() const
{
    CDateParts p;
    // -1 is also what mktime returns on failure, so callers have one value to test.
    if (!GetParts(p)) return -1;
    return MakeLocalTime(p.year, p.month, p.day, p.hour, p.minute, p.second);
}

std::string COleDateTime::Format(const char* fmt) const
{
    CDateParts p;
    if (!GetParts(p)) return {};
    std::tm tm;
    ToTm(p, tm);
    return StrFTime(tm, fmt);
}

std::string FormatTime(std::time_t t, const char* fmt)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    return StrFTime(tm, fmt);
}

std::string FormatTime(const std::tm& local, const char* fmt) { return StrFTime(local, fmt); }

std::time_t MakeLocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets the C library decide whether summer time applies on that date; mktime also carries days
    // past the month's end into the next month.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

} // namespace vidi
