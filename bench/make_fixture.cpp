// make_fixture: writes a sample instrument document with generated datalogs.
//   make_fixture [--periodic N] [--session N] [--seed N] --output FILE.qvd
#include "data/clock.h"
#include "document/document_file.h"
#include "sim/sample_record.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone();
    int periodic = 2000, session = 400;
    // Keeps its default seed unless --seed is given.
    vidi::sim::CLogPlan plan;
    std::string output;
    for (int i = 1; i < argc; ++i) {
        // An option standing last has no value; it then matches no branch below and ends in the
        // usage message, as an unknown word does.
        const bool hasValue = i + 1 < argc;
        // The ++i consumes the value, so the loop does not look at it as an option.
        if (!std::strcmp(argv[i], "--periodic") && hasValue) periodic = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--session") && hasValue) session = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--seed") && hasValue) plan.seed = static_cast<uint32_t>(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--output") && hasValue) output = argv[++i];
        else {
            std::fprintf(stderr, "usage: make_fixture [--periodic N] [--session N] [--seed N] --output FILE.qvd\n");
            return 1;
        }
    }
    // Both counts may run from 0 to 65535 inclusive; -1 or 65536 is refused, as is a missing
    // --output.
    if (output.empty() || periodic < 0 || periodic > 65535 || session < 0 || session > 65535) {
        std::fprintf(stderr, "usage: make_fixture [--periodic N] [--session N] [--seed N] --output FILE.qvd\n");
        return 1;
    }
    vidi::CSentrova record;
    vidi::sim::FillSampleRecord(record, periodic, session, plan);
    const vidi::CFileResult saved = vidi::SaveDocument(output, record);
    if (!saved.ok) {
        std::fprintf(stderr, "make_fixture: cannot write %s: %s\n", output.c_str(), saved.reason.c_str());
        // Exit code 2 tells a failed save from the 1 of a usage error.
        return 2;
    }
    return 0;
}
