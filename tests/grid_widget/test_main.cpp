// The grid widget tests run with a fixed time zone on the offscreen platform.
#include "data/clock.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    vidi::CacheLocalTimeZone();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sentrova Vidi"));
    return RUN_ALL_TESTS();
}
