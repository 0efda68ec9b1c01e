#include "Platform/Tray.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
        QMouseEvent doubleClick(
            QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), c.button, c.button, Qt::NoModifier);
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

// Start-up work the icon does not need waits for it, keeps its order and never runs inside the call
// that asked for it; work whose context is gone is dropped.
TEST(Tray, WorkAfterTheIconRunsOnceItIsShownInTheOrderAsked)
{
    std::vector<QString> ran;
    QObject first;
    auto gone = std::make_unique<QObject>();
    QObject last;
    Tray::afterIconShown(&first, [&ran] { ran.push_back(QStringLiteral("first")); });
    Tray::afterIconShown(gone.get(), [&ran] { ran.push_back(QStringLiteral("gone")); });
    Tray::afterIconShown(&last, [&ran, &last] {
        ran.push_back(QStringLiteral("last"));
        Tray::afterIconShown(&last, [&ran] { ran.push_back(QStringLiteral("asked while running")); });
    });
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "ran before any icon was asked for";

    Tray tray;
    tray.setVisible(true);
    EXPECT_TRUE(ran.empty()) << "ran inside the call that showed the icon";
    QElapsedTimer waited;
    waited.start();
    while (ran.size() < 3 && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(ran,
        (std::vector<QString> {
            QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("asked while running") }));

    // Once the icon is up, new work still waits for the event loop.
    bool later = false;
    Tray::afterIconShown(&tray, [&later] { later = true; });
    EXPECT_FALSE(later);
    waited.restart();
    while (!later && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_TRUE(later);
}
