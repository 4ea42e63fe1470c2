/*
 * Builds two printed documents from one instrument record: the full report and the shorter
 * calibration and bump test record. Both start from Frame, which sets the titles and page header,
 * and share Identity and CalibrationTable, so the same facts read alike in both. Each builder then
 * adds its sections in printing order, taking the log events, exposure and charts from their own
 * modules. Sensor data is looked up by slot: ReportedSlots gives the slots to list, and the same
 * index reads the sensor and its dates.
 */
#include "report/instrument_report.h"

#include "data/civil_time.h"
#include "data/format.h"
#include "report/exposure_section.h"
#include "report/log_events_section.h"
#include "report/report_charts.h"

#include <cctype>

namespace vidi::report {

namespace {

// Sets what both documents have in common and leaves the sections empty. The instrument's name
// goes into the title only when one is set.
CReport Frame(const CSentrova& record, const CReportOptions& options, const char* heading, const std::string& subject)
{
    CReport r;
    r.heading = heading;
    r.title = Format("%s: %s", heading, ShortName(record).c_str());
    if (!record.general.name.empty()) r.title += " (" + DocumentName(record) + ")";
    r.subject = subject;
    r.author = options.author;
    r.pageHeader = InstrumentLine(record);
    r.generated = options.generated;
    r.program = ProgramName();
    return r;
}

// Two stored values mean there is no time to show: one that does not convert, for which ToTime
// gives -1, and a plain 0.0, which would otherwise print as a real date.
std::string TransferText(const CSentrova& record)
{
    const std::time_t t = record.lastTransferTime.ToTime();
    return t == static_cast<std::time_t>(-1) || record.lastTransferTime.Value() == 0.0 ? std::string("unknown") : TimeText(t);
}

// The fields are always all listed; one with no value says so in words, so a reader can tell
// missing data from a missing line.
CFields Identity(const CSentrova& record, const CReportOptions& options)
{
    const CGeneralData& g = record.general;
    CFields f;
    f.Add("Name", g.name.empty() ? CValue("no name set") : CValue(g.name));
    f.Add("Serial Number", TextValue(g.serialText));
    f.Add("Instrument ID", Format("%d", int(record.instrumentId)));
    f.Add("Model", g.modelName.empty() ? CValue("not reported") : CValue(g.modelName + " (" + g.modelCode + ")"));
    // The class is a single character and zero stands for none, which must not get into the text
    // as a NUL character.
    f.Add("Instrument Class", record.instrumentClass ? CValue(std::string(1, record.instrumentClass)) : CValue("not reported"));
    f.Add("Firmware Version", TextValue(g.firmwareText));
    f.Add("Last Transfer", TransferText(record));
    f.Add("Calibration Interval", IntervalText(record, options.defaultInterval));
    return f;
}

// Days left are counted from the day the report was generated, not from the clock, so each row of
// a report uses the same day.
int64_t Today(const CReportOptions& options) { return LocalDay(options.generated); }

// spanTimes adds a column in the middle of the table. It is tested once for the columns and again
// for each row, and both must put it in the same place, before Calibration Due.
CTable CalibrationTable(const CSentrova& record, const CReportOptions& options, bool spanTimes)
{
    CTable t;
    t.columns = {{"Sensor", 0.6}, {"Gas", 0.7}, {"Last Zero", 1.1}, {"Last Calibration", 1.2}};
    if (spanTimes) t.columns.push_back({"Span Times", 1.5});
    t.columns.insert(t.columns.end(), {{"Calibration Due", 1.2}, {"Status", 1.3}});
    t.emptyText = "The instrument reported no sensors.";
    const std::array<CSensorDates, 5> dates = SensorDates(record);
    // One interval serves all sensors of the instrument; options give the default to fall back on.
    const int interval = CalibrationInterval(record, options.defaultInterval);
    for (int slot : ReportedSlots(record)) {
        const CSensorData& s = record.sensors[size_t(slot)];
        const CSensorDates& d = dates[size_t(slot)];
        const CCalibrationState state = CalibrationState(d.lastCalibration, interval, Today(options));
        // A sensor that is listed but whose data was not read keeps its row with a red "not read",
        // so it is not mistaken for an empty slot. Slots count from 0 and are printed from 1.
        std::vector<CValue> row{Format("%d", slot + 1), s.hasData ? CValue(s.gasName) : CValue("not read", Mark::Alert),
                                DateValue(s.lastZeroDateText, d.lastZero), DateValue(s.lastCalibrationDateText, d.lastCalibration)};
        if (spanTimes) {
            // One span time is enough to show the pair; the cell says "not reported" only when
            // both are empty.
            row.push_back(s.spanTime1Text.empty() && s.spanTime2Text.empty()
                              ? CValue("not reported")
                              : CValue(s.spanTime1Text + ", " + s.spanTime2Text));
        }
        row.push_back(DueValue(state.due));
        row.push_back(StatusValue(state.daysLeft, options.dueWithinDays));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// Cells without a value hold either "not reported" or an empty text. WithoutUnreported looks for
// exactly these two, so a change of that wording must be made there too.
CTable SensorTable(const CSentrova& record)
{
    CTable t;
    t.columns = {{"Sensor", 0.6},         {"Gas", 0.7},      {"Units", 0.7},         {"Full Scale", 0.8, Align::Right},
                 {"Part Number", 1.0},    {"Serial Number", 1.1}, {"Installed", 1.1}, {"Service Time", 1.0}};
    t.emptyText = "The instrument reported no sensors.";
    const std::array<CSensorDates, 5> dates = SensorDates(record);
    for (int slot : ReportedSlots(record)) {
        const CSensorData& s = record.sensors[size_t(slot)];
        if (!s.hasData) {
            // Eight cells as in a full row, because WithoutUnreported indexes each row by column
            // number. The blank cells do not count as reported, so this row alone cannot keep a
            // column in the table.
            t.rows.push_back({Format("%d", slot + 1), CValue("not read", Mark::Alert), "", "", "", "", "", ""});
            continue;
        }
        t.rows.push_back({Format("%d", slot + 1), s.gasName, s.units, s.fullScaleText, TextValue(s.partNumberText),
                          TextValue(s.serialNumberText), DateValue(s.installationDateText, dates[size_t(slot)].installation),
                          TextValue(s.serviceTimeText)});
    }
    return t;
}

std::string Lower(std::string s)
{
    // tolower is defined only for values of unsigned char and EOF, so a char that may be negative
    // is converted first.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// Leaves out the columns no sensor reports (a class that does not give part numbers or
// dates), and says which they were.
std::vector<CBlock> WithoutUnreported(CTable t)
{
    std::vector<std::string> dropped;
    // Runs from the last column down to column 1, so erasing one does not shift those still to be
    // visited. With eight columns c takes 7 to 1; column 0, the sensor number, is never dropped.
    for (size_t c = t.columns.size(); c-- > 1;) {
        // A table without rows starts as reported and so keeps its columns; otherwise every one
        // but the first would go, and the note would blame an instrument that listed no sensors.
        bool reported = t.rows.empty();
        for (const auto& row : t.rows) reported = reported || (row[c].text != "not reported" && !row[c].text.empty());
        if (reported) continue;
        const std::string& title = t.columns[c].title;
        // Putting each name at the front undoes the backward walk, so the note lists them from
        // left to right. The name is copied before the erase below, which ends the life of the
        // title it refers to.
        dropped.insert(dropped.begin(), title == "Installed" ? std::string("installation date") : Lower(title));
        t.columns.erase(t.columns.begin() + long(c));
        for (auto& row : t.rows) row.erase(row.begin() + long(c));
    }
    std::vector<CBlock> blocks{std::move(t)};
    if (!dropped.empty()) {
        std::string names;
        // Commas between the names and "or" before the last: three names give "part number, serial
        // number or installation date", two are joined by "or" alone.
        for (size_t i = 0; i < dropped.size(); ++i)
            names += (i == 0 ? "" : i + 1 == dropped.size() ? " or " : ", ") + dropped[i];
        blocks.emplace_back(CParagraph{"The instrument does not report the " + names + " of its sensors."});
    }
    return blocks;
}

// One row per alarm that was read, so a sensor may have several rows or none; if no sensor has
// one, the empty text stands in for the table.
CTable AlarmTable(const CSentrova& record)
{
    CTable t;
    t.columns = {{"Sensor", 0.6}, {"Gas", 0.7},   {"Alarm", 0.6},    {"Type", 1.6},
                 {"Set Point", 0.9, Align::Right}, {"Units", 0.7}, {"State", 0.8}, {"Latching", 1.0}};
    t.emptyText = "No alarm settings were read from the instrument.";
    for (int slot : ReportedSlots(record)) {
        const CSensorData& s = record.sensors[size_t(slot)];
        for (size_t a = 0; a < s.alarms.size(); ++a) {
            const CAlarmData& alarm = s.alarms[a];
            // Passing over an alarm does not renumber the rest, as the number comes from its place
            // in the list: if only the second was read, it is still shown as alarm 2.
            if (!alarm.hasData) continue;
            t.rows.push_back({Format("%d", slot + 1), s.gasName, Format("%d", int(a) + 1), alarm.typeName, alarm.valueText, s.units,
                              alarm.enable ? "Enabled" : "Disabled", alarm.latch ? "Latching" : "Non-Latching"});
        }
    }
    return t;
}

std::string LogText(const CSentrova& record)
{
    const int readings = record.pdl.ReadingCount();
    const size_t sessions = record.Sessions().size();
    // The strings behind the c_str() pointers are temporaries that live until the end of the whole
    // return expression, so Format can still read them.
    return Format("%s; %s", readings ? Count(readings, "periodic reading", "periodic readings").c_str() : "no periodic log",
                  sessions ? Count(long(sessions), "session", "sessions").c_str() : "no session log");
}

} // namespace

// The order of the push_back calls is the order of the printed sections. Sensors without readings
// or alarms do not drop a section; each table or paragraph then says that there is nothing to
// show.
CReport BuildInstrumentReport(const CSentrova& record, const CReportOptions& options)
{
    CReport r = Frame(record, options, "Instrument Report",
                      "Identity, sensors, calibration, alarm set points, bump tests, exposure and readings of instrument " +
                          DocumentName(record));

    CSection instrument{"Instrument", {}, false};
    CFields identity = Identity(record, options);
    // Added here and not in Identity because the calibration record prints the same fields without
    // the logs.
    identity.Add("Logs in the Document", LogText(record));
    instrument.blocks.emplace_back(std::move(identity));
    for (CParagraph& note : DataNotes(record)) instrument.blocks.emplace_back(std::move(note));
    r.sections.push_back(std::move(instrument));

    r.sections.push_back({"Sensors", WithoutUnreported(SensorTable(record)), false});
    r.sections.push_back({"Calibration", {CalibrationTable(record, options, false)}, false});
    // No number of days is given, so the events are not cut to a recent history as they are in the
    // calibration record.
    r.sections.push_back(LogEventsSection(record, std::nullopt, options.generated));
    r.sections.push_back({"Alarm Set Points", {AlarmTable(record)}, false});
    r.sections.push_back(ExposureSection(record, options));

    CSection charts{"Periodic Log", {}, true};
    for (CChart& c : PeriodicCharts(record)) charts.blocks.emplace_back(std::move(c));
    // An empty section has two causes, told apart by the reading count: readings exist but yield
    // no chart, or there are no readings at all.
    if (charts.blocks.empty())
        charts.blocks.emplace_back(CParagraph{record.pdl.ReadingCount() ? "No sensor logged a value in the periodic log."
                                                                           : "The document holds no periodic log readings."});
    r.sections.push_back(std::move(charts));
    return r;
}

// Differs from the full report in three ways: the calibration table includes the span times, the
// events are held to options.bumpHistoryDays, and the document ends with a statement to sign. The
// statement speaks of the records above, so its section has to stay last.
CReport BuildCalibrationRecord(const CSentrova& record, const CReportOptions& options)
{
    CReport r = Frame(record, options, "Calibration and Bump Test Record",
                      "Calibration and bump test record of instrument " + DocumentName(record));
    CSection instrument{"Instrument", {Identity(record, options)}, false};
    for (CParagraph& note : DataNotes(record)) instrument.blocks.emplace_back(std::move(note));
    r.sections.push_back(std::move(instrument));
    r.sections.push_back({"Calibration", {CalibrationTable(record, options, true)}, false});
    r.sections.push_back(LogEventsSection(record, options.bumpHistoryDays, options.generated));
    r.sections.push_back({"Signature", {CParagraph{"I have checked the calibration and bump test records above."},
                                        CSignature{{"Name", "Signature", "Date"}}},
                          false});
    return r;
}

} // namespace vidi::report
