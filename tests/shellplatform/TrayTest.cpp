#include "Platform/Tray.h"

#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using Platform::Tray;

TEST(Tray, ClicksArriveAsLeftOrRight)
{
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        int left;
        int right;
    };
    const Case cases[] = {
        { QSystemTrayIcon::Trigger, 1, 0 },
        { QSystemTrayIcon::DoubleClick, 1, 0 },
        { QSystemTrayIcon::Context, 0, 1 },
        { QSystemTrayIcon::MiddleClick, 0, 0 },
        { QSystemTrayIcon::Unknown, 0, 0 },
    };
    for (const Case& c : cases) {
        Tray tray;
        int left = 0;
        int right = 0;
        QObject::connect(&tray, &Tray::leftClicked, [&left] { ++left; });
        QObject::connect(&tray, &Tray::rightClicked, [&right] { ++right; });
        auto* icon = tray.findChild<QSystemTrayIcon*>();
        ASSERT_NE(icon, nullptr);
        emit icon->activated(c.reason);
        EXPECT_EQ(left, c.left) << c.reason;
        EXPECT_EQ(right, c.right) << c.reason;
    }
}

TEST(Tray, NoGeometryBeforeTheTrayPlacesTheIcon)
{
    Tray tray;
    EXPECT_FALSE(tray.iconGeometry().has_value());
}
