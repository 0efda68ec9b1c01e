/*
 * Checks that Clock::now() gives real UTC time, that a pinned time replaces it until std::nullopt
 * lifts the pin, and that FakeTimers moves the same clock. The pin is shared by the whole process,
 * so a test must not leave it set.
 */
#include "Platform/Clock.h"

#include "fakes/FakeTimers.h"

#include <QList>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

using Platform::Clock;

TEST(Clock, GivesUtcNowUnlessATestPinsIt)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = Clock::now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_GE(now, before);

    // 05:06:07 at an offset of 3600 seconds is 04:06:07 UTC, so the pin has to be converted and
    // not merely relabelled.
    const QDateTime pinned(QDate(2023, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, 3600);
    Clock::setNowForTesting(pinned);
    EXPECT_EQ(Clock::now(), pinned);
    EXPECT_EQ(Clock::now().timeSpec(), Qt::UTC);
    EXPECT_EQ(Clock::now().time(), QTime(4, 6, 7));

    Clock::setNowForTesting(std::nullopt);
    EXPECT_GE(Clock::now(), now);
    EXPECT_NE(Clock::now(), pinned);
}

// One fake clock serves the timers and the wall clock: work that falls due sees the time it was due at.
TEST(Clock, MovesWithTheFakeTimers)
{
    const QDateTime start(QDate(2026, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QList<QDateTime> seen;
    QObject context;
    {
        FakeTimers timers;
        Clock::setNowForTesting(start);
        const QDateTime pinned = Clock::now();
        QTest::qWait(20);
        EXPECT_EQ(Clock::now(), pinned) << "stands still between advances";
        timers.singleShot(1500, &context, [&seen] { seen << Clock::now(); });
        auto repeating = timers.repeating(1000, &context, [&seen] { seen << Clock::now(); });
        timers.advance(2500);
        EXPECT_EQ(Clock::now(), start.addMSecs(2500));
        repeating->stop();
    }
    // Within 2500 ms the repeating timer falls due at 1000 and 2000 and the single shot at 1500,
    // in that order.
    EXPECT_EQ(seen, QList<QDateTime>({ start.addMSecs(1000), start.addMSecs(1500), start.addMSecs(2000) }));
    EXPECT_NE(Clock::now(), start.addMSecs(2500)) << "the real clock is back";
}
