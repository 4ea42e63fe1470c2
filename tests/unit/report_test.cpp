// The filed reports' model: what the builders put where, in words, and how the text
// rendering lays it out.
#include "data/civil_time.h"
#include "data/instrument_date.h"
#include "page_fixtures.h"
#include "report/fleet_report.h"
#include "report/instrument_report.h"
#include "report/log_events_section.h"
#include "report/report_request.h"
#include "report/text_render.h"
#include "sim/sample_record.h"

#include <gtest/gtest.h>

namespace vidi::report {
namespace {

// Gives the first section with this title, or null. The pointer leads into the report, which must
// outlive it.
const CSection* FindSection(const CReport& r, const std::string& title)
{
    for (const CSection& s : r.sections)
        if (s.title == title) return &s;
    return nullptr;
}

// Finds block number n of type T, counted from 0, and returns null if there is none. A null
// section is accepted, so a missing section fails the caller's ASSERT_TRUE and does not crash the
// test.
template <typename T> const T* Block(const CSection* s, size_t n = 0)
{
    if (!s) return nullptr;
    for (const CBlock& b : s->blocks)
        if (const T* t = std::get_if<T>(&b); t && n-- == 0) return t;
    return nullptr;
}

// Stores a 0x030A reply: zero and calibration as packed dates, or a minutes-ago value.
void StoreCalibrationDates(CSentrova& r, int sensor, std::array<uint8_t, 4> bytes)
{
    // The sensor number counts from 1 and comes first, followed by the zero value and then the
    // calibration value.
    const uint8_t data[5] = {uint8_t(sensor), bytes[0], bytes[1], bytes[2], bytes[3]};
    r.StoreReply(0x030A, data, 5);
}

// Packs both dates into 16 bits each, high byte first, in the order StoreCalibrationDates needs:
// zero, then calibration.
std::array<uint8_t, 4> Packed(int zeroY, int zeroM, int zeroD, int calY, int calM, int calD)
{
    const uint16_t z = EncodePackedDate(zeroY, zeroM, zeroD), c = EncodePackedDate(calY, calM, calD);
    return {uint8_t(z >> 8), uint8_t(z), uint8_t(c >> 8), uint8_t(c)};
}

// The report date is fixed, so day counts such as "Overdue by 152 days" do not depend on the day
// the test runs.
CReportOptions At(int year, int month, int day)
{
    CReportOptions o;
    o.generated = MakeLocalTime(year, month, day, 10, 0, 0);
    o.author = "Test Author";
    return o;
}

TEST(ReportWords, CalibrationStatusInWordsAndMarks)
{
    // The cases sit on the edges: one day is singular, the due day itself is not yet overdue, and
    // the 30 days of warning include day 30 but not day 31. A missing date calls for caution and
    // does not pass as in date.
    struct Case {
        std::optional<int64_t> daysLeft;
        const char* text;
        Mark mark;
    } cases[] = {
        {-1, "Overdue by 1 day", Mark::Alert},       {-40, "Overdue by 40 days", Mark::Alert},
        {0, "Due today", Mark::Caution},             {1, "Due in 1 day", Mark::Caution},
        {30, "Due in 30 days", Mark::Caution},       {31, "In date", Mark::None},
        {std::nullopt, "No calibration date", Mark::Caution},
    };
    for (const Case& c : cases) {
        const CValue v = StatusValue(c.daysLeft, 30);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.mark, c.mark) << c.text;
    }
    // 180 days after 3 January is 2 July, and from there to 1 December is 152 days, which is
    // negative because the due date has passed.
    const CCalibrationState s = CalibrationState(DayNumber(2026, 1, 3), 180, DayNumber(2026, 12, 1));
    EXPECT_EQ(DayText(*s.due), "2026-07-02");
    EXPECT_EQ(*s.daysLeft, -152);
    // Without a calibration date there is no due date either, so callers must test due before they
    // read it.
    EXPECT_FALSE(CalibrationState(std::nullopt, 180, 0).due);
}

TEST(InstrumentReport, CalibrationRowsGiveDueDatesAndSayWhatIsUnknown)
{
    CSentrova r = test::MakeRecord('U', 0, {{0, "CO"}, {1, "O2", 6}, {2, "H2S", 6}});
    r.general.serialNumber = 12345;
    StoreCalibrationDates(r, 1, Packed(2026, 1, 2, 2026, 1, 3)); // due 2026-07-02: overdue on 2026-12-01
    // Four zero bytes are an answer without a date, which the report words differently from no
    // answer at all.
    StoreCalibrationDates(r, 2, {0, 0, 0, 0});                    // the instrument gives no date
    // The fixture fills in date texts of its own, so they are cleared to stand for a reply that
    // never came.
    r.sensors[2].lastZeroDateText = r.sensors[2].lastCalibrationDateText = "";  // sensor 3: no reply at all

    const CReport report = BuildInstrumentReport(r, At(2026, 12, 1));
    const CTable* t = Block<CTable>(FindSection(report, "Calibration"));
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows.size(), 3u);
    // The calibration-due option is still off here, so the due date of sensor 1 rests on 180 days:
    // 2026-01-03 gives 2026-07-02.
    const std::vector<std::string> expected[] = {
        {"1", "CO", "2026-01-02", "2026-01-03", "2026-07-02", "Overdue by 152 days"},
        {"2", "O2", "no date recorded", "no date recorded", "no calibration date", "No calibration date"},
        {"3", "H2S", "not reported", "not reported", "no calibration date", "No calibration date"},
    };
    for (size_t i = 0; i < 3; ++i)
        for (size_t c = 0; c < expected[i].size(); ++c) EXPECT_EQ(t->rows[i][c].text, expected[i][c]) << i << "," << c;
    EXPECT_EQ(t->rows[0][5].mark, Mark::Alert);

