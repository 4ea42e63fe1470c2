// vidi download: the new-connection download without a display.
#include "cli/cli.h"
#include "cli/fleet_cli.h"
#include "cli/link_cli.h"

#include "document/atomic_file.h"
#include "document/document_file.h"
#include "vidi/new_connection.h"
#include "vidi/link_session.h"

#include <cstdio>
#include <cstdlib>

namespace vidi::cli {

// Settles everything that can be refused before the session starts, then hands
// RunNewConnectionDownload a callback that saves the record. The outcome is read from worst to
// best: port failed, no document, interrupted, incomplete, complete. The first case that matches
// picks the message and the exit code.
int RunDownload(const Args& args)
{
    CArgReader reader(args);
    std::string output, timeout;
    const bool readSession = reader.Flag("--session");
    const bool readPeriodic = reader.Flag("--periodic");
    const bool slow = reader.Flag("--no-fast-transfer");
    const CLinkOptions link = TakeLinkOptions(reader);
    const bool hasOutput = reader.Option("--output", output);
    const bool hasTimeout = reader.Option("--timeout", timeout);
    const CRegisterChoice registerChoice = TakeRegisterOptions(reader, true);
    // Runs after every option has been taken, so whatever Rest still holds is an unknown option or
    // a stray argument.
    if (reader.Bad() || !reader.Rest().empty()) return UsageError("download");
    // Stands when --timeout is absent, since the parser only runs when the option was given.
    int timeoutSeconds = 60;
    if (hasTimeout && !ParseTimeoutSeconds(timeout, timeoutSeconds)) return UsageError("download", "--timeout takes 1 to 3600 seconds");
    if (link.device.empty()) return UsageError("download", "--port DEVICE is required");
    if (!hasOutput || output.empty()) return UsageError("download", "--output FILE.qvd is required");

    // Find out now, not after minutes of transfer, that the document cannot be written there.
    std::string targetProblem;
    if (!CheckSaveTarget(output, targetProblem)) {
        std::fprintf(stderr, "vidi: cannot write %s: %s\n", output.c_str(), targetProblem.c_str());
        return kExitUsage;
    }

    PortFactory factory;
    CLinkSettings settings;
    if (!MakeLink(link, factory, settings)) return kExitUsage;
    settings.newSession = readSession;
    settings.newPeriodic = readPeriodic;
    settings.fastTransfer = !slow;
    // The limit is in milliseconds, so the default of 60 becomes 60000 and the largest accepted
    // value, 3600, becomes 3600000, which fits an int.
    settings.stallLimitMs = timeoutSeconds * 1000;
    CCliPrompt prompt(true);
    CLinkSession session(settings, prompt, factory);
    InstallInterruptHandler();
    CCliHost host;

    // Filled in by the callback below and read after the download returns, so both must outlive
    // that call.
    std::string saveError, recovered;
    // The returned bool tells the download whether the record was saved. The register is only
    // touched after a successful save, so it gains no entry for a document that was not written.
    const CDownloadOutcome out = RunNewConnectionDownload(session, host, [&](std::unique_ptr<CSentrova>& record, const std::string&) {
        const CFileResult r = SaveDocumentWithRecovery(output, *record, RecoveryFolder(), recovered);
        if (!r.ok) saveError = r.reason;
        else RecordInRegister(registerChoice, *record, output);
        return r.ok;
    });
    if (out.portFailed) {
        std::fprintf(stderr, "vidi: (COM 1 is %s)\n", link.device.c_str());
        return kExitUsage;
    }
    // A set saveError means data was read but not written to the target; an empty one means the
    // reason lies in the outcome itself.
    if (!out.documentCreated) {
        if (!saveError.empty()) {
            std::fprintf(stderr, "vidi: cannot write %s: %s\n", output.c_str(), saveError.c_str());
            if (!recovered.empty()) std::fprintf(stderr, "vidi: the data read was kept in %s\n", recovered.c_str());
            else std::fprintf(stderr, "vidi: the data read could not be kept in a recovery file either\n");
        } else std::fprintf(stderr, "vidi: no document: %s\n", out.reason.c_str());
        return kExitUnreadable;
    }
    std::printf("%s -> %s\n", out.title.c_str(), output.c_str());
    // Tested before out.incomplete, so an interrupted download gets this message and not the
    // warnings below. Both cases exit with kExitIncomplete.
    if (g_interrupted) {
        // Whatever was not read when Ctrl+C came is missing, flagged or not.
        std::fprintf(stderr, "vidi: interrupted; the data read so far was saved\n");
        return kExitIncomplete;
    }
    if (out.incomplete) {
        std::fprintf(stderr, "vidi: warning: Data Download Incomplete (the partial data was saved)\n");
        if (!out.unreadLogs.empty()) std::fprintf(stderr, "vidi: %s\n", UnreadLogsText(out.unreadLogs).c_str());
        if (out.stalled) std::fprintf(stderr, "vidi: no answer from the instrument for %d seconds: the download stopped\n", timeoutSeconds);
        return kExitIncomplete;
    }
    return kExitOk;
}

} // namespace vidi::cli
