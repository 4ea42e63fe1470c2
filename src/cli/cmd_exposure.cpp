// vidi exposure: exposure per shift and sensor of a document against a limit table.
// vidi incident: every sensor's readings and the session events around one event, as CSV
// here, or as a picture by vidi-incident (installed beside vidi).
#include "cli/cli.h"
#include "cli/exposure_cli.h"
#include "cli/open_document.h"

#include "data/format.h"
#include "exposure/exposure_record.h"
#include "fleet/civil_time.h"
#include "fleet/csv.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace vidi::cli {

// Computes the exposure of a single document; RunFleetExposure does the same for each log in the
// register and shares the option parsing and printing.
int RunExposure(const Args& args)
{
    CArgReader reader(args);
    CExposureChoice choice;
    std::string problem;
    bool unreadable = false;
    // A false return covers two cases: unreadable exits at once, while the rest is a usage error
    // explained by problem.
    if (!TakeExposureOptions(reader, choice, problem, unreadable)) return unreadable ? kExitUnreadable : UsageError("exposure", problem);
    const std::vector<std::string> rest = reader.Rest();
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0)
        return UsageError("exposure", rest.size() == 1 ? "unknown option " + rest[0] : "expected one document");
    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    // Without periodic readings there is nothing to compute, so this stops before a heading or an
    // empty table is printed.
    if (record.pdl.ReadingCount() == 0) {
        std::fprintf(stderr, "vidi: %s holds no periodic datalog readings\n", rest[0].c_str());
        return kExitUsage;
    }
    // Only a note on stderr: the calculation goes on with both options as given, and the CSV on
    // stdout stays unmixed.
    if (choice.options.briefScala && choice.options.method == exposure::TwaMethod::EightHour)
        std::fprintf(stderr, "vidi: note: Brief & Scala reduces the limit for the shift's average (--twa sampled); "
                             "the 8-hour TWA already counts the hours past 8\n");
    const exposure::CExposureResult result = exposure::ComputeExposure(record, choice.options);
    if (choice.csv) {
        PrintExposureCsvHeading();
        // The false is the over-only switch, which RunFleetExposure sets from --over; here every
        // shift is wanted.
        PrintExposureCsv(result, false);
    } else {
        const std::string name = record.general.name.empty() ? "" : "  " + record.general.name;
        PrintExposureTable(result, "instrument " + result.serial + name, false);
    }
    return kExitOk;
}

// Checks all arguments before choosing by file suffix: pictures go to vidi-incident, CSV is
// written here.
int RunIncident(const Args& args)
{
    CArgReader reader(args);
    // The minutes keep this default when --minutes is absent, and it passes through the same range
    // check as a typed value.
    std::string eventText, minutesText = "30", output;
    const bool hasEvent = reader.Option("--event", eventText);
    reader.Option("--minutes", minutesText);
    reader.Option("--output", output);
    const std::vector<std::string> rest = reader.Rest();
    if (reader.Bad() || rest.size() != 1 || rest[0].rfind("--", 0) == 0)
        return UsageError("incident", rest.size() == 1 && rest[0].rfind("--", 0) == 0 ? "unknown option " + rest[0] : "expected one document");
    char* end = nullptr;
    const long number = std::strtol(eventText.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves end at "x" and is
    // refused. The upper bound keeps the later cast to int exact.
    if (!hasEvent || eventText.empty() || *end || number < 1 || number > 10000000)
        return UsageError("incident", "--event takes the number of a session event (as vidi dump numbers them)");
    const long minutes = std::strtol(minutesText.c_str(), &end, 10);
    if (minutesText.empty() || *end || minutes < 1 || minutes > 1440) return UsageError("incident", "--minutes takes 1 to 1440");
    if (output.empty()) return UsageError("incident", "--output is required");
    // "Report.CSV" gives ".csv". A name shorter than four characters gives an empty suffix, which
    // falls through to the usage error.
    std::string suffix = output.size() >= 4 ? output.substr(output.size() - 4) : "";
    // tolower is undefined for negative values other than EOF, hence the step through unsigned
    // char for non-ASCII names.
    for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Passes on the arguments as they came, so the tool parses them again for itself.
    if (suffix == ".png" || suffix == ".pdf") return RunToolBeside("vidi-incident", args);
    if (suffix != ".csv") return UsageError("incident", "the output must end in .png, .pdf or .csv");

    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    const exposure::CExposureLog log = exposure::ExposureLogOf(record);
    // Empty when the document has no event with that number; the message below then names how many
    // there are.
    const std::optional<exposure::CIncident> incident = exposure::EventIncident(record, log, static_cast<int>(number), static_cast<int>(minutes));
    if (!incident) {
        std::fprintf(stderr, "vidi: %s has %zu session events; there is no event %ld\n", rest[0].c_str(),
                     exposure::SessionMarkers(record).size(), number);
        return kExitUsage;
    }
    // Opened only once the incident is known to exist, because mode "w" empties an existing file.
    // The deleter closes it on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(output.c_str(), "w"), std::fclose);
    if (!file) {
        std::fprintf(stderr, "File %s could not be opened!\n", output.c_str());
        return kExitUnreadable;
    }
    std::string text = fleet::CsvLine(exposure::IncidentCsvColumns());
    for (const auto& row : exposure::IncidentCsvRows(*incident, fleet::IsoTime)) text += fleet::CsvLine(row);
    // The flush is part of the check, since a full disk may only show when the buffered text is
    // really written.
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() || std::fflush(file.get()) != 0) {
        std::fprintf(stderr, "File %s could not be written!\n", output.c_str());
        return kExitUnreadable;
    }
    return kExitOk;
}

} // namespace vidi::cli
