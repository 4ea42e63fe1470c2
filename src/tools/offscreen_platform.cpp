/*
 * Sets Qt's platform variable and installs a message filter that drops one known warning and hands
 * the rest to the handler that was in place before.
 */
#include "tools/offscreen_platform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vidi::tools {

namespace {

QtMessageHandler g_previous = nullptr;

void DropSizeHintNotice(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()")) return;
    if (g_previous) g_previous(type, context, message);
}

} // namespace

void UseOffscreenPlatform()
{
    // A variable set to nothing counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previous = qInstallMessageHandler(DropSizeHintNotice);
}

} // namespace vidi::tools
