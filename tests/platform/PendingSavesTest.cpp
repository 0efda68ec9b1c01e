#include "Platform/PendingSaves.h"

#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>

#include <gtest/gtest.h>

#include <memory>

TEST(PendingSaves, RunsLiveSavesInOrderAndDropsThoseOfDestroyedOwners)
{
    QStringList ran;
    auto kept = std::make_unique<QObject>();
    auto gone = std::make_unique<QObject>();
    const int a = PendingSaves::add(kept.get(), [&] { ran << "notes"; });
    const int b = PendingSaves::add(gone.get(), [&] { ran << "gone"; });
    const int c = PendingSaves::add(nullptr, [&] { ran << "unowned"; });
    const int d = PendingSaves::add(nullptr, [&] { ran << "removed"; });
    PendingSaves::remove(d);
    gone.reset();

    PendingSaves::runAll();
    EXPECT_EQ(ran, (QStringList { "notes", "unowned" }));
    EXPECT_EQ(PendingSaves::registeredCount(), 2);

    PendingSaves::remove(a);
    PendingSaves::remove(c);
    EXPECT_EQ(PendingSaves::registeredCount(), 0);
    (void)b;
}

// The session manager ending the session (it asks the application to commit its data, and may end it
// right after, past the Quit path) runs the pending saves.
TEST(PendingSaves, RunWhenTheSessionManagerEndsTheSession)
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    // The application's own session manager, as the platform hands it to the signal.
    auto* manager = application->findChild<QSessionManager*>();
    ASSERT_NE(manager, nullptr);
    QObject owner;
    int saved = 0;
    const int id = PendingSaves::add(&owner, [&] { ++saved; });

    emit application->commitDataRequest(*manager);
    EXPECT_EQ(saved, 0) << "nothing runs before the program asks for it";

    PendingSaves::runAllWhenTheSessionEnds(application);
    emit application->commitDataRequest(*manager);
    EXPECT_EQ(saved, 1);
    PendingSaves::remove(id);
}
