// Auto-detection polling a simulated instrument over the real serial layer.
#include "e2e_support.h"

#include "vidi/adetect_thread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace vidi;
using namespace vidi::test;

// Runs the detection thread against a simulated class D instrument and checks which serial numbers
// it reports, how the known-instrument list silences it and what stopping it leaves behind. The
// thread's callbacks fill a mutex-guarded list and two atomic counters, which the test body polls.
// The second test checks that the setting wins over a request to start.
TEST(AutoDetection, ReportsOnlyInstrumentsNotOpenInADocument)
{
    CRig rig("classD");
    rig.settings.autoDetect = true;
    CADetectThread& a = rig.session->AutoDetect();
    a.pollPauseMs = 50;
    std::mutex mutex;
    std::vector<uint32_t> found;
    std::atomic<int> ticks{0}, stops{0};
    a.onFound = [&](uint32_t s) {
        std::lock_guard lock(mutex);
        found.push_back(s);
    };
    a.onTick = [&] { ++ticks; };
    a.onStopped = [&] { ++stops; };
    auto foundCount = [&] {
        std::lock_guard lock(mutex);
        return found.size();
    };
    auto waitFor = [&](auto pred) {
        for (int i = 0; i < 100 && !pred(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return pred();
    };

    rig.session->SetAutoDetect(true);
    EXPECT_TRUE(rig.app->IsOpen());
    ASSERT_TRUE(waitFor([&] { return foundCount() >= 1; }));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(found[0], 909090u);
    }

    a.AddKnownInstrument(909090); // its document is open: no more reports
    const size_t before = foundCount();
    const int ticksBefore = ticks;
    // Ticks come in pairs around an attempt, so six more cover about three passes, enough for an
    // unwanted report to show.
    ASSERT_TRUE(waitFor([&] { return ticks >= ticksBefore + 6; }));
    EXPECT_LE(foundCount(), before + 1); // at most the pass already under way

    a.RemoveKnownInstrument(909090); // the document was closed: found again
    const size_t again = foundCount();
    EXPECT_TRUE(waitFor([&] { return foundCount() > again; }));

    const auto t0 = std::chrono::steady_clock::now();
    rig.session->SetAutoDetect(false);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    EXPECT_FALSE(rig.app->IsOpen());
    // Read without waiting, so SetAutoDetect(false) may return only after onStopped has run.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ticks % 2, 0); // one tick before and one after every identify attempt
    // Detection may only identify; a model or mode request would fail here.
    for (const std::string& r : rig.Received()) EXPECT_EQ(r, "0111");
}

TEST(AutoDetection, OffInTheSettingsStartsNothing)
{
    CRig rig("classD");
    rig.settings.autoDetect = false;
    rig.session->SetAutoDetect(true);
    EXPECT_FALSE(rig.app->IsOpen());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(rig.Received().empty());
}
