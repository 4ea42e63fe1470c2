// vidi fleet exposure: exposure per shift and sensor of every instrument in the register,
// or only the shifts over a limit.
#include "cli/cli.h"
#include "cli/exposure_cli.h"
#include "cli/fleet_cli.h"

#include "fleet/fleet_exposure.h"

#include <cstdio>

namespace vidi::cli {

int FleetUsage(const char* sub, const std::string& problem);

// Computes and prints one instrument at a time inside the register's callback, so no results are
// gathered across instruments.
int RunFleetExposure(const Args& args)
{
    CArgReader reader(args);
    const CRegisterChoice choice = TakeRegisterOptions(reader, false);
    const bool overOnly = reader.Flag("--over");
    std::string fromText, toText;
    const bool hasFrom = reader.Option("--from", fromText);
    const bool hasTo = reader.Option("--to", toText);
    CExposureChoice exposure;
    std::string problem;
    bool unreadable = false;
    if (!TakeExposureOptions(reader, exposure, problem, unreadable)) return unreadable ? kExitUnreadable : FleetUsage("exposure", problem);
    const std::vector<std::string> rest = reader.Rest();
    if (!rest.empty()) return FleetUsage("exposure", "unexpected " + rest[0]);
    // Each bound stays empty when its option is absent, which is how the query is told that this
    // side is open.
    std::optional<std::time_t> from, to;
    std::time_t t;
    if (hasFrom) {
        if (!ParseTimeArgument(fromText, false, t)) return FleetUsage("exposure", "--from takes a time such as 2026-03-01 or 2026-03-01T08:00");
        from = t;
    }
    if (hasTo) {
        if (!ParseTimeArgument(toText, true, t)) return FleetUsage("exposure", "--to takes a time such as 2026-03-31 or 2026-03-31T18:00");
        to = t;
    }
    fleet::CFleetRegister reg;
    if (!reg.OpenForReading(choice.location)) {
        std::fprintf(stderr, "vidi: %s\n", reg.Error().c_str());
        return kExitUnreadable;
    }
    // Printed once ahead of the loop, so the rows of all instruments share one heading and a run
    // without matches still yields valid CSV.
    if (exposure.csv) PrintExposureCsvHeading();
    bool first = true;
    const bool ok = fleet::ForEachExposureLog(reg, from, to, [&](const fleet::CExposureInstrument& instrument, const exposure::CExposureLog& log) {
        const exposure::CExposureResult result = exposure::ComputeExposure(log, exposure.options);
        // Leaves only the callback for this instrument; the CSV printer applies the over-only
        // filter itself.
        if (exposure.csv) return PrintExposureCsv(result, overOnly);
        // Without --over this starts true and every instrument is printed. With it, one sensor
        // over its limit in one shift is enough.
        bool any = !overOnly;
        for (const auto& shift : result.shifts)
            for (const auto& s : shift.sensors) any = any || s.over;
        // Returns before first changes, so a left-out instrument adds no blank line and the first
        // printed table has none above it.
        if (!any) return;
        if (!first) std::printf("\n");
        first = false;
        PrintExposureTable(result, "instrument " + instrument.serialText + (instrument.name.empty() ? "" : "  " + instrument.name), overOnly);
    });
    // The query can fail after some instruments were printed, so only the exit code shows that the
    // output is cut short.
    if (!ok) {
        std::fprintf(stderr, "vidi: %s\n", reg.Error().c_str());
        return kExitUnreadable;
    }
    return kExitOk;
}

} // namespace vidi::cli