    // The instrument's own interval when its calibration-due option is on.
    r.calibrationDueOn = true;
    // Now the instrument's 30 days replace the 180: 3 January plus 30 days is 2 February, 13 days
    // after the report date of 20 January.
    r.daysPerCalibration = 30;
    const CReport own = BuildCalibrationRecord(r, At(2026, 1, 20));
    const CTable* c = Block<CTable>(FindSection(own, "Calibration"));
    ASSERT_TRUE(c);
    // The calibration record has one more column ahead of the due date than the instrument report,
    // so the status moves from column 5 to 6.
    EXPECT_EQ(c->rows[0][5].text, "2026-02-02");
    EXPECT_EQ(c->rows[0][6].text, "Due in 13 days");
    EXPECT_EQ(c->rows[0][6].mark, Mark::Caution);
    const CFields* f = Block<CFields>(FindSection(own, "Instrument"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rows.back().second.text, "30 days (the instrument's calibration due option)");
    EXPECT_TRUE(Block<CSignature>(FindSection(own, "Signature")));
}

TEST(InstrumentReport, APartialDownloadIsNamedWhereTheInstrumentIs)
{
    CSentrova r;
    sim::FillSampleRecord(r, 0, 0);
    // The complete sample has to give no notes first; otherwise the notes checked later might not
    // come from the changes made below.
    EXPECT_TRUE(DataNotes(r).empty());
    // Drop the alarm settings of sensor 2 as a download that failed there would have.
    auto& items = r.Buffer(BufferId::Sensor).Items();
    // This removes the stored alarm reply whose first data byte is 2. The decoded alarm fields
    // stay as they are, so the report can notice the gap only from the stored copies.
    items.erase(std::remove_if(items.begin(), items.end(),
                               [](const CBufferItem& i) { return i.Code() == 0x0201 && i.Data()[0] == 2; }),
                items.end());
    r.incompleteFlags = kIncompleteSession;
    // Both kinds of report must carry the notes, the missing setting in the first paragraph and
    // the interrupted session log in the second.
    for (ReportKind kind : {ReportKind::Instrument, ReportKind::Calibration}) {
        const CReport report = BuildReport(kind, r, At(2026, 12, 1));
        const CSection* s = FindSection(report, "Instrument");
        const CParagraph* general = Block<CParagraph>(s, 0);
        const CParagraph* session = Block<CParagraph>(s, 1);
        ASSERT_TRUE(general && session);
        EXPECT_NE(general->text.find("no alarm settings of sensor 2"), std::string::npos) << general->text;
        EXPECT_EQ(general->mark, Mark::Alert);
        EXPECT_NE(session->text.find("session datalog download did not end"), std::string::npos);
    }
}

TEST(InstrumentReport, ExposureOverALimitIsMarkedInItsShiftAndSensor)
{
    CSentrova r;
    sim::FillSampleRecord(r, 2000, 0);
    CReportOptions o = At(2026, 12, 1);
    // A TWA limit of 5 ppm is low enough for the full shifts of the sample to exceed it, and the
    // stel and ceiling fields are empty. The table is dereferenced at once, so this text has to
    // parse.
    o.limits = *exposure::ParseLimitTable("gas,twa,stel,ceiling,unit,body,source,section,effective\n"
                                          "CO,5,,,ppm,Test,Test table,row 1,\n",
                                          "test")
                    .table;
    const CReport report = BuildInstrumentReport(r, o);
    const CSection* s = FindSection(report, "Exposure per Shift");
    const CTable* t = Block<CTable>(s);
    ASSERT_TRUE(t);
    int over = 0;
    // Rows without a red mark in column 3 are passed over; each of the others must belong to CO
    // and name the limit it exceeds.
    for (const auto& row : t->rows) {
        if (row[3].mark != Mark::Alert) continue;
        ++over;
        EXPECT_EQ(row[1].text, "1 CO (PPM)");
        EXPECT_NE(row[3].text.find("limit 5.0000 ("), std::string::npos) << row[3].text;
    }
    EXPECT_EQ(over, 2); // the two full shifts; the third lasts 22 minutes
    // Index 1 means the second paragraph, whatever tables stand between, and the sources follow as
    // the third.
    const CParagraph* summary = Block<CParagraph>(s, 1);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->text, "2 of the results of 3 shifts are over a limit (in red).");
    EXPECT_EQ(summary->mark, Mark::Alert);
    const CParagraph* sources = Block<CParagraph>(s, 2);
    ASSERT_TRUE(sources);
    // The source line joins the body, source and section fields of the limit table's row.
    EXPECT_EQ(sources->text, "Limits from: Test, Test table, row 1.");

