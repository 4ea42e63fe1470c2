/*
 * Supplies the wording and the calendar arithmetic that reports share. Dates are handled as day
 * numbers, so intervals are plain addition and subtraction, and become text only at the end. An
 * unknown date travels as an empty optional: CalibrationState passes it on, and DueValue and
 * StatusValue turn it into words instead of an empty cell.
 */
#include "report/report_words.h"

#include "data/civil_time.h"
#include "data/format.h"
#include "document/partial_data.h"

namespace vidi::report {

CReportOptions DefaultOptions()
{
    CReportOptions o;
    o.generated = ReportTime();
    o.author = ReportAuthor();
    // When the table does not load, `limits` stays default-constructed and no error is reported.
    if (std::optional<exposure::CLimitTable> osha = exposure::LoadLimitTable("osha").table) o.limits = std::move(*osha);
    return o;
}

// Pads with zeros to at least eight digits: 1234567 gives "p01234567".
std::string DocumentName(const CSentrova& record) { return Format("p%08d", int(record.general.serialNumber)); }

std::string ShortName(const CSentrova& record)
{
    return record.general.name.empty() ? DocumentName(record) : record.general.name;
}

std::string InstrumentLine(const CSentrova& record)
{
    const CGeneralData& g = record.general;
    std::string line = g.name.empty() ? DocumentName(record) : g.name + " - " + DocumentName(record);
    // The model code is shown only behind a model name; without the name it is left out.
    if (!g.modelName.empty()) line += " - " + g.modelName + (g.modelCode.empty() ? "" : " " + g.modelCode);
    if (!g.firmwareText.empty()) line += ", firmware " + g.firmwareText;
    return line;
}

std::string DayText(int64_t day) { return IsoDate(day); }

std::string TimeText(std::time_t t) { return FormatTime(t, "%Y-%m-%d %H:%M"); }

std::string Count(long long n, const char* one, const char* many) { return Format("%lld %s", n, n == 1 ? one : many); }

CCalibrationState CalibrationState(const std::optional<int64_t>& lastCalibration, int intervalDays, int64_t today)
{
    CCalibrationState s;
    s.last = lastCalibration;
    // `due` and `daysLeft` stay empty together with `last`, so testing one of them is enough.
    if (!lastCalibration) return s;
    // With a last calibration on day 100, an interval of 180 and today at 290, `due` is 280 and
    // `daysLeft` is -10, which StatusValue words as "Overdue by 10 days".
    s.due = *lastCalibration + intervalDays;
    s.daysLeft = *s.due - today;
    return s;
}

CValue DueValue(const std::optional<int64_t>& dueDay)
{
    return dueDay ? CValue(DayText(*dueDay)) : CValue("no calibration date");
}

CValue StatusValue(const std::optional<int64_t>& daysLeft, int within)
{
    if (!daysLeft) return {"No calibration date", Mark::Caution};
    const long long d = *daysLeft;
    // Negative and zero must be tested before `d <= within`, which they would also meet. With
    // `within` at 30, day 30 is still "Due in 30 days" and day 31 is "In date".
    if (d < 0) return {"Overdue by " + Count(-d, "day", "days"), Mark::Alert};
    if (d == 0) return {"Due today", Mark::Caution};
    if (d <= within) return {"Due in " + Count(d, "day", "days"), Mark::Caution};
    return {"In date"};
}

CValue DateValue(const std::string& decodedText, const std::optional<int64_t>& day)
{
    if (day) return DayText(*day);
    if (decodedText.empty()) return "not reported";
    return "no date recorded";
}

CValue TextValue(const std::string& text) { return text.empty() ? CValue("not reported") : CValue(text); }

std::vector<int> ReportedSlots(const CSentrova& record)
{
    std::vector<int> slots;
    // Slots count from 0 here, but IsInstalled takes sensor numbers from 1. A slot that holds data
    // is listed even when its sensor is not marked installed.
    for (int slot = 0; slot < 5; ++slot)
        if (record.general.IsInstalled(slot + 1) || record.sensors[size_t(slot)].hasData) slots.push_back(slot);
    return slots;
}

std::string IntervalText(const CSentrova& record, int defaultInterval)
{
    // The instrument's own number of days counts only while its due option is on.
    if (record.calibrationDueOn)
        return Count(record.daysPerCalibration, "day", "days") + " (the instrument's calibration due option)";
    return Count(defaultInterval, "day", "days") + " (default; the instrument's calibration due option is off)";
}

std::vector<CParagraph> DataNotes(const CSentrova& record)
{
    std::vector<CParagraph> notes;
    if (const std::string partial = PartialDataNote(record); !partial.empty())
        notes.push_back({"Incomplete data: " + partial + ". Values of the missing replies are shown as not reported.", Mark::Alert});
    // The two flags are separate bits, tested independently of each other and of the note above,
    // so one document can carry up to three notes.
    if (record.incompleteFlags & kIncompleteSession)
        notes.push_back({"Incomplete data: the session datalog download did not end; bump tests and calibrations after the "
                         "last record read are missing.",
                         Mark::Alert});
    if (record.incompleteFlags & kIncompletePeriodic)
        notes.push_back({"Incomplete data: the periodic datalog download did not end; readings after the last record read "
                         "are missing.",
                         Mark::Alert});
    return notes;
}

} // namespace vidi::report
