/*
 * Reads the exposure options of a command line and prints exposure results as CSV or as an aligned
 * table. TakeExposureOptions fills a choice with the options and the loaded limit table, which the
 * calculation later uses through a pointer. The printing functions then walk the result shift by
 * shift and sensor by sensor, and can leave out sensors that are not over a limit. The small text
 * helpers build single table cells and return an empty string where there is nothing to show.
 */
#include "cli/exposure_cli.h"

#include "cli/fleet_cli.h"
#include "exposure/exposure_text.h"
#include "fleet/civil_time.h"
#include "fleet/csv.h"

#include <cstdio>
#include <cstdlib>

namespace vidi::cli {

using namespace exposure;

// The two kinds of failure are kept apart for the caller: bad usage sets problem and prints
// nothing, while a limit table that cannot be loaded is reported here and sets unreadable. On
// failure choice may already be partly filled.
bool TakeExposureOptions(CArgReader& reader, CExposureChoice& choice, std::string& problem, bool& unreadable)
{
    unreadable = false;
    choice.csv = reader.Flag("--csv");
    choice.options.briefScala = reader.Flag("--brief-scala");
    std::string text;
    if (reader.Option("--twa", text)) {
        const std::optional<TwaMethod> method = ParseMethod(text);
        if (!method) return problem = "--twa takes 8h or sampled", false;
        choice.options.method = *method;
    }
    if (reader.Option("--shift-gap", text)) {
        char* end = nullptr;
        const long minutes = std::strtol(text.c_str(), &end, 10);
        // *end rejects trailing characters such as the m in "30m". The upper bound also rejects
        // numbers too large for strtol, which returns the largest long for them, and keeps the
        // cast to int in range.
        if (text.empty() || *end || minutes < 1 || minutes > 100000) return problem = "--shift-gap takes a number of minutes", false;
        choice.options.shiftGapMinutes = static_cast<int>(minutes);
    }
    std::string limits = "osha";
    reader.Option("--limits", limits);
    if (reader.Bad()) return problem = "an option lacks its value", false;
    CLimitTableResult loaded = LoadLimitTable(limits);
    if (!loaded.table) {
        std::fprintf(stderr, "vidi: %s\n", loaded.error.c_str());
        unreadable = true;
        return false;
    }
    choice.table = std::move(*loaded.table);
    // This points into choice itself, so a copied or moved choice would still refer to the table
    // of the old object. Keep the choice in place while its options are in use.
    choice.options.limits = &choice.table;
    return true;
}

void PrintExposureCsvHeading() { std::fputs(fleet::CsvLine(CsvColumns()).c_str(), stdout); }

void PrintExposureCsv(const CExposureResult& result, bool overOnly)
{
    for (const CShiftExposure& shift : result.shifts)
        for (const CSensorExposure& s : shift.sensors)
            if (!overOnly || s.over) std::fputs(fleet::CsvLine(CsvRow(result.serial, shift, s, fleet::IsoTime)).c_str(), stdout);
}

namespace {

std::string WithPercent(const std::optional<double>& value, const std::optional<double>& limit)
{
    if (!limit) return "";
    const std::string percent = PercentText(Percent(value, limit));
    return Decimal(limit) + (percent.empty() ? "" : " (" + percent + ")");
}

// Like WithPercent, but a set point that is switched off is still shown, with "off" between its
// value and the percentage.
std::string SetPointText(const std::optional<CSetPoint>& point, const std::optional<double>& value)
{
    if (!point) return "";
    const std::string percent = PercentText(Percent(value, point->value));
    return Decimal(point->value) + (point->enabled ? "" : " off") + (percent.empty() ? "" : " (" + percent + ")");
}

std::string Notes(const CSensorExposure& s)
{
    std::string notes;
    // Puts "; " between notes and drops empty ones, so the calls below can pass texts that may be
    // empty without checking them.
    auto add = [&](const std::string& text) {
        if (!text.empty()) notes += (notes.empty() ? "" : "; ") + text;
    };
    add(s.empty);
    // The bounds 19.5 and 23.5 are fixed text here, not taken from the result, so they must be
    // kept in step with the calculation of the minutes.
    if (s.oxygen && s.minimum)
        add("min " + Decimal(s.minimum) + ", max " + Decimal(s.maximum) + ", " + Decimal(s.minutesBelow) + " min below 19.5, " +
            Decimal(s.minutesAbove) + " min above 23.5");
    if (s.basis == Basis::Peak || s.basis == Basis::Mixed) add(std::string("basis ") + BasisName(s.basis));
    if (s.reduction) add("TWA limit x " + Decimal(s.reduction) + " (Brief & Scala)");
    add(s.limitNote);
    add(StelPeriodText(s));
    return notes;
}

} // namespace

void PrintExposureTable(const CExposureResult& result, const std::string& instrument, bool overOnly)
{
    std::printf("%s  limits: %s\nmethod: %s\n", instrument.c_str(), result.table.empty() ? "none" : result.table.c_str(),
                MethodText(result.method, result.briefScala).c_str());
    for (const CShiftExposure& shift : result.shifts) {
        // The first row is the heading. Each sensor row below must supply the same 14 cells in the
        // same order, because PrintTable aligns purely by position.
        std::vector<std::vector<std::string>> rows = {
            {"sensor", "gas", "units", "sampled min", "TWA", "TWA limit", "STEL", "STEL limit", "peak", "ceiling", "set TWA",
             "set STEL", "over", "notes"}};
        std::string source;
        for (const CSensorExposure& s : shift.sensors) {
            if (overOnly && !s.over) continue;
            rows.push_back({std::to_string(s.sensorNumber), s.gas, s.units, Decimal(s.sampledMinutes), Decimal(s.twa),
                            WithPercent(s.twa, s.twaLimit), Decimal(s.stel), WithPercent(s.stel, s.stelLimit), Decimal(s.peak),
                            WithPercent(s.peak, s.ceiling), SetPointText(s.twaSetPoint, s.twa), SetPointText(s.stelSetPoint, s.stel),
                            OverText(s.over), Notes(s)});
            // Names each source once per shift: sensors with sources A, A and B give "A; B".
            if (!s.limitSource.empty() && source.find(s.limitSource) == std::string::npos)
                source += (source.empty() ? "" : "; ") + s.limitSource;
        }
        // Just the heading row means that no sensor was kept, so the shift is passed over before
        // its title is printed.
        if (rows.size() == 1) continue;
        // Start and end are in seconds, so a shift of 30600 s prints as 8.50 h.
        std::printf("\nshift %s to %s (%.2f h, interval %d s)\n", fleet::IsoTime(shift.start).c_str(), fleet::IsoTime(shift.end).c_str(),
                    static_cast<double>(shift.end - shift.start) / 3600.0, shift.intervalSeconds);
        PrintTable(rows);
        if (!source.empty()) std::printf("limits from: %s\n", source.c_str());
    }
}

} // namespace vidi::cli
