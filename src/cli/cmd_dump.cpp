/*
 * Opens one document and streams its record to stdout as JSON, turning a failed write into an
 * error exit.
 */
#include "cli/cli.h"
#include "cli/open_document.h"
#include "cli/record_json.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vidi::cli {

int RunDump(const Args& args)
{
    CArgReader reader(args);
    const auto rest = reader.Rest();
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0) return UsageError("dump", "expected one document");
    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    // Keeps the first write error. The callback returns nothing and cannot stop the writer, so
    // later pieces are dropped instead.
    int writeError = 0;
    WriteRecordJson(record, [&](std::string_view piece) {
        if (!writeError && std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size()) writeError = errno;
    });
    // Output still buffered by stdio can fail here even though each fwrite succeeded.
    if (!writeError && std::fflush(stdout) != 0) writeError = errno;
    if (writeError) {
        std::fprintf(stderr, "vidi: writing the dump failed: %s\n", std::strerror(writeError));
        return kExitUnreadable;
    }
    return kExitOk;
}

} // namespace vidi::cli