    // Without readings the report says why there is no exposure.
    CSentrova empty = test::MakeRecord('U', 0, {{0, "CO"}});
    const CReport withoutLog = BuildInstrumentReport(empty, o);
    const CSection* none = FindSection(withoutLog, "Exposure per Shift");
    ASSERT_TRUE(Block<CParagraph>(none));
    EXPECT_EQ(Block<CParagraph>(none)->text, "The document holds no periodic log readings: exposure cannot be computed.");
}

TEST(InstrumentReport, ChartsKeepEveryPeakOfALongLogInFewPoints)
{
    CSentrova r;
    sim::FillSampleRecord(r, 65535, 0);
    const CReport report = BuildInstrumentReport(r, At(2026, 12, 1));
    const CSection* s = FindSection(report, "Periodic Log");
    const CChart* co = Block<CChart>(s);
    ASSERT_TRUE(co);
    EXPECT_EQ(co->title, "Sensor 1: CO (PPM)");
    ASSERT_EQ(co->series.size(), 2u);
    // The log has far more entries than the 1200 points allowed, so the chart must thin them out,
    // and the rest of the test checks that thinning loses no maximum.
    EXPECT_LE(co->series[0].points.size(), 1200u);
    double highest = 0;
    for (const CPoint& p : co->series[0].points)
        if (!std::isnan(p.y)) highest = std::max(highest, p.y);
    // The reference value is taken from the log itself: the largest peak of the first sensor,
    // scaled as the sensor does it, with absent peaks and other kinds of entry left out.
    float logged = 0;
    for (const CPeriodicItem& item : r.pdl.Items())
        if (item.kind == CPeriodicItem::kGas && item.gas.peakPresent[0]) logged = std::max(logged, r.sensors[0].ScaledValue(item.gas.peak[0]));
    // The comparison is exact on purpose. An averaged or rounded point would fail it, while a
    // float kept as a double does not change its value.
    EXPECT_EQ(highest, logged);
    EXPECT_GE(co->y.max, logged);
    EXPECT_FALSE(co->levels.empty()); // the alarm set points
    EXPECT_NE(co->summary.find("readings from"), std::string::npos);
}

