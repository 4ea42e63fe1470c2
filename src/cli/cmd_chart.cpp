// vidi chart: pictures of the chart pages. Drawing needs the desktop toolkit, which this
// tool does not link: the work is done by the vidi-chart program installed beside it,
// started with the same arguments.
#include "cli/helper_program.h"

namespace vidi::cli {

int RunChart(const Args& args)
{
    if (args.empty()) return UsageError("chart", "expected one document");
    return RunHelperProgram("vidi-chart", args);
}

} // namespace vidi::cli
