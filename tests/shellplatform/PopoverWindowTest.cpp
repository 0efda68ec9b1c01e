#include "Platform/PopoverWindow.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using Platform::PopoverWindow;

namespace
{

// Counts the focus-in events a widget receives.
class FocusInCounter : public QObject
{
public:
    FocusInCounter(QWidget* widget, int& count)
        : m_count(count)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            ++m_count;
        }
        return false;
    }

private:
    int& m_count;
};

} // namespace

TEST(PopoverPlacement, HangsUnderTheIconOrPointerAndStaysOnScreen)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(600, 600);
    struct Case {
        const char* name;
        std::optional<QRect> icon;
        QPoint cursor;
        QSize size;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        { "centred under an icon mid-bar", QRect(900, 0, 22, 22), {}, size, screen,
            QRect(611, 26, 600, 600) },
        { "clamped at the right edge", QRect(1880, 0, 22, 22), {}, size, screen, QRect(1320, 26, 600, 600) },
        { "clamped at the left edge", QRect(5, 0, 22, 22), {}, size, screen, QRect(0, 26, 600, 600) },
        { "tray at the bottom opens upwards", QRect(1880, 1056, 22, 22), {}, size, screen,
            QRect(1320, 452, 600, 600) },
        { "no geometry: under the pointer", std::nullopt, QPoint(500, 300), size, screen,
            QRect(200, 305, 600, 600) },
        { "pointer low on the screen: above it", std::nullopt, QPoint(500, 1000), size, screen,
            QRect(200, 396, 600, 600) },
        { "too tall either way: clamped at the bottom", QRect(900, 300, 22, 22), {}, QSize(600, 980), screen,
            QRect(611, 100, 600, 980) },
        // Full screen is stored as 3840 by 2160: it fills the available area of the icon's screen.
        { "full screen fills the screen", QRect(900, 0, 22, 22), {}, QSize(3840, 2160), screen,
            QRect(0, 0, 1920, 1080) },
        { "full screen on a small screen with a panel", QRect(1000, 0, 22, 22), {}, QSize(3840, 2160),
            QRect(0, 28, 1024, 740), QRect(0, 28, 1024, 740) },
        { "full screen on the second screen", QRect(2000, 1000, 22, 22), {}, QSize(3840, 2160),
            QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024) },
        { "wider than a small screen only", QRect(500, 0, 22, 22), {}, QSize(1420, 600),
            QRect(0, 0, 1024, 768), QRect(0, 26, 1024, 600) },
        { "second screen", QRect(3000, 0, 22, 22), {}, size, QRect(1920, 0, 1280, 1024),
            QRect(2600, 26, 600, 600) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopoverWindow::placement(c.size, c.icon, c.cursor, c.available), c.expected) << c.name;
    }
}

TEST(PopoverWindow, ShowsAtTheIconOnItsScreenAndKeepsPlaceWhenResized)
{
    PopoverWindow popover;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    popover.setContentSize(QSize(300, 200));
    const QRect icon(available.right() - 30, available.top(), 22, 22);
    popover.showAt(icon);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.geometry(), PopoverWindow::placement(QSize(300, 200), icon, {}, available));
    EXPECT_LE(popover.geometry().right(), available.right());

    popover.setContentSize(QSize(400, 250));
    EXPECT_EQ(popover.size(), QSize(400, 250));
    EXPECT_EQ(popover.geometry(), PopoverWindow::placement(QSize(400, 250), icon, {}, available));

    popover.performClose();
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(popover.contentSize(), QSize(400, 250));
}

TEST(PopoverWindow, FullScreenFillsTheAvailableAreaAndLeavingRestoresTheStoredSize)
{
    PopoverWindow popover;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect icon(available.center().x(), available.top(), 22, 22);
    popover.setContentSize(QSize(600, 480));
    popover.showAt(icon);

    popover.setContentSize(QSize(3840, 2160));
    EXPECT_EQ(popover.contentSize(), QSize(3840, 2160));
    EXPECT_EQ(popover.geometry(), available);

    // Opened again at the full size: still the available area, never larger.
    popover.performClose();
    popover.showAt(icon);
    EXPECT_EQ(popover.geometry(), available);

    popover.setContentSize(QSize(600, 480));
    EXPECT_EQ(popover.size(), QSize(600, 480));
    EXPECT_EQ(popover.geometry(), PopoverWindow::placement(QSize(600, 480), icon, {}, available));
}