// Session log frames: a time record (packed date and quarter minutes), then events.
std::array<uint8_t, 16> TimeFrame(int year, int month, int day, int hour)
{
    // An hour has 60 * 4 = 240 quarter minutes, so 7 o'clock is 1680, or 0x0690, stored as 0x06
    // and 0x90. The bytes not listed in the frame are zero.
    const uint16_t packed = EncodePackedDate(year, month, day), quarters = uint16_t(hour * 240);
    return {1, uint8_t(packed >> 8), uint8_t(packed), uint8_t(quarters >> 8), uint8_t(quarters)};
}
std::array<uint8_t, 16> Event(uint8_t kind, uint8_t detail) { return {0x20, kind, detail}; }

TEST(InstrumentReport, BumpTestsAndCalibrationsAreReadFromTheSessionLog)
{
    CSentrova r = test::MakeRecord('U', 0, {{0, "CO"}, {1, "O2", 6}});
    // The transfer is set after the last event stored below, so the document can cover the days
    // reported on.
    r.lastTransferTime = COleDateTime::FromTime(MakeLocalTime(2026, 11, 21, 9, 0, 0));
    const CReportOptions options = At(2026, 12, 1);
    const std::string none = "The document holds no session log, so its bump tests and calibrations are not known.";
    // The report is a temporary that lives to the end of this statement. The text is compared
    // within it; a pointer kept for later would dangle.
    EXPECT_EQ(Block<CParagraph>(FindSection(BuildInstrumentReport(r, options), "Bump Tests and Calibrations in the Session Log"))->text,
              none);
    EXPECT_EQ(Block<CParagraph>(FindSection(BuildCalibrationRecord(r, options), "Bump Tests and Calibrations of the Last 90 Days"))->text,
              none);

    // An event carries no time of its own and takes that of the time frame before it, so the order
    // matters: one event to report follows 1 August and five follow 20 November. The 0x10 frame
    // and the battery event give no row.
    for (const auto& f : {TimeFrame(2026, 8, 1, 7), std::array<uint8_t, 16>{0x10, 0, 4, 38, 100, 1}, Event(0x53, 1),
                          Event(0x20, 1), // a battery event: neither
                          TimeFrame(2026, 11, 20, 7), Event(0x53, 0), Event(0x51, 2), Event(0x52, 6), Event(0x50, 4), Event(0x50, 1)})
        r.StoreReply(0x4012, f.data(), 16);

    // The meaning of the detail byte depends on the kind. For 0x53 it is the result, 1 for pass
    // and 0 for fail; for 0x51 and 0x52 it is the sensor number; for 0x50 it is a result again, so
    // no sensor is known. Sensor 6 does not exist, and the row says so without being dropped.
    struct Row {
        const char *time, *what, *result, *sensor;
        Mark mark;
    } expected[] = {
        {"2026-08-01 07:00", "Bump Test", "Pass", "not recorded", Mark::None},
        {"2026-11-20 07:00", "Bump Test", "Fail", "not recorded", Mark::Alert},
        {"2026-11-20 07:00", "Calibration", "Span Update", "2 O2", Mark::None},
        {"2026-11-20 07:00", "Calibration", "Span Fail", "6 (no such sensor)", Mark::Alert},
        {"2026-11-20 07:00", "Calibration", "Calibration Zero Fail", "not recorded", Mark::Alert},
        {"2026-11-20 07:00", "Calibration", "FAS OK", "not recorded", Mark::None},
    };
    const CReport report = BuildInstrumentReport(r, options);
    const CSection* all = FindSection(report, "Bump Tests and Calibrations in the Session Log");
    ASSERT_TRUE(Block<CTable>(all));
    const auto& rows = Block<CTable>(all)->rows;
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].text, expected[i].time) << i;
        EXPECT_EQ(rows[i][1].text, expected[i].what) << i;
        EXPECT_EQ(rows[i][2].text, expected[i].result) << i;
        EXPECT_EQ(rows[i][2].mark, expected[i].mark) << i;
        EXPECT_EQ(rows[i][3].text, expected[i].sensor) << i;
    }
    // Of the four calibration events, Span Fail and Calibration Zero Fail count as failed. One
    // failure is enough to mark the whole summary.
    EXPECT_EQ(Block<CParagraph>(all)->text,
              "2 bump tests (1 failed), 4 calibration events (2 failed). Last bump test 2026-11-20 07:00: failed.");
    EXPECT_EQ(Block<CParagraph>(all)->mark, Mark::Alert);

    // The record for the audit file: the 90 days up to the report's date leave August out.
    const CReport record = BuildCalibrationRecord(r, options);
    const CSection* recent = FindSection(record, "Bump Tests and Calibrations of the Last 90 Days");
    ASSERT_TRUE(Block<CTable>(recent));
    // Six rows less the one of August leave five.
    EXPECT_EQ(Block<CTable>(recent)->rows.size(), 5u);
    // 90 days before 1 December is 2 September: 28 days to the end of that month, 31 in October,
    // 30 in November and 1 more.
    EXPECT_EQ(Block<CParagraph>(recent)->text, "From 2026-09-02 to 2026-12-01, the report date.");
    // The period is the first paragraph and the counts are the second. The first 25 characters end
    // at the number of calibration events, so the rest of the wording is free.
    EXPECT_EQ(Block<CParagraph>(recent, 1)->text.substr(0, 25), "1 bump test (1 failed), 4");

    // A document transferred before those days cannot show them, and the record says so.
    r.lastTransferTime = COleDateTime::FromTime(MakeLocalTime(2026, 8, 2, 9, 0, 0));
    // The 90 days before 1 March 2027 start on 1 December 2026, after the transfer and after the
    // last event in the log.
    const CReport old = BuildCalibrationRecord(r, At(2027, 3, 1));
    const CSection* none2 = FindSection(old, "Bump Tests and Calibrations of the Last 90 Days");
    // With no rows the table is left out altogether. Two paragraphs take its place, so a reader
    // does not take the empty period as proof that no test was made.
    EXPECT_FALSE(Block<CTable>(none2));
    EXPECT_EQ(Block<CParagraph>(none2, 1)->text, "The document was transferred on 2026-08-02 09:00, before these days: bump tests since "
                                                  "then are not in it.");
    EXPECT_EQ(Block<CParagraph>(none2, 2)->text, "No bump test or calibration was recorded in these days.");
}

