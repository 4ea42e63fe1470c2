// Pictures of dialogs that need an instrument to appear in the running program. Written
// only when VIDI_SCREENSHOT_DIR names a folder (scripts/screenshots.sh sets it).
#include "fakes.h"

#include "shell/d_buffer.h"
#include "shell/hex_edit.h"
#include "shell/sensor_details.h"
#include "vidi/report_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

namespace vidi::shell::test {
namespace {

// The window needs no instrument: it is built straight from the 20 bytes below, and the key
// presses are there to put a selection into the picture.
TEST(Screenshot, BufferDialog)
{
    const QString dir = qEnvironmentVariable("VIDI_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VIDI_SCREENSHOT_DIR not set";
    const std::vector<uint8_t> reply = {0x66, 0x01, 0x00, 0x41, 0x7F, 0x20, 0x30, 0x31, 0xFF, 0x0A,
                                        0x61, 0x62, 0x63, 0x64, 0x10, 0x3C, 0x5A, 0x8E, 0x02, 0x00};
    CDBuffer dialog(reply.data(), reply.size());
    dialog.show();
    // Keys and focus go to a window that is on the screen, so the test stops here if the dialog
    // was not exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.HexEdit()->setFocus();
    // One plain Right moves the cursor off the start; the three with Shift then extend a selection
    // from there.
    QTest::keyClick(dialog.HexEdit(), Qt::Key_Right);
    QTest::keyClick(dialog.HexEdit(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(dialog.HexEdit(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(dialog.HexEdit(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::qWait(200);
    EXPECT_TRUE(dialog.grab().save(QDir(dir).filePath("09-buffer.png")));
}

TEST(Screenshot, MessageData)
{
    const QString dir = qEnvironmentVariable("VIDI_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VIDI_SCREENSHOT_DIR not set";
    CTestShell s;
    s.Start();
    CReportDlg transfer(s.app.PortManager());
    // The four lines are given here instead of coming from a transfer. The window is declared
    // after the transfer it was built with, so it is destroyed first.
    CSensorDetails details(transfer, {"Read periodic datalog chunk", "READ_TIMEOUT", "Close periodic datalog", "ERR_NACK"});
    details.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&details));
    // Runs the event loop for 200 ms so that pending paints are done before the picture is taken.
    QTest::qWait(200);
    EXPECT_TRUE(details.grab().save(QDir(dir).filePath("13-message-data.png")));
}

} // namespace
} // namespace vidi::shell::test
