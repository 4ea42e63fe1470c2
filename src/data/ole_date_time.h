// A date and time as the documents keep it: days since 1899-12-30 00:00 as a double,
// the fraction being the time of day in local wall-clock terms, plus a validity status.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace vidi {

struct CDateParts {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
};

class COleDateTime {
public:
    enum Status : int32_t { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default; // 1899-12-30 00:00:00, valid
    COleDateTime(double value, int32_t status) : m_value(value), m_status(status) {}

    static COleDateTime FromParts(const CDateParts& parts);
    static COleDateTime FromParts(int year, int month, int day, int hour, int minute, int second);
    static COleDateTime FromTime(std::time_t t); // local wall-clock of t
    static COleDateTime Current();               // the clock's now (see clock.h)

    double Value() const { return m_value; }
    int32_t GetStatus() const { return m_status; }
    bool IsValid() const;

    // Broken-down wall-clock fields; false when the value cannot be represented
    // (invalid status, not finite, outside years 100..9999).
    bool GetParts(CDateParts& parts) const;
    // Seconds since 1970 of the wall-clock value in the local time zone; -1 when not valid.
    std::time_t ToTime() const;

    // strftime-style text of the wall-clock value; empty when not valid.
    std::string Format(const char* fmt) const;

    bool operator==(const COleDateTime& o) const
    {
        return m_status == o.m_status && (m_value == o.m_value || (m_value != m_value && o.m_value != o.m_value));
    }

private:
    double m_value = 0.0;
    int32_t m_status = valid;
};

// strftime of the local time of a 64-bit time (datalog times).
std::string FormatTime(std::time_t t, const char* fmt);
// strftime of a local time already broken down (several texts of one time).
std::string FormatTime(const std::tm& local, const char* fmt);
// Local midnight-based construction; normalises out-of-range days as mktime does.
std::time_t MakeLocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

} // namespace vidi
