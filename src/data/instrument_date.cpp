/*
 * Converts instrument dates to local time and back to the packed form, whose low 16 bits hold day,
 * month and years since 1995 from the top down.
 */
#include "data/instrument_date.h"

#include "data/clock.h"
#include "data/ole_date_time.h"

namespace vidi {

bool DecodeInstrumentDate(uint32_t value, std::time_t* time, std::string* text)
{
    std::time_t result;
    if (value & kPackedDateFlag) {
        // 0x7999 holds day 15, month 3 and offset 25: 15 March 2020. Offsets above 42, the year
        // 2037, are refused.
        const int yearOffset = static_cast<int>(value & 0x7F);
        const int month = static_cast<int>((value >> 7) & 0x0F);
        const int day = static_cast<int>((value >> 11) & 0x1F);
        if (yearOffset > 42 || month < 1 || month > 12 || day < 1 || day > 31) return false;
        // A day that does not exist in its month (31 April) rolls into the next month.
        result = MakeLocalTime(1995 + yearOffset, month, day);
    } else {
        // Rebuilding the time from its local parts drops the seconds, so the result falls on a
        // whole minute.
        const std::time_t ago = Now() - static_cast<std::time_t>(value) * 60;
        std::tm tm{};
        if (!localtime_r(&ago, &tm)) return false;
        result = MakeLocalTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, 0);
    }
    if (time) *time = result;
    if (text) *text = FormatTime(result, "%m-%d-%Y");
    return true;
}

uint16_t EncodePackedDate(int year, int month, int day)
{
    return static_cast<uint16_t>(((day & 0x1F) << 11) | ((month & 0x0F) << 7) | ((year - 1995) & 0x7F));
}

} // namespace vidi