TEST(TextRender, SectionsFieldsTablesAndSignature)
{
    CReport r;
    r.heading = "Heading";
    r.pageHeader = "Page header";
    r.generated = MakeLocalTime(2026, 12, 1, 9, 30);
    r.program = "Sentrova Vidi 4.50";
    CFields f;
    f.Add("Name", "UNIT 7");
    f.Add("Serial Number", "00012345");
    CTable t;
    // Column widths follow the longest line of a cell or heading: "Note" has four letters, but
    // "lines" below it makes the column five wide. The numbers are set to the right, so 12.5 and 3
    // end in the same place.
    t.columns = {{"Sensor"}, {"Value", 1, Align::Right}, {"Note"}};
    // A line break in a cell continues on the next output line under its own column, and an empty
    // last cell leaves no spaces at the end of the line.
    t.rows = {{"1", "12.5", "two\nlines"}, {"2", "3", ""}};
    CTable empty;
    empty.columns = {{"Time"}, {"Result"}};
    // This text stands below the headings when a table has no rows.
    empty.emptyText = "No bump test in the log.";
    r.sections.push_back({"First", {f, t}, false});
    // The true asks for a new page, which plain text does not have: the second section simply
    // follows after a blank line.
    r.sections.push_back({"Second", {empty, CSignature{{"Name", "Date"}}}, true});
    // Field values line up behind the longest label: "Serial Number" has 13 letters and two spaces
    // follow, so "Name" is filled up to the same 15.
    const std::string expected = std::string(96, '=') + "\n"
                                 "Heading\n"
                                 "Page header\n" +
                                 std::string(96, '=') + "\n"
                                 "\n"
                                 "First\n"
                                 "-----\n"
                                 "  Name           UNIT 7\n"
                                 "  Serial Number  00012345\n"
                                 "\n"
                                 "  Sensor  Value  Note\n"
                                 "  ------  -----  -----\n"
                                 "  1        12.5  two\n"
                                 "                 lines\n"
                                 "  2           3\n"
                                 "\n"
                                 "Second\n"
                                 "------\n"
                                 "  Time  Result\n"
                                 "  ----  ------\n"
                                 "  No bump test in the log.\n"
                                 "\n"
                                 "\n"
                                 "  __________________________   __________________________\n"
                                 "  Name                         Date\n"
                                 "\n" +
                                 std::string(96, '-') + "\n"
                                 "Generated 2026-12-01 09:30 by Sentrova Vidi 4.50\n";
    EXPECT_EQ(RenderText(r), expected);
}

