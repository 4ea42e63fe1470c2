// The latency timer of USB serial adapters, read from a fake sysfs tree.
#include "dock/port_health.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vidi::dock;
namespace fs = std::filesystem;

namespace {

// The process id in the path keeps test processes that run at the same time out of each other's
// tree. The tree is removed before use as well, so files left by a run that ended early cannot
// answer a read.
struct CFakeSys {
    fs::path root = fs::temp_directory_path() / ("vidi-sysfs-" + std::to_string(::getpid()));
    CFakeSys() { fs::remove_all(root); }
    ~CFakeSys() { fs::remove_all(root); }
    void Write(const std::string& relative, const std::string& text)
    {
        // An ofstream does not create missing folders, and its failure would pass unnoticed here,
        // so the parents come first.
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
};

} // namespace

TEST(PortHealth, LatencyTimerFromTheBusOrTheDeviceFolder)
{
    CFakeSys sys;
    sys.Write("bus/usb-serial/devices/ttyUSB0/latency_timer", "16\n");
    sys.Write("class/tty/ttyUSB0/device/latency_timer", "1\n"); // the bus entry wins
    sys.Write("class/tty/ttyUSB1/device/latency_timer", "1\n");
    sys.Write("class/tty/ttyUSB2/device/latency_timer", "3");
    sys.Write("class/tty/ttyS0/device/type", "4\n"); // a UART: no timer
    sys.Write("class/tty/ttyUSB3/device/latency_timer", "fast\n");
    sys.Write("latency_timer", "16\n"); // outside any port: never read through a crafted name
    // The limit for a high timer lies between 1 ms, which passes, and 3 ms, which does not. A
    // missing or unreadable value is nullopt and never counts as high. Joined unchecked,
    // "../../.." under bus/usb-serial/devices would lead back to the root and its latency_timer of
    // 16.
    const struct {
        const char* tty;
        std::optional<int> latency;
        bool high;
    } cases[] = {
        {"ttyUSB0", 16, true}, {"ttyUSB1", 1, false}, {"ttyUSB2", 3, true},       {"ttyS0", std::nullopt, false},
        {"ttyUSB3", std::nullopt, false}, {"ttyACM9", std::nullopt, false}, {"..", std::nullopt, false},
        {"../../..", std::nullopt, false},  {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const CPortHealth h = ReadPortHealth(c.tty, sys.root.string());
        EXPECT_EQ(h.latencyMs, c.latency) << c.tty;
        EXPECT_EQ(h.High(), c.high) << c.tty;
        EXPECT_EQ(LatencyWarning(h).empty(), !c.high) << c.tty;
    }
    const std::string warning = LatencyWarning(ReadPortHealth("ttyUSB0", sys.root.string()));
    EXPECT_NE(warning.find("ttyUSB0"), std::string::npos) << warning;
    EXPECT_NE(warning.find("16 ms"), std::string::npos) << warning;
}

TEST(PortHealth, TtyNameFollowsLinks)
{
    CFakeSys sys;
    sys.Write("dev/ttyUSB4", "");
    fs::create_directories(sys.root / "dev/serial/by-id");
    // A relative link target counts from the link's own folder, so two steps up from
    // dev/serial/by-id give dev/ttyUSB4.
    fs::create_symlink("../../ttyUSB4", sys.root / "dev/serial/by-id/usb-Maker_Adapter-if00-port0");
    EXPECT_EQ(TtyName((sys.root / "dev/serial/by-id/usb-Maker_Adapter-if00-port0").string()), "ttyUSB4");
    EXPECT_EQ(TtyName((sys.root / "dev/ttyUSB4").string()), "ttyUSB4");
    // A path that does not exist cannot be resolved, and its last part is taken as the name.
    EXPECT_EQ(TtyName("/nonexistent/ttyUSB7"), "ttyUSB7");
}
