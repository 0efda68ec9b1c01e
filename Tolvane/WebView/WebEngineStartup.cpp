#include "WebView/WebEngineStartup.h"

#include <QByteArray>
#include <QtGlobal>

namespace WebEngineStartup
{

void prepareBeforeApplication()
{
    if (qEnvironmentVariableIntValue("TOLVANE_WEB_GPU") == 1) {
        return;
    }
    // Each only when the user has not chosen otherwise.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) {
        flags = flags.isEmpty() ? QByteArray("--disable-gpu") : flags + " --disable-gpu";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

} // namespace WebEngineStartup
