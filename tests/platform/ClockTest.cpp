#include "Platform/Clock.h"

#include <gtest/gtest.h>

using Platform::Clock;

TEST(Clock, GivesUtcNowUnlessATestPinsIt)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime now = Clock::now();
    EXPECT_EQ(now.timeSpec(), Qt::UTC);
    EXPECT_GE(now, before);

    const QDateTime pinned(QDate(2023, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, 3600);
    Clock::setNowForTesting(pinned);
    EXPECT_EQ(Clock::now(), pinned);
    EXPECT_EQ(Clock::now().timeSpec(), Qt::UTC);
    EXPECT_EQ(Clock::now().time(), QTime(4, 6, 7));

    Clock::setNowForTesting(std::nullopt);
    EXPECT_GE(Clock::now(), now);
    EXPECT_NE(Clock::now(), pinned);
}