TEST(ReportRequest, ArgumentsOfBothCommands)
{
    CDocumentReportRequest d;
    std::string problem;
    // The arguments also cover the looser forms: the ending .PDF and the paper size letter in
    // another case, and an option joined to its value by an equals sign.
    ASSERT_TRUE(ParseDocumentReport({"a.qvd", "--kind", "calibration", "--output", "OUT.PDF", "--page-size", "letter", "--limits",
                                     "niosh", "--brief-scala", "--twa=sampled", "--shift-gap", "30"},
                                    d, problem))
        << problem;
    EXPECT_EQ(d.document, "a.qvd");
    EXPECT_EQ(d.kind, ReportKind::Calibration);
    EXPECT_EQ(d.form, OutputForm::Pdf);
    EXPECT_EQ(d.paper, PaperSize::Letter);
    EXPECT_EQ(d.exposure.limits, "niosh");
    EXPECT_TRUE(d.exposure.briefScala);
    EXPECT_EQ(d.exposure.method, exposure::TwaMethod::Sampled);
    EXPECT_EQ(d.exposure.shiftGapMinutes, 30);

    // The request still holds the values of the parse above, so the first two cases also show that
    // an old document or output does not stand in for a missing one.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"--output", "a.txt"}, "expected one document"},
        {{"a.qvd"}, "--output is required"},
        {{"a.qvd", "b.qvd", "--output", "a.txt"}, "expected one document"},
        {{"a.qvd", "--output", "a.csv"}, "the output must end in .pdf or .txt"},
        {{"a.qvd", "--output", "a.txt", "--kind", "bump"}, "--kind takes instrument or calibration"},
        {{"a.qvd", "--output", "a.txt", "--page-size", "A3"}, "--page-size takes A4 or Letter"},
        {{"a.qvd", "--output", "a.txt", "--twa", "4h"}, "--twa takes 8h or sampled"},
        {{"a.qvd", "--output"}, "--output needs a value"},
        {{"a.qvd", "--output", "a.txt", "--colour", "red"}, "unknown option --colour"},
    };
    for (const auto& [args, message] : bad) {
        EXPECT_FALSE(ParseDocumentReport(args, d, problem));
        EXPECT_EQ(problem, message);
    }

    CFleetReportRequest f;
    ASSERT_TRUE(ParseFleetReport({"--from", "2026-11-01", "--to", "2026-11-30", "--stale", "60", "--output", "f.csv"}, f, problem));
    EXPECT_EQ(*f.from, MakeLocalTime(2026, 11, 1));
    EXPECT_EQ(*f.to, MakeLocalTime(2026, 12, 1)); // a bare date for --to: the end of that day
    EXPECT_EQ(f.staleDays, 60);
    EXPECT_EQ(f.form, OutputForm::Csv);
    // Even with --to moved to the end of its day, 2 November at midnight, it lies before 30
    // November.
    EXPECT_FALSE(ParseFleetReport({"--from", "2026-11-30", "--to", "2026-11-01", "--output", "f.csv"}, f, problem));
    EXPECT_EQ(problem, "--to must come after --from");
    EXPECT_FALSE(ParseFleetReport({"--from", "yesterday", "--output", "f.csv"}, f, problem));
    // The fleet report can be written as .csv, which the document report refused above, but a
    // picture is refused here too.
    EXPECT_FALSE(ParseFleetReport({"--output", "f.png"}, f, problem));
    EXPECT_EQ(problem, "the output must end in .pdf, .csv or .txt");
}

