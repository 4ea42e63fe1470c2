// vidi chart: pictures of the chart pages. Drawing needs the desktop toolkit, which this
// tool does not link: the work is done by the vidi-chart program installed beside it,
// started directly (no shell, no search path) with the same arguments. `vidi incident`
// starts vidi-incident the same way.
#include "cli/cli.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vidi::cli {

namespace {

// The folder of the running program, from /proc/self/exe; empty when unknown.
std::string OwnFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash);
}

} // namespace

int RunChart(const Args& args)
{
    if (args.empty()) return UsageError("chart", "expected one document");
    return RunToolBeside("vidi-chart", args);
}

int RunToolBeside(const char* tool, const Args& args)
{
    const std::string program = OwnFolder() + "/" + tool;
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vidi: %s is missing; pictures need the desktop program's libraries\n", program.c_str());
        return kExitUnreadable;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        std::fprintf(stderr, "vidi: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        return kExitUnreadable;
    }
    if (child == 0) {
        execv(program.c_str(), argv.data());
        std::fprintf(stderr, "vidi: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : kExitUnreadable;
}

} // namespace vidi::cli
