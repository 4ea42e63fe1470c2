/*
 * Checks how the program's settings are read, written, edited and applied. The first tests go
 * directly to the QSettings store and compare it with CSettings and the recent file list; the
 * later ones drive the General Options dialog and hand its kind of result to ApplyGeneralOptions,
 * which tries the port before taking it. The tests share one store under the program's own
 * organisation and application names, so those that look at defaults or exact contents clear it
 * first. The port tests decide with WorkingPort which of the four ports can be opened, and 0
 * stands for none of them.
 */
#include "fakes.h"

#include "shell/general_opts.h"
#include "shell/main_frame.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace vidi::shell::test {
namespace {

TEST(Settings, DefaultsAndPortRules)
{
    QSettings store(kOrganisation, kApplication);
    store.clear();
    // The second argument is the default path used while none is stored; with a cleared store it
    // comes back unchanged.
    CSettings s = ReadSettings(store, "/data");
    EXPECT_EQ(s.port, 1);
    EXPECT_FALSE(s.tryAllPorts);
    EXPECT_TRUE(s.fastTransfer);
    EXPECT_FALSE(s.autoDetect);
    EXPECT_FALSE(s.errorDetail);
    EXPECT_FALSE(s.newSession);
    EXPECT_FALSE(s.newPeriodic);
    EXPECT_TRUE(s.startMax);
    EXPECT_TRUE(s.includeButtons);
    EXPECT_EQ(s.delimiter, ",");
    EXPECT_EQ(s.defaultPath, "/data");
    // COM numbers start at 1 and the serial devices at 0, so COM 1 is ttyS0 and COM 4 is ttyS3.
    EXPECT_EQ(s.DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(s.DevicePath(4), "/dev/ttyS3");
    EXPECT_EQ(s.accessCode1, CAccessCodes::DefaultFirst());

    // A stored port outside 1 to 4 falls back to 1: 0, 5 and -3 all read as 1, while 3 and 4 are
    // kept.
    for (auto [stored, used] : {std::pair{0, 1}, {5, 1}, {-3, 1}, {3, 3}, {4, 4}}) {
        store.setValue("General Options/port", stored);
        EXPECT_EQ(ReadSettings(store, "").port, used) << stored;
    }
}

TEST(Settings, RoundTripKeepsEveryValue)
{
    QSettings store(kOrganisation, kApplication);
    store.clear();
    CSettings s;
    s.port = 3;
    // The port, the flags and the delimiter are set to something other than the defaults checked
    // above. A value that was not written would come back as its default and break the comparison.
    s.tryAllPorts = s.autoDetect = s.errorDetail = s.newSession = s.newPeriodic = true;
    s.fastTransfer = s.startMax = s.includeButtons = false;
    s.delimiter = ";;";
    s.defaultPath = "/home/officer/instruments";
    // The array counts from 0, so index 2 is COM 3 and is stored as "port 3 device".
    s.portDevices[2] = "/dev/ttyUSB0";
    s.accessCode1 = "pbkdf2-sha256$1$00$11$22$33";
    WriteSettings(store, s);
    // A stored path wins over the default path passed in, so "/elsewhere" must not show up here.
    EXPECT_EQ(ReadSettings(store, "/elsewhere"), s);
    // Stored under the names the program has always used.
    EXPECT_EQ(store.value("General Options/try all ports").toInt(), 1);
    EXPECT_EQ(store.value("General Options/default path").toString(), "/home/officer/instruments");
    EXPECT_EQ(store.value("General Options/port 3 device").toString(), "/dev/ttyUSB0");
}

TEST(Settings, RecentFileListKeepsFourMostRecentFirst)
{
    CRecentFileList list;
    // After /e.qvd the list is e, d, c, b, with /a.qvd pushed out. Adding /c.qvd again moves it to
    // the front instead of listing it twice, which gives c, e, d, b.
    for (const char* path : {"/a.qvd", "/b.qvd", "/c.qvd", "/d.qvd", "/e.qvd", "/c.qvd"}) list.Add(path);
    EXPECT_EQ(list.Files(), (std::vector<std::string>{"/c.qvd", "/e.qvd", "/d.qvd", "/b.qvd"}));
    QSettings store(kOrganisation, kApplication);
    list.Write(store);
    CRecentFileList read;
    read.Read(store);
    EXPECT_EQ(read.Files(), list.Files());
    read.Remove("/e.qvd");
    EXPECT_EQ(read.Files().size(), 3u);
}

TEST(Settings, ExitWritesWhatStartUpRead)
{
    QTemporaryDir dir;
    {
        CTestShell s;
        s.Start();
        s.app.Settings().newPeriodic = true;
        s.app.Settings().defaultPath = dir.path().toStdString();
        s.app.Settings().delimiter = "|";
        s.app.RecentFiles().Add("/x/p00000001.qvd");
        // The changes above were made in memory; leaving the program is what has to write them to
        // the store.
        s.app.ExitInstance();
    }
    QSettings store(kOrganisation, kApplication);
    EXPECT_EQ(store.value("General Options/new periodic").toInt(), 1);
    EXPECT_EQ(store.value("General Options/delimiter").toString(), "|");
    EXPECT_EQ(store.value("Recent File List/File1").toString(), "/x/p00000001.qvd");
    // The next start reads them and makes the default path current.
    CSettings read = ReadSettings(store, "");
    EXPECT_TRUE(read.newPeriodic);
    // A second program object stands for the next start. Its InitInstance reads the store and
    // changes the working directory of the whole test process.
    CVellApp next{CShellServices{}};
    next.InitInstance({"-Embedding"});
    EXPECT_TRUE(next.Settings().newPeriodic);
    EXPECT_EQ(next.RecentFiles().Files().size(), 1u);
    EXPECT_EQ(QDir::currentPath(), dir.path());
}

TEST(GeneralOpts, ShowsEveryControlAndRefusesLongDelimiters)
{
    CSettings s;
    s.port = 2;
    s.errorDetail = true;
    CGeneralOpts dialog(s);
    EXPECT_EQ(dialog.windowTitle(), "General Options");
    EXPECT_EQ(dialog.PortGroup()->checkedId(), 2);
    for (const char* name : {"fastTransfer", "tryAllPorts", "autoDetect", "errorDetail", "newSession", "newPeriodic",
                             "startMax", "includeButtons"})
        EXPECT_NE(dialog.Check(name), nullptr) << name;
    EXPECT_TRUE(dialog.Check("errorDetail")->isChecked());
    // QLineEdit cuts a text set from code to its maximum length, so "abc" becomes "ab" and
    // Values() returns "ab" too.
    EXPECT_EQ(dialog.DelimiterEdit()->maxLength(), 2);
    dialog.DelimiterEdit()->setText("abc");
    EXPECT_EQ(dialog.DelimiterEdit()->text(), "ab");

    // Button ids in the group are the port numbers, and "device4" is the device box of the same
    // port.
    dialog.PortGroup()->button(4)->setChecked(true);
    dialog.Check("newSession")->setChecked(true);
    dialog.Check("startMax")->setChecked(false);
    dialog.PathEdit()->setText("/tmp");
    dialog.findChild<QLineEdit*>("device4")->setText("/dev/ttyACM0");
    const CSettings v = dialog.Values();
    EXPECT_EQ(v.port, 4);
    EXPECT_TRUE(v.newSession);
    EXPECT_FALSE(v.startMax);
    EXPECT_EQ(v.delimiter, "ab");
    EXPECT_EQ(v.defaultPath, "/tmp");
    EXPECT_EQ(v.DevicePath(4), "/dev/ttyACM0");
}

TEST(GeneralOpts, APortThatCannotOpenKeepsTheOldOne)
{
    CTestShell s;
    s.Start();
    s.WorkingPort(0);
    CSettings chosen = s.app.Settings();
    chosen.port = 3;
    chosen.errorDetail = true;
    // The port and the other options are judged separately: port 3 cannot be opened, so port 1
    // stays, but the error detail choice is still taken.
    s.app.ApplyGeneralOptions(chosen);
    EXPECT_EQ(s.app.Settings().port, 1);
    EXPECT_TRUE(s.app.Settings().errorDetail);
    ASSERT_EQ(s.messages.shown.size(), 1u);
    // Error code 2 is ENOENT, the system's "No such file or directory" in the second line.
    EXPECT_EQ(s.messages.shown[0], "Unable to open COM Port 3. Error code: 2\n/nonexistent/vidi-com3: No such file or directory");
    EXPECT_EQ(s.messages.icons[0], MsgIcon::Error);
    EXPECT_FALSE(s.PortOpen());

    // A port that opens is kept and written at once.
    s.WorkingPort(2);
    // The copy in chosen was made before WorkingPort(2), so applying it with its old device paths
    // would undo that call.
    chosen.portDevices = s.app.Settings().portDevices;
    chosen.port = 2;
    s.app.ApplyGeneralOptions(chosen);
    EXPECT_EQ(s.app.Settings().port, 2);
    EXPECT_EQ(QSettings(kOrganisation, kApplication).value("General Options/port").toInt(), 2);
    // The port was opened to try it and is closed again, as nothing keeps it in use.
    EXPECT_FALSE(s.PortOpen());
}

TEST(GeneralOpts, SearchingFindsAnotherPortAndAutoDetectFollowsTheSetting)
{
    CTestShell s;
    s.Start();
    std::vector<bool> detect;
    // Connected after the start, so the list holds just the changes caused by the calls below.
    QObject::connect(&s.app, &CVellApp::autoDetectChanged, [&](bool on) { detect.push_back(on); });
    s.WorkingPort(3);
    CSettings chosen = s.app.Settings();
    chosen.tryAllPorts = true;
    chosen.port = 2;
    chosen.autoDetect = true;
    s.app.ApplyGeneralOptions(chosen);
    // Port 2 does not open, the search goes on to port 3, and the setting follows the port that
    // was found. No message appears because the search succeeded.
    EXPECT_EQ(s.app.Settings().port, 3);
    EXPECT_TRUE(s.messages.shown.empty());
    EXPECT_EQ(detect, std::vector<bool>{true});
    EXPECT_TRUE(s.app.AutoDetectRunning());
    EXPECT_TRUE(s.PortOpen()); // the poller keeps the port
    chosen = s.app.Settings();
    chosen.autoDetect = false;
    s.app.ApplyGeneralOptions(chosen);
    EXPECT_EQ(detect, (std::vector<bool>{true, false}));
    EXPECT_FALSE(s.PortOpen());

    s.WorkingPort(0);
    s.app.Settings().port = 1;
    // The setting to try all ports is still on, so all four are attempted. The message carries the
    // error of the last one, COM 4.
    EXPECT_FALSE(s.app.EnsurePortOpen());
    EXPECT_EQ(s.messages.shown.back(), "Unable to open a COM Port (Attempted COM 1 through COM 4). Error code: 2\n/nonexistent/vidi-com4: No such file or directory");
}

} // namespace
} // namespace vidi::shell::test
