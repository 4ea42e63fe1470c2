// The programs themselves: vidi-sim on a pseudo-terminal, vidi download / watch on it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Launches the simulator and the command-line program as child processes and judges them from
// outside, by exit code, printed text, command log and files on disk. CSim starts the simulator
// and takes the device path from its first output line; Vidi runs one command to its end and
// gathers what it printed. The watch test drives CChild directly, because it has to interrupt a
// program that does not end by itself. CChild owns the process and the reading end of its output
// pipe.
extern char** environ;

namespace {

std::string TempDir()
{
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/vidi-e2e-XXXXXX";
    return ::mkdtemp(path) ? path : "/tmp";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A running program with its stdout on a pipe.
struct CChild {
    pid_t pid = -1;
    FILE* out = nullptr;

    // Standard error goes to a file rather than a second pipe: the test reads only one stream
    // while the child runs, and a full second pipe would block the child.
    CChild(std::vector<std::string> args, const std::string& errPath)
    {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // These pointers refer into args, which is a by-value parameter and so outlives the spawn
        // call. The null entry ends the list.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The parent's copy of the write end is closed by now; while it stayed open, Line would
        // wait forever instead of seeing the end of output.
        out = ::fdopen(fds[0], "r");
    }
    // Returns the text without its newline. An empty result means end of output or a blank line,
    // and Vidi stops collecting at either.
    std::string Line()
    {
        char buf[512] = {};
        if (!std::fgets(buf, sizeof buf, out)) return {};
        std::string s = buf;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    int Stop(int sig = SIGTERM)
    {
        if (pid > 0) ::kill(pid, sig);
        return Wait();
    }
    // Clearing pid marks the child as reaped, so neither Stop nor the destructor can signal a
    // process id the system has reused. Death by a signal gives -1, which no exit code can equal.
    int Wait()
    {
        int status = 0;
        if (pid > 0) ::waitpid(pid, &status, 0);
        pid = -1;
        if (out) std::fclose(out);
        out = nullptr;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~CChild()
    {
        if (pid > 0) Stop(SIGKILL);
    }
};

struct CSim {
    // Has to stay ahead of child: members are initialised in declaration order, and the child's
    // arguments and error file are built from dir.
    std::string dir = TempDir();
    CChild child;
    std::string device;
    // Reading the first line blocks until the simulator has printed its device path, so a test can
    // use device at once.
    explicit CSim(std::vector<std::string> args) : child(Args(args, dir), dir + "/sim.err") { device = child.Line(); }
    ~CSim()
    {
        // The simulator ends before its directory is removed, since its command log and error file
        // live there.
        child.Stop();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    static std::vector<std::string> Args(std::vector<std::string> args, const std::string& dir)
    {
        args.insert(args.begin(), VIDI_SIM_PATH);
        args.push_back("--command-log");
        args.push_back(dir + "/commands.txt");
        return args;
    }
    std::string Commands() const { return ReadFile(dir + "/commands.txt"); }
};

struct CResult {
    int code;
    std::string out, err;
};

CResult Vidi(const std::string& dir, std::vector<std::string> args)
{
    args.insert(args.begin(), VIDI_CLI_PATH);
    CChild child(args, dir + "/vidi.err");
    std::string out, line;
    while (!(line = child.Line()).empty()) out += line + "\n";
    const int code = child.Wait();
    return {code, out, ReadFile(dir + "/vidi.err")};
}

} // namespace

TEST(Cli, DownloadWritesADocumentThatOpens)
{
    CSim sim({"--profile", "classU"});
    ASSERT_EQ(sim.device.rfind("/dev/pts/", 0), 0u) << sim.device;
    const std::string qvd = sim.dir + "/u.qvd", trace = sim.dir + "/trace.txt";
    const CResult r = Vidi(sim.dir, {"download", "--port", sim.device, "--session", "--periodic", "--output", qvd, "--trace", trace});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "p01234567 -> " + qvd + "\n");
    const CResult info = Vidi(sim.dir, {"info", qvd});
    EXPECT_EQ(info.code, 0);
    EXPECT_NE(info.out.find("serial 01234567"), std::string::npos) << info.out;
    // Twenty characters take in three whole lines (5 + 5 + 8) and the first two digits of the
    // fourth.
    EXPECT_EQ(sim.Commands().substr(0, 20), "0111\n0103\n0117 01\n01");
    const std::string t = ReadFile(trace);
    EXPECT_NE(t.find("W 05 06 00 01 11 16 (6/6)"), std::string::npos);
    EXPECT_NE(t.find("R 55 13 07 01 11"), std::string::npos);
}

// Three failures are told apart: 1 for a port that does not open or a missing option, 2 for an
// instrument that cannot be identified, with no file written, and 3 for a document that was saved
// but is partial.
TEST(Cli, ExitCodesTellWhatHappened)
{
    {
        CSim sim({"--profile", "unknown"});
        const CResult r = Vidi(sim.dir, {"download", "--port", sim.device, "--output", sim.dir + "/x.qvd"});
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("unknown reply class"), std::string::npos) << r.err;
        struct stat st{};
        EXPECT_NE(::stat((sim.dir + "/x.qvd").c_str(), &st), 0);
    }
    {
        const std::string dir = TempDir();
        const CResult r = Vidi(dir, {"download", "--port", dir + "/no-such-port", "--output", dir + "/x.qvd"});
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find("Unable to open COM Port 1. Error code: 2"), std::string::npos) << r.err;
        EXPECT_EQ(Vidi(dir, {"download", "--output", dir + "/x.qvd"}).code, 1); // no --port
        std::filesystem::remove_all(dir);
    }
    {
        // Identify and model fine, the battery request unanswered twice: saved, incomplete.
        CSim sim({"--profile", "classD", "--fault", "silence:4:2"});
        const CResult r = Vidi(sim.dir, {"download", "--port", sim.device, "--output", sim.dir + "/d.qvd"});
        EXPECT_EQ(r.code, 3) << r.err;
        EXPECT_EQ(r.out, "p00909090 DATA DOWNLOAD INCOMPLETE -> " + sim.dir + "/d.qvd\n");
    }
}

TEST(Cli, ALogThatCouldNotBeReadIsNamedAndTheExitCodeSaysIncomplete)
{
    // classU sends 36 reply frames for its general information, then leaves the link.
    CSim sim({"--profile", "classU", "--fault", "disconnect:36"});
    const std::string qvd = sim.dir + "/u.qvd";
    const auto t0 = std::chrono::steady_clock::now();
    const CResult r = Vidi(sim.dir, {"download", "--port", sim.device, "--session", "--periodic", "--timeout", "3", "--output", qvd});
    // The 3-second timeout has to bound the whole run although two logs stay unread; the limit
    // leaves slack for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(15));
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_EQ(r.out, "p01234567 DATA DOWNLOAD INCOMPLETE -> " + qvd + "\n");
    EXPECT_NE(r.err.find("The Session Datalog and the Periodic Datalog could not be read."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("no answer from the instrument for 3 seconds"), std::string::npos) << r.err;
    EXPECT_EQ(Vidi(sim.dir, {"download", "--port", sim.device, "--timeout", "0", "--output", qvd}).code, 1);
}

TEST(Cli, WatchDownloadsANewInstrumentUntilInterrupted)
{
    CSim sim({"--profile", "classD"});
    // Declared after sim, so when the test leaves early the watcher is killed before the simulator
    // and the directory go.
    CChild watch({VIDI_CLI_PATH, "watch", "--port", sim.device, "--dir", sim.dir}, sim.dir + "/watch.err");
    const std::string line = watch.Line(); // printed once the document is saved
    EXPECT_EQ(line, "00909090 -> " + sim.dir + "/p00909090.qvd");
    const auto t0 = std::chrono::steady_clock::now();
    // Code 0 shows that the program handled the interrupt and exited by itself; being killed by it
    // would give -1.
    EXPECT_EQ(watch.Stop(SIGINT), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    struct stat st{};
    EXPECT_EQ(::stat((sim.dir + "/p00909090.qvd").c_str(), &st), 0);
    // The known instrument was not downloaded twice.
    const std::string commands = sim.Commands();
    size_t models = 0;
    // Polling repeats only the identify request, while a download also asks for the model, so the
    // number of 0103 lines is the number of downloads. Stepping at by one keeps find from
    // returning the same match again.
    for (size_t at = 0; (at = commands.find("0103\n", at)) != std::string::npos; ++at) ++models;
    EXPECT_EQ(models, 1u);
}
