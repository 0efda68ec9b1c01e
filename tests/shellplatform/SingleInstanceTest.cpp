/*
 * Plays several program starts inside one process, giving each SingleInstance its own bus
 * connection because a name's owner is a connection. The first claim takes the name, the second
 * fails and makes the first emit showRequested, and a third succeeds after the name is released.
 */
#include "Platform/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

using Platform::SingleInstance;

namespace
{

// A second, private connection to the session bus: another "process" as far as the bus knows.
class BusConnection
{
public:
    explicit BusConnection(const QString& name)
        : m_name(name)
        , m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name))
    {
    }
    // This drops Qt's entry for the name; the connection itself closes when the last
    // QDBusConnection copy is gone.
    ~BusConnection() { QDBusConnection::disconnectFromBus(m_name); }
    QDBusConnection& get() { return m_connection; }

private:
    QString m_name;
    QDBusConnection m_connection;
};

} // namespace

TEST(SingleInstance, SecondStartShowsTheFirstOnesPopoverAndGivesWay)
{
    if (!QDBusConnection::sessionBus().isConnected()) {
        GTEST_SKIP() << "no session bus";
    }
    BusConnection firstBus(QStringLiteral("first-instance"));
    BusConnection secondBus(QStringLiteral("second-instance"));

    SingleInstance first(firstBus.get());
    int shows = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&shows] { ++shows; });
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.ownsName());
    EXPECT_EQ(shows, 0);

    SingleInstance second(secondBus.get());
    EXPECT_FALSE(second.claim());
    EXPECT_FALSE(second.ownsName());
    // No event loop runs here, so the request must have reached the first instance by the time
    // claim() returns.
    EXPECT_EQ(shows, 1);

    // Once the first has gone, the next start owns the name.
    firstBus.get().unregisterService(QStringLiteral("com.Merrowin.Tolvane"));
    BusConnection thirdBus(QStringLiteral("third-instance"));
    SingleInstance third(thirdBus.get());
    EXPECT_TRUE(third.claim());
    EXPECT_EQ(shows, 1);
    thirdBus.get().unregisterService(QStringLiteral("com.Merrowin.Tolvane"));
}

TEST(SingleInstance, WithoutASessionBusTolvaneStillRuns)
{
    // A name that was never connected yields a disconnected QDBusConnection. claim() still returns
    // true, so its result alone does not prove that the name is owned.
    SingleInstance alone(QDBusConnection(QStringLiteral("never-connected")));
    EXPECT_TRUE(alone.claim());
    EXPECT_FALSE(alone.ownsName());
}
