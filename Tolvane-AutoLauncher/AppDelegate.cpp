#include "AppDelegate.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace
{

// Same line format as the main program's log, without linking any of its code: a failure is always
// written, a debug line only with the program's debug switch (TOLVANE_DEBUG) on.
void report(const char* function, const QString& message)
{
    std::fprintf(stderr, "Q$: AppDelegate.%s %s\n", function, message.toLocal8Bit().constData());
    std::fflush(stderr);
}

void log(const char* function, const QString& message)
{
    const QByteArray debug = qgetenv("TOLVANE_DEBUG");
    if (!debug.isEmpty() && debug != "0") {
        report(function, message);
    }
}

} // namespace

AutoLauncherAppDelegate::AutoLauncherAppDelegate(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
}

QString AutoLauncherAppDelegate::mainProgramPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(mainExecutableName);
    const QFileInfo besideInfo(beside);
    if (besideInfo.isFile() && besideInfo.isExecutable()) {
        return beside;
    }
    return QStandardPaths::findExecutable(mainExecutableName);
}

std::optional<int> AutoLauncherAppDelegate::applicationDidFinishLaunching()
{
    const bool haveBus = m_bus.isConnected();
    if (haveBus) {
        QDBusConnectionInterface* busInterface = m_bus.interface();
        const auto registered = busInterface->registerService(launcherBundleId,
            QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
        if (!registered.isValid() || registered.value() != QDBusConnectionInterface::ServiceRegistered) {
            // Another launcher is already doing this job.
            log(__func__, QStringLiteral("another launcher runs; nothing to do"));
            return 0;
        }
        // Listen before the main program starts: its start-up sends the signal. Its bus name
        // appearing is enough too: a program that dies before it sends the signal (or an older one
        // that never does) must not keep the launcher waiting.
        m_bus.connect(
            QString(), signalPath, signalInterface, killLauncher, this, SLOT(onKillLauncher(QDBusMessage)));
        auto* watcher = new QDBusServiceWatcher(
            QString::fromLatin1(mainAppBundleId), m_bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &AutoLauncherAppDelegate::onMainProgramRegistered);

        const auto running = busInterface->isServiceRegistered(mainAppBundleId);
        if (running.isValid() && running.value()) {
            log(__func__, QStringLiteral("Tolvane is already running"));
            return 0;
        }
    } else {
        log(__func__, QStringLiteral("no session bus; starting Tolvane without waiting for it"));
    }

    const QString program = mainProgramPath();
    if (program.isEmpty()) {
        report(__func__,
            QStringLiteral("cannot find the tolvane program beside %1 or on PATH")
                .arg(QCoreApplication::applicationDirPath()));
        return 1;
    }
    if (!QProcess::startDetached(program, {}, QDir::homePath())) {
        report(__func__, QStringLiteral("cannot start %1").arg(program));
        return 1;
    }
    log(__func__, QStringLiteral("started %1").arg(program));
    if (!haveBus) {
        return 0;
    }
    const int seconds = timeoutSeconds();
    QTimer::singleShot(std::chrono::seconds(seconds), this, [seconds] {
        log("applicationDidFinishLaunching",
            QStringLiteral("Tolvane did not come up within %1 s; giving up").arg(seconds));
        QCoreApplication::exit(1);
    });
    return std::nullopt;
}

int AutoLauncherAppDelegate::timeoutSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue(timeoutVariable, &ok);
    return ok && seconds >= 1 ? seconds : defaultTimeoutSeconds;
}

void AutoLauncherAppDelegate::onMainProgramRegistered()
{
    log(__func__, QStringLiteral("Tolvane is up; quitting"));
    terminate();
}

void AutoLauncherAppDelegate::terminate()
{
    QCoreApplication::exit(0);
}

void AutoLauncherAppDelegate::onKillLauncher(const QDBusMessage& message)
{
    // Only the process that owns the main program's name may end the launcher; anyone else on
    // the session bus could send the same signal.
    const QString sender = message.service();
    const QDBusReply<QString> owner = m_bus.interface()->serviceOwner(mainAppBundleId);
    if (!owner.isValid() || owner.value().isEmpty() || owner.value() != sender) {
        log(__func__,
            QStringLiteral("ignored killLauncher from %1: not the owner of %2")
                .arg(sender, QString::fromLatin1(mainAppBundleId)));
        return;
    }
    log(__func__, QStringLiteral("killLauncher from Tolvane; quitting"));
    terminate();
}
