// vidi-sim: a simulated instrument on a pseudo-terminal.
#include "data/clock.h"
#include "sim/profile.h"
#include "sim/sim_server.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace vidi::sim;

namespace {

// The handler only sets this flag, since little else is allowed inside a signal handler; the loop
// at the end of main polls it and shuts down.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

// Returns the failure code so that callers can print and leave in one statement. A null problem
// prints the usage text alone, as for --help, which replaces the result with 0.
int Usage(const char* problem)
{
    if (problem) std::fprintf(stderr, "vidi-sim: %s\n", problem);
    std::fprintf(stderr,
                 "usage: vidi-sim [--profile NAME|FILE] [--link PATH] [--pace] [--fault KIND:N[:ARG]]...\n"
                 "                [--command-log FILE] [--id N] [--periodic N] [--session N]\n"
                 "Serves a simulated instrument on a fresh pseudo-terminal and prints its device path.\n"
                 "Profiles: classU (default), class3, class4, classD, duvane, unknown (in %s).\n"
                 "Faults: checksum:N nak:N[:CODE] refuse:N[:CODE] silence:N[:K] truncate:N[:K] count:N disconnect:N delay:N[:MS] class:N[:BYTE]\n",
                 ProfileDirectory().c_str());
    return 1;
}

// Accepts a decimal number from 0 to 65535 with nothing after it, so "12x" is refused. On failure
// out keeps its value.
bool Number(const char* text, int& out)
{
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    vidi::CacheLocalTimeZone();
    std::string profile = "classU";
    CSimOptions options;
    // -1 means the option was not given, so 0 stays usable: --periodic 0 replaces the profile's
    // log with an empty one.
    int id = -1, periodic = -1, session = -1;
    std::vector<std::string> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value as the last argument matches no branch and is reported as
        // unknown.
        const bool hasValue = i + 1 < argc;
        if (a == "--help" || a == "-h") return Usage(nullptr), 0;
        if (a == "--pace") options.pace = true;
        else if (a == "--profile" && hasValue) profile = argv[++i];
        else if (a == "--link" && hasValue) options.link = argv[++i];
        else if (a == "--command-log" && hasValue) options.commandLog = argv[++i];
        else if (a == "--fault" && hasValue) faults.push_back(argv[++i]);
        else if (a == "--id" && hasValue) {
            if (!Number(argv[++i], id) || id > 255) return Usage("--id takes 0..255");
        } else if (a == "--periodic" && hasValue) {
            if (!Number(argv[++i], periodic)) return Usage("--periodic takes a record count");
        } else if (a == "--session" && hasValue) {
            if (!Number(argv[++i], session)) return Usage("--session takes a record count");
        } else return Usage(("unknown argument " + a).c_str());
    }

    CProfile p;
    std::string error;
    if (!LoadProfile(ResolveProfile(profile), p, error)) {
        std::fprintf(stderr, "vidi-sim: %s\n", error.c_str());
        return 1;
    }
    if (id >= 0) p.model.id = static_cast<uint8_t>(id);
    CLogPlan plan;
    // Generated logs use the loaded instrument's own sensor mask, so this must follow LoadProfile.
    plan.sensorMask = p.model.SensorMask();
    if (periodic >= 0) p.model.periodic = GeneratePeriodicLog(plan, periodic);
    if (session >= 0) p.model.session = GenerateSessionLog(plan, session);
    // Profile faults go ahead of those from the command line, and inserting at the front reverses
    // their own order: A, B in the profile and C on the command line give B, A, C.
    for (const std::string& spec : p.faults) faults.insert(faults.begin(), spec);
    for (const std::string& spec : faults) {
        CFault f;
        if (!ParseFault(spec, f)) return Usage(("bad fault '" + spec + "'").c_str());
        options.faults.Add(f);
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Writing to a closed pipe then returns an error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // The model is moved into the server, so p.model must not be read after this.
    CSimServer server(std::move(p.model), options);
    if (!server.Start(error)) {
        std::fprintf(stderr, "vidi-sim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", server.DevicePath().c_str());
    // Output to a pipe is buffered, so without the flush a script waiting for the device path
    // would not see it.
    std::fflush(stdout);
    while (!g_stop) ::usleep(50000);
    server.Stop();
    return 0;
}
