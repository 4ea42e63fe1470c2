// `sentrova-vidi --demo`: the simulated instrument in the same process, found by
// auto-detection, with the user's own port settings left as they were.
#include "fakes.h"

#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/vell_doc.h"
#include "vidi/port_manager.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vidi::shell::test {
namespace {

TEST(Demo, FindsTheSimulatedInstrumentAndLeavesThePortSettingsAlone)
{
    {
        QSettings store(kOrganisation, kApplication);
        store.clear();
        store.setValue("General Options/port", 3);
        store.setValue("General Options/port 1 device", "/dev/ttyUSB7");
        store.setValue("General Options/auto detect", 0);
        store.setValue("General Options/try all ports", 1);
    }
    CScriptedMessages messages;
    CVellApp app{CShellServices{&messages, {}, nullptr, nullptr}};
    app.PortManager().settleMs = 0;
    ASSERT_TRUE(app.InitInstance({"-Embedding", "--demo"}));
    EXPECT_TRUE(app.DemoRunning());
    EXPECT_EQ(app.Settings().port, 1);
    EXPECT_TRUE(app.Settings().autoDetect);
    EXPECT_TRUE(app.AutoDetectRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.MainFrame()->Children().size() == 1; }, 10000));
    EXPECT_TRUE(messages.shown.empty());
    CVellDoc* doc = app.MainFrame()->ActiveChild() ? &app.MainFrame()->ActiveChild()->Document() : nullptr;
    ASSERT_NE(doc, nullptr);
    EXPECT_GT(doc->Record()->general.serialNumber, 0u);

    // A setting the user changes during the demo is kept; the demo's port values are not.
    app.Settings().delimiter = ";";
    app.ExitInstance();
    QSettings store(kOrganisation, kApplication);
    EXPECT_EQ(store.value("General Options/port").toInt(), 3);
    EXPECT_EQ(store.value("General Options/port 1 device").toString(), "/dev/ttyUSB7");
    EXPECT_EQ(store.value("General Options/auto detect").toInt(), 0);
    EXPECT_EQ(store.value("General Options/try all ports").toInt(), 1);
    EXPECT_EQ(store.value("General Options/delimiter").toString(), ";");
}

} // namespace
} // namespace vidi::shell::test
