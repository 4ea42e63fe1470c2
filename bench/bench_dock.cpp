// A docking rack: 1, 2, 4 and 8 instruments, each a vidi-sim process on its own paced
// pseudo-terminal (every byte at the 9600-baud byte time) with a 1,000-record periodic log,
// read at once by one port watcher per port (general information and the periodic log),
// as `vidi watch --once --periodic` does. Counters:
//
//   wall_s            from the start of the watchers until every port has saved its document
//   ratio_to_one      wall_s / wall_s of one port (goals: <= 1.15 at 4 ports, <= 1.3 at 8)
//   cpu_ms_per_download  this process's CPU time (user + system, every thread: watchers,
//                     pollers, transfer workers, saving) divided by the ports
//
// The simulators run as separate processes so that their CPU is not counted.
#include "dock/port_watch.h"
#include "vidi/posix_serial_port.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace vidi;

namespace {

constexpr int kRecords = 1000;

// One vidi-sim process; its first line on stdout is its device.
struct CSimProcess {
    pid_t pid = -1;
    std::string device;
    CSimProcess()
    {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {VIDI_SIM_PATH, "--profile", "classU", "--pace", "--periodic", std::to_string(kRecords)};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (FILE* out = ::fdopen(fds[0], "r")) {
            char line[256] = {};
            if (std::fgets(line, sizeof line, out)) device = line;
            while (!device.empty() && (device.back() == '\n' || device.back() == '\r')) device.pop_back();
            std::fclose(out);
        }
    }
    ~CSimProcess()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

double CpuSeconds()
{
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double g_wallOfOne = 0;

void BM_DockPorts(benchmark::State& state)
{
    const int ports = static_cast<int>(state.range(0));
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("vidi-bench-dock-" + std::to_string(::getpid()));
    double wall = 0, cpu = 0;
    bool complete = true;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CSimProcess>> sims;
        for (int i = 0; i < ports; ++i) sims.push_back(std::make_unique<CSimProcess>());
        dock::IPortWatchObserver quiet;
        std::vector<std::unique_ptr<dock::CPortWatch>> watches;
        for (int i = 0; i < ports; ++i) {
            dock::CWatchOptions options;
            options.dir = (root / std::to_string(i)).string();
            std::filesystem::remove_all(options.dir);
            std::filesystem::create_directories(options.dir);
            options.periodic = true;
            options.once = true;
            watches.push_back(std::make_unique<dock::CPortWatch>(
                sims[i]->device, options, [] { return std::unique_ptr<CSerialPort>(std::make_unique<CPosixSerialPort>()); }, quiet));
        }
        const double cpu0 = CpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        for (auto& w : watches) w->Start();
        for (auto& w : watches) w->Join();
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu = CpuSeconds() - cpu0;
        for (auto& w : watches) complete = complete && w->Status().state == dock::PortState::Done;
        state.SetIterationTime(wall);
    }
    std::filesystem::remove_all(root);
    if (!complete) state.SkipWithError("a port did not deliver a complete document");
    if (ports == 1) g_wallOfOne = wall;
    state.counters["wall_s"] = wall;
    if (g_wallOfOne > 0) state.counters["ratio_to_one"] = wall / g_wallOfOne;
    state.counters["cpu_ms_per_download"] = cpu * 1000.0 / ports;
}

} // namespace

BENCHMARK(BM_DockPorts)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
