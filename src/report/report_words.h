// What the three reports say alike: how an instrument is named, how dates, times and
// counts read, the words for a calibration's state, and the choices a report is made with.
#pragma once

#include "data/sensor_dates.h"
#include "exposure/exposure.h"
#include "report/report_model.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace vidi::report {

struct CReportOptions {
    std::time_t generated = 0;  // the report's time; "today" is its local date
    std::string author;         // who made it (document metadata)
    int defaultInterval = kDefaultCalibrationInterval; // when the instrument's own option is off
    int dueWithinDays = 30;     // "due soon" (amber) from this many days before the due date
    int bumpHistoryDays = 90;   // bump tests of the calibration record: the days up to the report date
    // Exposure: the limit table shifts are compared with, the TWA method, Brief & Scala and
    // the gap that splits a shift.
    exposure::CLimitTable limits;
    exposure::TwaMethod twaMethod = exposure::TwaMethod::EightHour;
    bool briefScala = false;
    int shiftGapMinutes = 0;

    // The options of the exposure computation (pointing at `limits`).
    exposure::CExposureOptions Exposure() const { return {twaMethod, briefScala, shiftGapMinutes, &limits}; }
};

// The options of a report made now by this user, with the defaults above and the OSHA table.
CReportOptions DefaultOptions();

// "p01234567".
std::string DocumentName(const CSentrova& record);
// "QUINT 7 - p01234567 - Quintar Series QUINTR, firmware 4.50": the page header.
std::string InstrumentLine(const CSentrova& record);
// The instrument's name, or "p01234567" when it has none.
std::string ShortName(const CSentrova& record);

std::string DayText(int64_t day);        // "2026-11-02"
std::string TimeText(std::time_t t);     // "2026-11-02 07:00"
// "1 day", "3 days".
std::string Count(long long n, const char* one, const char* many);

// Where a calibration stands on a day: the last calibration, the day the next one is due
// and the days left until then (negative: overdue). Empty when the last one is unknown.
struct CCalibrationState {
    std::optional<int64_t> last, due, daysLeft;
};
CCalibrationState CalibrationState(const std::optional<int64_t>& lastCalibration, int intervalDays, int64_t today);

// "2026-12-01", or "no calibration date" when none is known.
CValue DueValue(const std::optional<int64_t>& dueDay);
// "Overdue by 3 days" (red), "Due today" / "Due in 12 days" (amber within `within` days),
// "In date", or "No calibration date" (amber).
CValue StatusValue(const std::optional<int64_t>& daysLeft, int within);

// A sensor date: its day, or words for a date the instrument gave as none ("no date
// recorded") or did not give at all ("not reported"). `decodedText` is the record's text of
// the date, which tells the two apart.
CValue DateValue(const std::string& decodedText, const std::optional<int64_t>& day);
// A text the instrument gives, or "not reported".
CValue TextValue(const std::string& text);

// The sensor slots (0..4) a report lists: every installed sensor and every slot holding
// data, in sensor number order.
std::vector<int> ReportedSlots(const CSentrova& record);

// The calibration interval of the instrument in words: "30 days (the instrument's
// calibration due option)" or "180 days (default; the instrument's calibration due option is
// off)".
std::string IntervalText(const CSentrova& record, int defaultInterval);

// What the document lacks: the general information replies missing, datalogs whose
// download did not end, and logs the document does not hold. Each note is marked red.
std::vector<CParagraph> DataNotes(const CSentrova& record);

} // namespace vidi::report
