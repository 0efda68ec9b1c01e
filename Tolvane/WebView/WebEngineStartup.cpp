#include "WebView/WebEngineStartup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

namespace WebEngineStartup
{

void prepareBeforeApplication()
{
    // The engine, loaded later as a module, crashes on X11 unless the application was made with one
    // graphics context shared across windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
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