TEST(PopoverWindow, OnlyTransientPopoversCloseWhenTheApplicationLosesActivation)
{
    struct Case {
        PopoverWindow::Behavior behavior;
        Qt::ApplicationState state;
        bool stillShown;
    };
    const Case cases[] = {
        { PopoverWindow::Behavior::Transient, Qt::ApplicationInactive, false },
        { PopoverWindow::Behavior::Transient, Qt::ApplicationHidden, false },
        { PopoverWindow::Behavior::Transient, Qt::ApplicationActive, true },
        { PopoverWindow::Behavior::ApplicationDefined, Qt::ApplicationInactive, true },
        { PopoverWindow::Behavior::ApplicationDefined, Qt::ApplicationHidden, true },
    };
    for (const Case& c : cases) {
        PopoverWindow popover;
        int closedCount = 0;
        QObject::connect(&popover, &PopoverWindow::closed, [&closedCount] { ++closedCount; });
        popover.setBehavior(c.behavior);
        popover.showAt(QRect(100, 0, 22, 22));
        ASSERT_TRUE(popover.isShown());
        ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow(); }, 60000));
        emit qApp->applicationStateChanged(c.state);
        EXPECT_EQ(popover.isShown(), c.stillShown) << static_cast<int>(c.state);
        EXPECT_EQ(closedCount, c.stillShown ? 0 : 1);
    }
}

// The loss of activation that came with hiding the popover can be delivered after it was shown again
// (a busy machine): until the new popover has been active, it is not the user turning away.
TEST(PopoverWindow, ALossOfActivationBeforeThePopoverWasActiveLeavesItOpen)
{
    PopoverWindow popover;
    popover.setBehavior(PopoverWindow::Behavior::Transient);
    popover.showAt(QRect(100, 0, 22, 22));
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow(); }, 60000));
    popover.performClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popover.isActiveWindow(); }, 60000));

    popover.showAt(QRect(100, 0, 22, 22));
    // The stale notice, before the window system gave the shown popover the keyboard again; Qt drops
    // the active window with it.
    QApplication::setActiveWindow(nullptr);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(popover.isShown());
    // Once it is active, the next loss of activation closes it.
    QApplication::setActiveWindow(&popover);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow(); }, 60000));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(popover.isShown());
}

// Shown again before Qt counted the window unfocused (the offscreen platform never does, as on X when
// the hot key hides and shows it within a moment): the popover is active again and its focused field
// hears that it has the keyboard, and once the notice of the hiding can no longer come, a loss of
// activation closes a transient popover.
TEST(PopoverWindow, ShownAgainAtOnceItIsActiveAndItsFieldHasTheKeyboard)
{
    PopoverWindow popover;
    popover.setBehavior(PopoverWindow::Behavior::Transient);
    auto* field = new QLineEdit;
    popover.setContentWidget(field);
    popover.showAt(QRect(100, 0, 22, 22));
    field->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow() && field->hasFocus(); }, 60000));
    popover.performClose();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popover.isActiveWindow(); }, 60000));

    int focusIns = 0;
    FocusInCounter counter(field, focusIns);
    popover.showAt(QRect(100, 0, 22, 22));
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isActiveWindow() && field->hasFocus(); }, 60000));
    EXPECT_EQ(focusIns, 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.hasBeenActiveSinceShown(); }, 60000));
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(popover.isShown());
}

TEST(PopoverWindow, ReplacingTheContentDisposesOfTheOldOneButNotWhatWasMovedOut)
{
    PopoverWindow popover;
    auto* first = new QWidget;
    auto* kept = new QLabel(QStringLiteral("page"), first); // stands for a long-lived web view
    popover.setContentWidget(first);
    EXPECT_EQ(popover.contentWidget(), first);
    EXPECT_EQ(first->parentWidget(), &popover);

    QPointer<QWidget> oldContent(first);
    QPointer<QWidget> keptPage(kept);
    auto* second = new QWidget;
    kept->setParent(second); // the new root takes the page over before the old one goes
    popover.setContentWidget(second);
    EXPECT_EQ(popover.contentWidget(), second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(oldContent.isNull());
    EXPECT_FALSE(keptPage.isNull());
    EXPECT_EQ(keptPage->parentWidget(), second);

    // The same widget again changes nothing.
    popover.setContentWidget(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popover.contentWidget(), second);
}
