/*
 * Prints a plain-text summary of one document to stdout. RunInfo accepts a single word that is not
 * an option, has OpenForCli fill a record from it, and then walks that record from top to bottom:
 * instrument heading, sensors with their alarms, the two logs and the response factors. The
 * summary starts after the document has opened, so a usage or open failure returns its exit code
 * before the heading is printed.
 */
#include "cli/cli.h"
#include "cli/open_document.h"
#include "cli/record_json.h"

#include "data/class_table.h"
#include "data/format.h"
#include "document/partial_data.h"

#include <cstdio>

namespace vidi::cli {
namespace {

std::string ClassName(char c) { return IsKnownClass(c) ? Format("class %c", c) : "unknown class"; }

void PrintAlarm(const CAlarmData& a, int index)
{
    std::printf("      alarm %d: %-18s %8s  %s, %s\n", index + 1, a.typeName.c_str(), a.valueText.c_str(),
                a.enable ? "enabled" : "disabled", a.latch ? "latching" : "non-latching");
}

} // namespace

int RunInfo(const Args& args)
{
    CArgReader reader(args);
    const auto rest = reader.Rest();
    // The size test comes first, so rest[0] is not touched when the list is empty. A word starting
    // with -- is refused because this subcommand takes no options.
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0) return UsageError("info", "expected one document");
    CSentrova r;
    if (!OpenForCli(rest[0], r)) return kExitUnreadable;
    const CGeneralData& g = r.general;

    std::printf("Instrument   %s \"%s\", serial %s, ID %d (%s)\n", g.modelName.c_str(), g.name.c_str(),
                g.serialText.c_str(), r.instrumentId, ClassName(r.instrumentClass).c_str());
    std::printf("Model        %s, firmware %s\n", g.modelCode.c_str(), g.firmwareText.c_str());
    if (!g.batteryName.empty()) std::printf("Battery      %s\n", g.batteryName.c_str());
    std::printf("Transferred  %s\n", r.lastTransferTime.IsValid() ? r.lastTransferTime.Format("%Y-%m-%d %H:%M").c_str() : "unknown");
    if (r.formatVersion != kFormatVersion257) std::printf("Format       version %d (older format)\n", r.formatVersion);
    const std::string partial = PartialDataNote(r);
    if (!partial.empty()) std::printf("Incomplete   %s\n", partial.c_str());

    std::printf("\nSensors (%d installed)\n", g.installedCount);
    for (int i = 0; i < 5; ++i) {
        const CSensorData& s = r.sensors[static_cast<size_t>(i)];
        // Slots without data are skipped but keep their number: data in slots 0 and 2 is listed as
        // sensors 1 and 3.
        if (!s.hasData) continue;
        std::printf("  %d  %-5s full scale %s %s\n", i + 1, s.gasName.c_str(), s.fullScaleText.c_str(), s.units.c_str());
        for (int a = 0; a < 4; ++a)
            if (s.alarms[static_cast<size_t>(a)].hasData) PrintAlarm(s.alarms[static_cast<size_t>(a)], a);
    }

    // The stored interval counts steps of 15 seconds, so a value of 4 prints as 60 s.
    std::printf("\nPeriodic log %d gas readings, %d atmospheric readings, interval %d s\n", r.pdl.ReadingCount(),
                r.pdl.AtmosphericCount(), r.periodicInterval * 15);
    // front() and back() need a non-empty list, so an empty log gets no time range.
    if (!r.pdl.Items().empty())
        std::printf("             %s to %s\n", IsoTime(r.pdl.Items().front().time).c_str(), IsoTime(r.pdl.Items().back().time).c_str());
    std::printf("Session log  %d events in %zu sessions\n", r.sdl.EventCount(), r.Sessions().size());
    for (const CSessionItem& s : r.Sessions())
        std::printf("  %s - %s  %3zu events\n", IsoTime(s.startTime).c_str(), IsoTime(s.endTime).c_str(), s.events.size());
    if (r.rf.totalCount)
        std::printf("\nResponse factors: revision %d, %d entries (%d factory, %d user)\n", r.rf.revision,
                    r.rf.totalCount, r.rf.defaultCount, r.rf.UserCount());
    return kExitOk;
}

} // namespace vidi::cli
