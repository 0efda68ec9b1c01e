#include "Platform/Tray.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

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

// The second of two quick presses reaches the X11 tray icon's widget as a double click, which Qt's icon
// answers for the left button only; a right one still asks for the menu. Other widgets' double clicks
// are not clicks on the icon.
TEST(Tray, AQuickSecondRightClickOnTheIconStillAsksForTheMenu)
{
    struct Case {
        const char* widget;
        Qt::MouseButton button;
        int right;
    };
    const Case cases[] = {
        { "QSystemTrayIconSys", Qt::RightButton, 1 },
        { "QSystemTrayIconSys", Qt::LeftButton, 0 },
        { "SomePage", Qt::RightButton, 0 },
    };
    for (const Case& c : cases) {
        Tray tray;
        int right = 0;
        QObject::connect(&tray, &Tray::rightClicked, [&right] { ++right; });
        QWidget widget;
        widget.setObjectName(QString::fromLatin1(c.widget));
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), c.button, c.button,
            Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &doubleClick);
        EXPECT_EQ(right, c.right) << c.widget << " " << c.button;
    }
}

TEST(Tray, NoGeometryBeforeTheTrayPlacesTheIcon)
{
    Tray tray;
    EXPECT_FALSE(tray.iconGeometry().has_value());
}

TEST(Tray, MenuOpensAtTheIconWhereverThePointerIs)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize menu(220, 300);
    const QPoint pointer(700, 500);
    struct Case {
        const char* name;
        std::optional<QRect> icon;
        QPoint expected;
    };
    const Case cases[] = {
        { "tray at the top: under the icon", QRect(1500, 0, 24, 24), QPoint(1500, 24) },
        { "icon at the right edge: kept on screen", QRect(1900, 0, 20, 24), QPoint(1700, 24) },
        { "tray at the bottom: above the icon", QRect(1000, 1056, 24, 24), QPoint(1000, 756) },
        { "tray at the left, half way down", QRect(0, 600, 24, 24), QPoint(0, 624) },
        { "no icon geometry: at the pointer", std::nullopt, pointer },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tray::menuPosition(menu, c.icon, pointer, screen), c.expected) << c.name;
    }
}
