// The program's network stack as a module found on disk (beside this test, as beside the program),
// never linked: nothing of Qt Network is in the process until the first request is sent.
#include "Platform/HttpModule.h"
#include "Platform/Reachability.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace
{

bool networkIsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read /proc/self/maps";
        return false;
    }
    return maps.readAll().contains("libQt6Network");
}

} // namespace

TEST(NetworkModule, LoadsOnTheFirstRequestOnly)
{
    EXPECT_FALSE(networkIsMapped()) << "the program maps Qt Network before sending anything";
    EXPECT_FALSE(HttpModule::isLoaded());

    // Nothing listens on port 9 of the loopback address: the check answers, and says no.
    Platform::NetworkReachability reachability(30000);
    QObject context;
    std::optional<bool> reachable;
    reachability.isReachable(
        QUrl(QStringLiteral("http://127.0.0.1:9/")), &context, [&](bool answer) { reachable = answer; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return reachable.has_value(); }, 60000));
    EXPECT_FALSE(*reachable);
    EXPECT_TRUE(HttpModule::isLoaded()) << HttpModule::errorString().toStdString();
    EXPECT_TRUE(networkIsMapped());
}
