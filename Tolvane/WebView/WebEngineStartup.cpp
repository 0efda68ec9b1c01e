#include "WebView/WebEngineStartup.h"

#include "Platform/Log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>

namespace WebEngineStartup
{

namespace
{

QtMessageHandler g_previousHandler = nullptr;

// What Qt and the engine always say at start-up with software drawing, or without the sandbox as
// root, and what Qt's text shaping says of exotic text: expected, and nothing the user can act on.
void dropExpectedStartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QStringList expected {
        QStringLiteral(
            "QXcbIntegration: Cannot create platform OpenGL context, neither GLX nor EGL are enabled"),
        QStringLiteral("No suitable graphics backend found"),
        QStringLiteral("Sandboxing disabled by user."),
    };
    // Text holding characters of a script no installed font shapes (binary junk pasted into a note)
    // makes Qt say so once per run of such text: dozens of lines the user cannot act on.
    static const QString missingShaping = QStringLiteral("OpenType support missing for ");
    const QString line = message.trimmed();
    if (type != QtCriticalMsg && type != QtFatalMsg
        && (expected.contains(line) || line.startsWith(missingShaping))) {
        return;
    }
    if (g_previousHandler != nullptr) {
        g_previousHandler(type, context, message);
    }
}

void addChromiumFlag(const QByteArray& flag, const QByteArray& unlessPresent)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains(unlessPresent)) {
        flags = flags.isEmpty() ? flag : flags + ' ' + flag;
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

} // namespace

void prepareBeforeApplication()
{
    // The engine, loaded later as a module, crashes on X11 unless the application was made with one
    // graphics context shared across windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (!Platform::debugOutputEnabled()) {
        // A quiet terminal unless debugging: no dump of the engine's start-up parameters, no page
        // console messages (they may hold what the user typed), and only fatal Chromium lines. The
        // QT_LOGGING_RULES variable still overrides these rules.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\n"
                                                        "js.*=false\n"
                                                        "js=false"));
        addChromiumFlag("--log-level=3", "--log-level");
        g_previousHandler = qInstallMessageHandler(dropExpectedStartupMessages);
    }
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
    addChromiumFlag("--disable-gpu", "--disable-gpu");
}

} // namespace WebEngineStartup
