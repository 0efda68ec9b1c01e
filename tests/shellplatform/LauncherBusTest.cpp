#include "Platform/LauncherBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using Platform::LauncherBus;

namespace
{

// Stands for the launcher: owns its name and records every killLauncher it hears.
class LauncherStandIn : public QObject
{
    Q_OBJECT
public:
    QStringList received;
    QString senders;
public slots:
    void onKill(const QString& bundleId, const QDBusMessage& message)
    {
        received << bundleId;
        senders = message.service();
        emit heard();
    }
signals:
    void heard();
};

} // namespace

TEST(LauncherBus, KillLauncherGoesOutOnlyWhenALauncherRuns)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    const QString launcherName = QStringLiteral("com.Merrowin.Tolvane-AutoLauncher");
    QDBusConnection main = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("main"));
    QDBusConnection launcher
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("launcher"));

    EXPECT_FALSE(LauncherBus::launcherIsRunning(main));
    EXPECT_FALSE(LauncherBus::killRunningLauncher(main));

    LauncherStandIn standIn;
    ASSERT_TRUE(launcher.registerService(launcherName));
    // The empty service name accepts the signal from any sender, so the test checks the sender
    // itself afterwards. QtDBus fills the slot's trailing QDBusMessage with the message being
    // delivered, which leaves one string as the signal's argument.
    ASSERT_TRUE(launcher.connect(QString(), QStringLiteral("/com/Merrowin/Tolvane"),
        QStringLiteral("com.Merrowin.Tolvane"), QStringLiteral("killLauncher"), &standIn,
        SLOT(onKill(QString, QDBusMessage))));
    EXPECT_TRUE(LauncherBus::launcherIsRunning(main));
    EXPECT_TRUE(LauncherBus::killRunningLauncher(main));

    QEventLoop loop;
    QObject::connect(&standIn, &LauncherStandIn::heard, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit); // a safety net, not a measurement
    // If the signal has already arrived, heard() was emitted before the loop was connected to it,
    // and exec() would sit out the full ten seconds.
    if (standIn.received.isEmpty()) {
        loop.exec();
    }
    EXPECT_EQ(standIn.received, QStringList { QStringLiteral("com.Merrowin.Tolvane") });
    EXPECT_EQ(standIn.senders, main.baseService());

    launcher.unregisterService(launcherName);
    QDBusConnection::disconnectFromBus(QStringLiteral("launcher"));
    QDBusConnection::disconnectFromBus(QStringLiteral("main"));
}

#include "LauncherBusTest.moc"
