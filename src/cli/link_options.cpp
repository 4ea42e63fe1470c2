// --port and --trace of the commands that talk to an instrument.
#include "cli/link_cli.h"

namespace vidi::cli {

CLinkOptions TakeLinkOptions(CArgReader& reader)
{
    CLinkOptions options;
    options.portGiven = reader.Option("--port", options.device);
    reader.Option("--trace", options.trace);
    return options;
}

bool MakeLink(const CLinkOptions& options, PortFactory& factory, CLinkSettings& settings)
{
    if (!MakePortFactory(options.trace, factory)) return false;
    settings = SettingsForDevice(options.device);
    return true;
}

} // namespace vidi::cli
