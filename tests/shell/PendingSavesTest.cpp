/*
 * Checks that pending saves run in the order added, skipping removed ones and those whose owner is
 * gone.
 */
#include "PendingSaves.h"

#include <QObject>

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
    // Four added, less d removed and b dropped with its owner: running a save does not unregister
    // it.
    EXPECT_EQ(PendingSaves::count(), 2);

    PendingSaves::remove(a);
    PendingSaves::remove(c);
    EXPECT_EQ(PendingSaves::count(), 0);
    (void)b;
}
