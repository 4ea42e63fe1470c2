// --port and --trace of the commands that talk to an instrument.
#include "cli/link_cli.h"

#include <cstdlib>

namespace vidi::cli {

CLinkOptions TakeLinkOptions(CArgReader& reader)
{
    CLinkOptions options;
    // The return value is kept apart from the text, so that an empty --port value still differs
    // from no --port.
    options.portGiven = reader.Option("--port", options.device);
    reader.Option("--trace", options.trace);
    return options;
}

bool ParseTimeoutSeconds(const std::string& text, int& seconds)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The whole text must be used up, so "90s" is refused at the 's'. A number too big for long
    // comes back as LONG_MAX and fails the upper limit.
    if (text.empty() || *end != '\0' || v < 1 || v > 3600) return false;
    seconds = static_cast<int>(v);
    return true;
}

bool MakeLink(const CLinkOptions& options, PortFactory& factory, CLinkSettings& settings)
{
    // The port factory comes first, so settings stay untouched when it fails.
    if (!MakePortFactory(options.trace, factory)) return false;
    settings = SettingsForDevice(options.device);
    return true;
}

} // namespace vidi::cli
