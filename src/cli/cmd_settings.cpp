// vidi settings: the writable settings of an instrument as JSON, from a document or
// straight from the instrument on a port (which also gives the response factor table).
#include "cli/cli.h"
#include "cli/open_document.h"
#include "cli/read_instrument.h"
#include "cli/settings_json.h"

#include "data/class_table.h"
#include "document/atomic_file.h"
#include "settings/settings_of.h"

#include <cstdio>

namespace vidi::cli {

int RunSettings(const Args& args)
{
    // The options are taken out first, so that Rest() leaves just the document name or stray words
    // to be checked below.
    CArgReader reader(args);
    std::string output;
    const bool hasOutput = reader.Option("--output", output);
    const CLinkOptions link = TakeLinkOptions(reader);
    const bool hasPort = link.portGiven;
    const auto rest = reader.Rest();
    if (reader.Bad()) return UsageError("settings", "an option is missing its value");
    for (const std::string& word : rest)
        if (word.rfind("--", 0) == 0) return UsageError("settings", "unknown option " + word);
    // Exactly one source is allowed. The first test catches both or neither: a port with one
    // document is true == true, no port and no document is false == false. A port with two words
    // passes it as true == false, which is why the count is tested again.
    if (hasPort == (rest.size() == 1) || rest.size() > 1 || (hasPort && link.device.empty()))
        return UsageError("settings", "expected one document or --port DEVICE");

    CSentrova fromFile;
    std::unique_ptr<CSentrova> fromPort;
    if (hasPort) {
        PortFactory factory;
        CLinkSettings settings;
        if (!MakeLink(link, factory, settings)) return kExitUsage;
        CCliPrompt prompt(false);
        CLinkSession session(settings, prompt, factory);
        InstallInterruptHandler();
        CCliHost host;
        CInstrumentRead read = ReadInstrument(session, host, true);
        // Tested before the record, because a port failure ends with the usage code while a
        // working port without an instrument ends with kExitUnreadable.
        if (read.portFailed) {
            std::fprintf(stderr, "vidi: (COM 1 is %s)\n", link.device.c_str());
            return kExitUsage;
        }
        if (!read.record) {
            std::fprintf(stderr, "vidi: no instrument: %s\n", read.reason.c_str());
            return kExitUnreadable;
        }
        // A missing table deserves a warning only for an instrument class that has one; the
        // remaining settings are still written.
        if (ClassRow(*read.record).responseFactors && !read.rfRead)
            std::fprintf(stderr, "vidi: warning: the response factor table could not be read; it is left out\n");
        fromPort = std::move(read.record);
    } else if (!OpenForCli(rest[0], fromFile)) {
        return kExitUnreadable;
    }
    // fromPort is set exactly when the port branch ran, since a read without a record has already
    // returned.
    const CSentrova& record = fromPort ? *fromPort : fromFile;
    const std::string text = SettingsToJson(settings::SettingsOf(record), record).dump(2) + "\n";
    if (!hasOutput) {
        std::fputs(text.c_str(), stdout);
        return kExitOk;
    }
    std::string error;
    if (!WriteFileAtomically(output, std::vector<uint8_t>(text.begin(), text.end()), error)) {
        std::fprintf(stderr, "vidi: cannot write %s: %s\n", output.c_str(), error.c_str());
        return kExitUnreadable;
    }
    return kExitOk;
}

} // namespace vidi::cli
