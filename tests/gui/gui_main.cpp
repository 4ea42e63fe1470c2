// GUI tests: real widgets on the offscreen platform, settings and data in private folders, a
// fixed time zone.
#include "shell/resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir settingsDir;
    setenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit().constData(), 1);
    // The fleet register and its pending list of the tests live in the private folder too.
    QTemporaryDir dataDir;
    setenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit().constData(), 1);
    QApplication application(argc, argv);
    vidi::shell::InitResources();
    QApplication::setOrganizationName("Ardentec");
    QApplication::setApplicationName("Sentrova Vidi");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
