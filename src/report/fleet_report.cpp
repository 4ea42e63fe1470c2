/*
 * Turns the findings of a compliance query into the printed fleet report and into CSV rows. Both
 * walk the same table of finding kinds and pick out the findings of each kind in turn, so they
 * agree on order and wording, and Detail and DateOf give the same cells to each. The report puts a
 * summary with the counts first and then one section per kind, including kinds with no findings,
 * whose table shows its empty text. ComplianceQuery runs at the other end: it turns a report
 * request into the query that the findings answer.
 */
#include "report/fleet_report.h"

#include "data/civil_time.h"
#include "data/format.h"
#include "data/sentrova.h"
#include "exposure/exposure_text.h"
#include "report/report_request.h"

#include <unordered_set>

namespace vidi::report {

namespace {

using fleet::CFinding;
using fleet::FindingKind;

// The two marks are separate because a count can deserve a colour in the summary while the detail
// text of each finding stays plain.
struct CKindWords {
    FindingKind kind;
    const char* finding; // the CSV's finding and the table's title
    const char* empty;   // what the table says when there is none (a number of days for %d)
    Mark mark;           // of a count that is not 0 on the first page
    Mark rowMark;        // of the detail of each finding
};

// The order here is the order of the summary rows, the sections and the CSV. A finding whose kind
// has no row here would appear in none of them, so a new kind needs a row as well as a case in
// Detail.
constexpr CKindWords kKinds[] = {
    {FindingKind::CalibrationOverdue, "Calibration overdue", "No sensor is overdue for calibration.", Mark::Alert, Mark::Alert},
    {FindingKind::CalibrationDue, "Calibration due soon", "No sensor is due for calibration within %d days.", Mark::Caution,
     Mark::Caution},
    {FindingKind::NoCalibrationDate, "No calibration date", "Every sensor has a calibration date.", Mark::Caution, Mark::None},
    {FindingKind::BumpFailed, "Bump test failed", "No bump test failed in the period.", Mark::Alert, Mark::Alert},
    {FindingKind::UsedWithoutBump, "Used without a bump test", "No instrument was used without a bump test that day.", Mark::Alert,
     Mark::None},
    {FindingKind::ExposureOverLimit, "Exposure over a limit", "No shift in the period was over an exposure limit.", Mark::Alert,
     Mark::Alert},
    {FindingKind::NotDownloaded, "Not downloaded", "Every instrument was downloaded within the last %d days.", Mark::Caution,
     Mark::None},
    {FindingKind::PartialDownload, "Partial download", "No newest download is partial.", Mark::Alert, Mark::None},
};

std::string SensorText(const CFinding& f) { return Format("Sensor %d %s", f.sensor, f.gas.c_str()); }

// "TWA 62.5000 over 50.0000 (125%) PPM", each limit passed joined by "; ".
std::string OverDetail(const exposure::CSensorExposure& s)
{
    std::string text;
    // Adds one limit when its bit is set in s.over. The same bits colour the cells of the exposure
    // section, so the two reports judge a sensor alike.
    auto add = [&](unsigned flag, const char* what, const std::optional<double>& value, const std::optional<double>& limit) {
        if (!(s.over & flag)) return;
        text += (text.empty() ? "" : "; ") + std::string(what) + " " + exposure::Decimal(value) + " over " +
                exposure::LimitWithPercent(value, limit);
    };
    add(exposure::kOverTwa, "TWA", s.twa, s.twaLimit);
    add(exposure::kOverStel, "STEL", s.stel, s.stelLimit);
    add(exposure::kOverCeiling, "peak", s.peak, s.ceiling);
    // The units follow once, after the last limit, as they hold for each value listed.
    return text + " " + s.units;
}

// Several bits may be set: general and periodic together give "general information, periodic
// datalog". When none of the three is set, the text says the missing part is not known instead of
// ending after the colon.
std::string MissingParts(uint32_t flags)
{
    std::string parts;
    auto add = [&](uint32_t flag, const char* what) {
        if (!(flags & flag)) return;
        parts += (parts.empty() ? "" : ", ") + std::string(what);
    };
    add(kIncompleteGeneral, "general information");
    add(kIncompleteSession, "session datalog");
    add(kIncompletePeriodic, "periodic datalog");
    return parts.empty() ? std::string("not known which part") : parts;
}

// Gives the text for the table and the CSV alike. The fields of the finding that are read depend
// on its kind; days in particular changes its meaning from one case to the next.
std::string Detail(const CFinding& f)
{
    switch (f.kind) {
    case FindingKind::CalibrationOverdue:
        // days counts down to the due date and is negative once that has passed, so -3 reads
        // "overdue by 3 days".
        return SensorText(f) + ": overdue by " + Count(-f.days, "day", "days");
    case FindingKind::CalibrationDue:
        // Zero gets its own words, so the text does not read "due in 0 days".
        return SensorText(f) + (f.days == 0 ? ": due today" : ": due in " + Count(f.days, "day", "days"));
    case FindingKind::NoCalibrationDate: return SensorText(f) + ": no last calibration date recorded";
    case FindingKind::BumpFailed: return "bump test failed at " + (f.time ? TimeText(*f.time) : std::string("an unknown time"));
    case FindingKind::UsedWithoutBump: return Count(f.count, "session", "sessions") + " that day, no bump test";
    case FindingKind::ExposureOverLimit: return SensorText(f) + ": " + OverDetail(f.exposure) + " in the shift from " +
                                                (f.time ? TimeText(*f.time) : std::string("an unknown time"));
    // Here days counts backwards from the report, so it is shown without a change of sign.
    case FindingKind::NotDownloaded: return "last downloaded " + Count(f.days, "day", "days") + " ago";
    case FindingKind::PartialDownload: return "the newest download lacks: " + MissingParts(f.incompleteFlags);
    }
    // Reached only by a value with no case above. The switch has no default, which lets a compiler
    // warn when a new kind is not handled.
    return {};
}

// A finding that belongs to no day leaves the cell empty.
std::string DateOf(const CFinding& f) { return f.day ? DayText(*f.day) : std::string(); }

// An open start or end is given in words. "(exclusive)" goes only with a given end, since the end
// itself is no longer part of the period; "the report date" takes no such note.
std::string PeriodText(const fleet::CComplianceQuery& q)
{
    const std::string from = q.from ? TimeText(*q.from) : std::string("the first record");
    const std::string to = q.to ? TimeText(*q.to) : std::string("the report date");
    return from + " to " + to + (q.to ? " (exclusive)" : "");
}

} // namespace

// The period, intervals and limits are printed from c.query, the query the findings were made
// with, while the author and the time of generation come from options.
CReport BuildFleetReport(const fleet::CCompliance& c, const CReportOptions& options)
{
    CReport r;
    r.heading = "Fleet Compliance Report";
    r.title = "Fleet Compliance Report: " + c.registerName;
    r.subject = "Calibration, bump test, use and download findings of the instruments of the fleet register " + c.registerName;
    r.author = options.author;
    r.pageHeader = "Fleet register " + c.registerName;
    r.generated = options.generated;
    r.program = ProgramName();

    CFields about;
    about.Add("Register", c.registerName);
    about.Add("Instruments", Format("%lld", static_cast<long long>(c.instruments)));
    // The query's now is the day on which calibration and downloads are judged, so it is the date
    // shown, not the clock at printing.
    about.Add("Report Date", DayText(LocalDay(c.query.now)));
    about.Add("Period", PeriodText(c.query));
    about.Add("Calibration Interval",
              Count(c.query.defaultInterval, "day", "days") + " where the instrument's calibration due option is off");
    about.Add("Exposure", exposure::MethodText(c.query.exposure.method, c.query.exposure.briefScala) + "; limits: " +
                              (c.query.exposure.limits ? c.query.exposure.limits->name : std::string("none")));
    CTable counts;
    counts.columns = {{"Finding", 3}, {"Findings", 1, Align::Right}, {"Instruments", 1, Align::Right}};
    for (const CKindWords& w : kKinds) {
        long long n = 0;
        // Findings and instruments differ when one instrument has several findings of a kind: two
        // overdue sensors on one serial and one on another give 3 findings and 2 instruments.
        std::unordered_set<std::string> serials;
        for (const CFinding& f : c.findings)
            if (f.kind == w.kind) {
                ++n;
                serials.insert(f.serialText);
            }
        // A count of 0 is never coloured, whatever mark the kind carries.
        const Mark mark = n ? w.mark : Mark::None;
        counts.rows.push_back({CValue(w.finding, mark), CValue(Format("%lld", n), mark), CValue(Format("%zu", serials.size()), mark)});
    }
    // The wording states which findings the period limits and which it does not, and prints the
    // two day thresholds from the query, so it must change along with the rules that make the
    // findings.
    CParagraph basis{Format("Calibration is judged on the report date (due soon: within %d days) and downloads against %d days "
                            "without one; bump tests, days of use and exposure within the period. A day of use is a day on which a "
                            "session of the instrument started.",
                            c.query.dueWithinDays, c.query.staleDays)};
    r.sections.push_back({"Summary", {std::move(about), std::move(counts), std::move(basis)}, false});

    bool first = true;
    for (const CKindWords& w : kKinds) {
        CTable t;
        t.columns = {{"Serial", 1}, {"Name", 1.2}, {"Detail", 3.6}, {"Date", 1.1}};
        // One number is passed whatever the kind: the download text takes the stale days and the
        // due-soon text the due days. A text without %d ignores it.
        t.emptyText = Format(w.empty, w.kind == FindingKind::NotDownloaded ? c.query.staleDays : c.query.dueWithinDays);
        for (const CFinding& f : c.findings)
            if (f.kind == w.kind) t.rows.push_back({f.serialText, f.name, CValue(Detail(f), w.rowMark), DateOf(f)});
        // The flag is true for the first kind's section alone, which sets the start of the tables
        // apart from the summary; the later sections pass false.
        r.sections.push_back({w.finding, {std::move(t)}, first});
        first = false;
    }
    return r;
}

// The report's own generation time becomes the query's now, so the date printed and the date
// judged by are the same.
fleet::CComplianceQuery ComplianceQuery(const CFleetReportRequest& request, const CReportOptions& options)
{
    fleet::CComplianceQuery q;
    q.now = options.generated;
    q.from = request.from;
    q.to = request.to;
    q.dueWithinDays = request.withinDays;
    q.staleDays = request.staleDays;
    q.defaultInterval = request.interval;
    q.exposure = options.Exposure();
    return q;
}

// The names must keep the order of the cells pushed in FleetCsvRows.
std::vector<std::string> FleetCsvHeader() { return {"serial", "name", "finding", "detail", "date"}; }

std::vector<std::vector<std::string>> FleetCsvRows(const fleet::CCompliance& c)
{
    std::vector<std::vector<std::string>> rows;
    // Each finding has one kind and each kind one row in kKinds, so there is at most one CSV row
    // per finding.
    rows.reserve(c.findings.size());
    for (const CKindWords& w : kKinds)
        for (const CFinding& f : c.findings)
            if (f.kind == w.kind) rows.push_back({f.serialText, f.name, w.finding, Detail(f), DateOf(f)});
    return rows;
}

} // namespace vidi::report
