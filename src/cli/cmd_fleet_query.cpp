// vidi fleet list | due | events | readings: what the register answers, as a table on the
// terminal or as tidy CSV (docs/fleet.md lists the columns).
#include "cli/cli.h"
#include "cli/fleet_cli.h"

#include "data/clock.h"
#include "data/format.h"
#include "data/ole_date_time.h"
#include "fleet/civil_time.h"
#include "fleet/csv.h"
#include "fleet/fleet_queries.h"
#include "fleet/status_csv.h"

#include <cstdio>
#include <cstdlib>

namespace vidi::cli {

int FleetUsage(const char* sub, const std::string& problem);

namespace {

using fleet::CsvLine;
using fleet::IsoDate;
using fleet::IsoTime;

// A missing value becomes an empty cell, which keeps it distinct from a real 0.
std::string Opt(const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string(); }
std::string OptDate(const std::optional<int64_t>& v) { return v ? IsoDate(*v) : std::string(); }

// Takes an optional day count. When the option is absent, days keeps the caller's default and the
// result is true. On a bad value the usage is already printed and status holds the exit code, so
// the caller only returns it.
bool TakeDays(CArgReader& reader, const char* name, int& days, const char* sub, int& status)
{
    std::string text;
    if (!reader.Option(name, text)) return true;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // "30d" leaves end at "d" and is refused, while 0 is allowed. The upper bound is checked on
    // the long, before the cast to int.
    if (text.empty() || *end || v < 0 || v > 100000) {
        status = FleetUsage(sub, std::string(name) + " takes a number of days");
        return false;
    }
    days = static_cast<int>(v);
    return true;
}

// Opens the register for a query; prints the reason and returns false when it cannot.
bool OpenRegister(const CRegisterChoice& choice, fleet::CFleetRegister& reg)
{
    if (reg.OpenForReading(choice.location)) return true;
    std::fprintf(stderr, "vidi: %s\n", reg.Error().c_str());
    return false;
}

// Must run right after the failed query, while the register still holds that error; the result
// serves as the exit code.
int QueryFailed(const fleet::CFleetRegister& reg)
{
    std::fprintf(stderr, "vidi: %s\n", reg.Error().c_str());
    return kExitUnreadable;
}


} // namespace

// Reads all rows first and prints afterwards, so a failed query leaves stdout empty. RunFleetDue
// and RunFleetEvents work the same way.
int RunFleetList(const Args& args)
{
    CArgReader reader(args);
    const CRegisterChoice choice = TakeRegisterOptions(reader, false);
    const bool csv = reader.Flag("--csv");
    int interval = fleet::kDefaultCalibrationInterval, status = 0;
    // Comes before the general check below, so a bad number gets its own message and not just the
    // usage line.
    if (!TakeDays(reader, "--interval", interval, "list", status)) return status;
    if (reader.Bad() || !reader.Rest().empty()) return FleetUsage("list", "");
    fleet::CFleetRegister reg;
    if (!OpenRegister(choice, reg)) return kExitUnreadable;
    std::vector<fleet::CInstrumentStatus> rows;
    if (!fleet::ListInstruments(reg, Now(), interval, rows)) return QueryFailed(reg);
    // Returns before the count line at the end, which would not be a CSV row.
    if (csv) {
        std::fputs(CsvLine(fleet::InstrumentCsvHeader()).c_str(), stdout);
        for (const auto& s : rows) std::fputs(CsvLine(fleet::InstrumentCsvRow(s)).c_str(), stdout);
        return kExitOk;
    }
    // The cells below must keep the order of these headings. The due cell reads daysToDue whenever
    // nextDueDay is set, so the two have to be filled together; -3 adds "(overdue)", 0 does not.
    std::vector<std::vector<std::string>> table{
        {"Serial", "Name", "Model", "Firmware", "Last read", "Days", "Sensors", "Calibration due", "Last bump"}};
    for (const auto& s : rows)
        table.push_back({s.serialText, s.name, s.modelName, s.firmware, FormatTime(s.lastDownload, "%Y-%m-%d %H:%M"),
                         std::to_string(s.daysSinceDownload), fleet::SensorsText(s),
                         s.nextDueDay ? IsoDate(*s.nextDueDay) + (*s.daysToDue < 0 ? " (overdue)" : "") : "",
                         s.lastBump ? FormatTime(*s.lastBump, "%Y-%m-%d ") + fleet::BumpResultText(s) : ""});
    PrintTable(table);
    std::printf("%zu instrument(s) in %s\n", rows.size(), reg.Display().c_str());
    return kExitOk;
}

// Two day counts are at work: within says how far ahead to look, interval is the calibration
// interval handed to the query.
int RunFleetDue(const Args& args)
{
    CArgReader reader(args);
    const CRegisterChoice choice = TakeRegisterOptions(reader, false);
    const bool csv = reader.Flag("--csv");
    int within = 30, interval = fleet::kDefaultCalibrationInterval, status = 0;
    // The || stops at the first bad value, so only one problem is printed and status belongs to
    // it.
    if (!TakeDays(reader, "--within", within, "due", status) || !TakeDays(reader, "--interval", interval, "due", status)) return status;
    if (reader.Bad() || !reader.Rest().empty()) return FleetUsage("due", "");
    fleet::CFleetRegister reg;
    if (!OpenRegister(choice, reg)) return kExitUnreadable;
    std::vector<fleet::CDueSensor> rows;
    if (!fleet::DueSensors(reg, Now(), within, interval, rows)) return QueryFailed(reg);
    // Shared by CSV and table so that both use the same words. No daysLeft gives "no calibration
    // date", -1 gives "overdue", and 0, due today, still gives "due".
    auto state = [](const fleet::CDueSensor& d) {
        return !d.daysLeft ? "no calibration date" : *d.daysLeft < 0 ? "overdue" : "due";
    };
    if (csv) {
        std::fputs(CsvLine({"serial", "name", "model", "sensor", "gas", "last_calibration", "next_calibration_due", "days_left", "status"}).c_str(),
                   stdout);
        for (const auto& d : rows)
            std::fputs(CsvLine({d.serialText, d.name, d.modelName, std::to_string(d.sensor), d.gas, OptDate(d.lastCalibrationDay),
                                OptDate(d.dueDay), Opt(d.daysLeft), state(d)})
                           .c_str(),
                       stdout);
        return kExitOk;
    }
    std::vector<std::vector<std::string>> table{{"Serial", "Name", "Model", "Sensor", "Gas", "Last calibration", "Due", "Days left", "Status"}};
    for (const auto& d : rows)
        table.push_back({d.serialText, d.name, d.modelName, std::to_string(d.sensor), d.gas, OptDate(d.lastCalibrationDay),
                         OptDate(d.dueDay), Opt(d.daysLeft), state(d)});
    PrintTable(table);
    // The count is of all rows listed, including those shown as overdue or without a calibration
    // date.
    std::printf("%zu sensor(s) due within %d day(s)\n", rows.size(), within);
    return kExitOk;
}

// Lists events across the register; both filters are optional and are passed to the query
// together.
int RunFleetEvents(const Args& args)
{
    CArgReader reader(args);
    const CRegisterChoice choice = TakeRegisterOptions(reader, false);
    const bool csv = reader.Flag("--csv");
    std::string sinceText, serialText;
    const bool hasSince = reader.Option("--since", sinceText);
    const bool hasSerial = reader.Option("--serial", serialText);
    if (reader.Bad() || !reader.Rest().empty()) return FleetUsage("events", "");
    // An empty optional means no filter. The values are parsed into plain locals first, so a
    // filter is only set once its text proved valid.
    std::optional<std::time_t> since;
    std::optional<uint32_t> serial;
    if (hasSince) {
        std::time_t t;
        if (!ParseTimeArgument(sinceText, false, t)) return FleetUsage("events", "--since takes a date such as 2026-03-01");
        since = t;
    }
    if (hasSerial) {
        uint32_t s;
        if (!ParseSerial(serialText, s)) return FleetUsage("events", "--serial takes a serial number such as 01234567");
        serial = s;
    }
    fleet::CFleetRegister reg;
    if (!OpenRegister(choice, reg)) return kExitUnreadable;
    std::vector<fleet::CFleetEvent> rows;
    if (!fleet::ListEvents(reg, since, serial, rows)) return QueryFailed(reg);
    if (csv) {
        // CSV times go through IsoTime, while the table further down uses a form with a space
        // between date and time.
        std::fputs(CsvLine({"serial", "name", "time", "type", "code", "location", "value"}).c_str(), stdout);
        for (const auto& e : rows)
            std::fputs(CsvLine({e.serialText, e.name, IsoTime(e.time), e.type, e.code, e.location, e.value}).c_str(), stdout);
        return kExitOk;
    }
    std::vector<std::vector<std::string>> table{{"Serial", "Name", "Time", "Type", "Code", "Location", "Value"}};
    for (const auto& e : rows)
        table.push_back({e.serialText, e.name, FormatTime(e.time, "%Y-%m-%d %H:%M:%S"), e.type, e.code, e.location, e.value});
    PrintTable(table);
    std::printf("%zu event(s)\n", rows.size());
    return kExitOk;
}

// Writes the rows of one instrument as the register delivers them and does not collect them first,
// so a long history need not fit in memory here.
int RunFleetReadings(const Args& args)
{
    CArgReader reader(args);
    const CRegisterChoice choice = TakeRegisterOptions(reader, false);
    // The result is ignored, but the flag has to be taken: left in Rest, it would count as a
    // second argument and fail the check below.
    reader.Flag("--csv"); // the readings are always CSV
    const bool atmospheric = reader.Flag("--atmospheric");
    std::string fromText, toText;
    const bool hasFrom = reader.Option("--from", fromText);
    const bool hasTo = reader.Option("--to", toText);
    const std::vector<std::string> rest = reader.Rest();
    // Exactly one argument may remain, the serial number. With more than one the problem text is
    // empty and only the usage line appears.
    if (reader.Bad() || rest.size() != 1) return FleetUsage("readings", rest.empty() ? "name the instrument's serial number" : "");
    uint32_t serial;
    if (!ParseSerial(rest[0], serial)) return FleetUsage("readings", "'" + rest[0] + "' is not a serial number");
    // As in the exposure command, an absent option leaves its side of the period open.
    std::optional<std::time_t> from, to;
    std::time_t t;
    if (hasFrom) {
        if (!ParseTimeArgument(fromText, false, t)) return FleetUsage("readings", "--from takes a time such as 2026-03-01 or 2026-03-01T08:00");
        from = t;
    }
    if (hasTo) {
        if (!ParseTimeArgument(toText, true, t)) return FleetUsage("readings", "--to takes a time such as 2026-03-31 or 2026-03-31T18:00");
        to = t;
    }
    fleet::CFleetRegister reg;
    if (!OpenRegister(choice, reg)) return kExitUnreadable;
    bool known = false;
    // Asked before any output, so an unknown serial is an error with empty stdout. A known
    // instrument without readings in the period gives just the heading and a normal exit.
    if (!fleet::HasInstrument(reg, serial, known)) return QueryFailed(reg);
    if (!known) {
        std::fprintf(stderr, "vidi: the register has no instrument %08u\n", serial);
        return kExitUnreadable;
    }
    // Padded to eight digits, so 1234567 is written as "01234567"; built once and repeated in
    // every row.
    const std::string serialText = Format("%08u", serial);
    bool ok;
    // The two kinds of rows have different columns, so a run writes one or the other and never
    // mixes them.
    if (atmospheric) {
        std::fputs(CsvLine({"serial", "time", "pressure_mmhg", "temperature_c"}).c_str(), stdout);
        ok = fleet::ForEachAtmospheric(reg, serial, from, to, [&](const fleet::CAtmosphericRow& r) {
            std::fputs(CsvLine({serialText, IsoTime(r.time), std::to_string(r.pressure), std::to_string(r.temperature)}).c_str(), stdout);
        });
    } else {
        std::fputs(CsvLine({"serial", "time", "sensor", "gas", "units", "average", "peak"}).c_str(), stdout);
        // One row per sensor and time, so readings of several sensors at the same moment become
        // several lines with the same time.
        ok = fleet::ForEachReading(reg, serial, from, to, [&](const fleet::CReadingRow& r) {
            std::fputs(CsvLine({serialText, IsoTime(r.time), std::to_string(r.sensor), r.gas, r.units, fleet::CsvNumber(r.average),
                                fleet::CsvNumber(r.peak)})
                           .c_str(),
                       stdout);
        });
    }
    // Rows may already be on stdout when the query fails, so a script has to check the exit code
    // to know that the list is whole.
    return ok ? kExitOk : QueryFailed(reg);
}

} // namespace vidi::cli
