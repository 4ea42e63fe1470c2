#include "cli/cli.h"
#include "cli/open_document.h"
#include "cli/record_json.h"

#include <cstdio>

namespace vidi::cli {

int RunDump(const Args& args)
{
    CArgReader reader(args);
    const auto rest = reader.Rest();
    if (rest.size() != 1 || rest[0].rfind("--", 0) == 0) return UsageError("dump", "expected one document");
    CSentrova record;
    if (!OpenForCli(rest[0], record)) return kExitUnreadable;
    const std::string text = RecordToJson(record).dump(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return kExitOk;
}

} // namespace vidi::cli