TEST(FleetReport, CountsFirstThenOneTablePerFindingAndTheSameRowsAsCsv)
{
    using fleet::CFinding;
    using fleet::FindingKind;
    // The findings are set by hand, so the test covers the wording and layout and not how findings
    // are made.
    fleet::CCompliance c;
    c.registerName = "fleet.sqlite";
    c.instruments = 3;
    c.query.now = MakeLocalTime(2026, 12, 1, 10);
    auto finding = [](FindingKind kind, const char* serial) {
        CFinding f;
        f.kind = kind;
        f.serialText = serial;
        f.name = "UNIT";
        return f;
    };
    CFinding overdue = finding(FindingKind::CalibrationOverdue, "00000001");
    overdue.sensor = 2;
    overdue.gas = "O2";
    overdue.day = DayNumber(2026, 11, 1);
    // Negative days are days past the date: from 1 November to 1 December is 30.
    overdue.days = -30;
    CFinding bump = finding(FindingKind::BumpFailed, "00000001");
    bump.time = MakeLocalTime(2026, 11, 20, 7, 5);
    bump.day = DayNumber(2026, 11, 20);
    CFinding partial = finding(FindingKind::PartialDownload, "00000002");
    // Both flags are set, and the detail text must name both logs.
    partial.incompleteFlags = kIncompleteSession | kIncompletePeriodic;
    partial.day = DayNumber(2026, 11, 30);
    CFinding exposure = finding(FindingKind::ExposureOverLimit, "00000003");
    exposure.sensor = 1;
    exposure.gas = "CO";
    exposure.time = MakeLocalTime(2026, 11, 21, 7);
    exposure.day = DayNumber(2026, 11, 21);
    exposure.exposure.units = "PPM";
    // 62.5 against a limit of 50 gives the 125% in the expected text, and the flag in over says
    // that the TWA is the result to name.
    exposure.exposure.twa = 62.5;
    exposure.exposure.twaLimit = 50;
    exposure.exposure.over = exposure::kOverTwa;
    c.findings = {overdue, bump, exposure, partial};

    const CReport r = BuildFleetReport(c, At(2026, 12, 1));
    EXPECT_EQ(r.title, "Fleet Compliance Report: fleet.sqlite");
    ASSERT_FALSE(r.sections.empty());
    const CTable* counts = Block<CTable>(&r.sections[0]);
    ASSERT_TRUE(counts);
    // There are eight rows although the findings are of four kinds: a kind without findings keeps
    // its row with 0 and no mark.
    ASSERT_EQ(counts->rows.size(), 8u);
    EXPECT_EQ(counts->rows[0][0].text, "Calibration overdue");
    EXPECT_EQ(counts->rows[0][1].text, "1");
    EXPECT_EQ(counts->rows[0][1].mark, Mark::Alert);
    EXPECT_EQ(counts->rows[1][1].text, "0");
    EXPECT_EQ(counts->rows[1][1].mark, Mark::None);
    EXPECT_TRUE(r.sections[1].newPage); // the tables follow the counts
    // A kind without findings also keeps its section, where the table's empty text says that there
    // is nothing to report.
    EXPECT_EQ(Block<CTable>(FindSection(r, "Calibration due soon"))->emptyText, "No sensor is due for calibration within 30 days.");

    const std::vector<std::vector<std::string>> csv = FleetCsvRows(c);
    EXPECT_EQ(FleetCsvHeader(), (std::vector<std::string>{"serial", "name", "finding", "detail", "date"}));
    // The CSV rows keep the order of the findings, and the expected list follows that order.
    const std::vector<std::vector<std::string>> expected = {
        {"00000001", "UNIT", "Calibration overdue", "Sensor 2 O2: overdue by 30 days", "2026-11-01"},
        {"00000001", "UNIT", "Bump test failed", "bump test failed at 2026-11-20 07:05", "2026-11-20"},
        {"00000003", "UNIT", "Exposure over a limit", "Sensor 1 CO: TWA 62.5000 over 50.0000 (125%) PPM in the shift from 2026-11-21 07:00",
         "2026-11-21"},
        {"00000002", "UNIT", "Partial download", "the newest download lacks: session datalog, periodic datalog", "2026-11-30"},
    };
    EXPECT_EQ(csv, expected);
    // Each finding sits in the table of its kind.
    for (const auto& row : expected) {
        // The name of a finding in the CSV is also the title of its section. The table has no such
        // column, so the detail in CSV column 3 is found in table column 2.
        const CTable* t = Block<CTable>(FindSection(r, row[2]));
        ASSERT_TRUE(t) << row[2];
        ASSERT_EQ(t->rows.size(), 1u) << row[2];
        EXPECT_EQ(t->rows[0][2].text, row[3]);
    }
}

} // namespace
} // namespace vidi::report
