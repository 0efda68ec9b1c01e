#include "Platform/EventMonitor.h"
#include "Platform/HotKeys/HotKeysKeyMap.h"
#include "GlobalShortcuts/Key.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using Platform::EventMonitor;

namespace
{

// Records the kinds a monitor sees and the key presses that reach the widget.
class EventMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        for (quint64 token : tokens) {
            EventMonitor::remove(token);
        }
    }
    quint64 add(unsigned kinds, EventMonitor::Handler handler)
    {
        const quint64 token = EventMonitor::add(kinds, std::move(handler));
        tokens.append(token);
        return token;
    }

    QWidget window;
    QList<quint64> tokens;
};

} // namespace

TEST_F(EventMonitorTest, ReportsEachEventOnceWithModifierKeysAsFlagsChanged)
{
    QList<unsigned> seen;
    add(EventMonitor::KeyDown | EventMonitor::KeyUp | EventMonitor::FlagsChanged | EventMonitor::LeftMouseUp
            | EventMonitor::RightMouseUp,
        [&](const EventMonitor::Event& e) {
            seen.append(e.kind);
            EXPECT_EQ(e.window, window.windowHandle());
            return false;
        });
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ShiftModifier);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(window.windowHandle(), Qt::MiddleButton, {}, QPoint(5, 5));

    EXPECT_EQ(seen,
        (QList<unsigned> { EventMonitor::FlagsChanged, EventMonitor::KeyDown, EventMonitor::KeyUp,
            EventMonitor::FlagsChanged, EventMonitor::LeftMouseUp, EventMonitor::RightMouseUp }));
}

TEST_F(EventMonitorTest, ASwallowedEventReachesNoLaterHandlerAndNoWidget)
{
    int widgetKeys = 0;
    struct Probe : QObject {
        int* count;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress) {
                ++*count;
            }
            return false;
        }
    } probe;
    probe.count = &widgetKeys;
    window.installEventFilter(&probe);

    QStringList order;
    const quint64 first = add(EventMonitor::KeyDown, [&](const EventMonitor::Event& e) {
        order << "first";
        return static_cast<QKeyEvent*>(e.event)->key() == Qt::Key_X;
    });
    add(EventMonitor::KeyDown, [&](const EventMonitor::Event&) {
        order << "second";
        return false;
    });

    QTest::keyClick(window.windowHandle(), Qt::Key_X);
    EXPECT_EQ(order, QStringList { "first" });
    EXPECT_EQ(widgetKeys, 0);

    order.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_Y);
    EXPECT_EQ(order, (QStringList { "first", "second" }));
    EXPECT_EQ(widgetKeys, 1);

    // A removed monitor sees nothing more, and removing it twice is harmless.
    EventMonitor::remove(first);
    EventMonitor::remove(first);
    order.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_X);
    EXPECT_EQ(order, QStringList { "second" });
    EXPECT_EQ(widgetKeys, 2);
}

TEST_F(EventMonitorTest, AHandlerMayRemoveAnotherWhileEventsAreDelivered)
{
    QStringList order;
    quint64 second = 0;
    add(EventMonitor::KeyDown, [&](const EventMonitor::Event&) {
        order << "first";
        EventMonitor::remove(second);
        return false;
    });
    second = add(EventMonitor::KeyDown, [&](const EventMonitor::Event&) {
        order << "second";
        return false;
    });
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    EXPECT_EQ(order, QStringList { "first" });
}

TEST(HotKeysKeyMap, EveryNamedKeyMapsToAKeysymAndBack)
{
    using GlobalShortcuts::Key;
    const Key keys[] = {
        Key::a,
        Key::b,
        Key::c,
        Key::d,
        Key::e,
        Key::f,
        Key::g,
        Key::h,
        Key::i,
        Key::j,
        Key::k,
        Key::l,
        Key::m,
        Key::n,
        Key::o,
        Key::p,
        Key::q,
        Key::r,
        Key::s,
        Key::t,
        Key::u,
        Key::v,
        Key::w,
        Key::x,
        Key::y,
        Key::z,
        Key::zero,
        Key::one,
        Key::two,
        Key::three,
        Key::four,
        Key::five,
        Key::six,
        Key::seven,
        Key::eight,
        Key::nine,
        Key::capsLock,
        Key::shift,
        Key::control,
        Key::option,
        Key::command,
        Key::rightCommand,
        Key::rightOption,
        Key::rightControl,
        Key::rightShift,
        Key::returnKey,
        Key::backslash,
        Key::backtick,
        Key::comma,
        Key::equal,
        Key::minus,
        Key::period,
        Key::quote,
        Key::semicolon,
        Key::slash,
        Key::space,
        Key::tab,
        Key::leftBracket,
        Key::rightBracket,
        Key::pageUp,
        Key::pageDown,
        Key::home,
        Key::end,
        Key::upArrow,
        Key::rightArrow,
        Key::downArrow,
        Key::leftArrow,
        Key::escape,
        Key::deleteKey,
        Key::deleteForward,
        Key::help,
        Key::mute,
        Key::volumeUp,
        Key::volumeDown,
        Key::f1,
        Key::f2,
        Key::f3,
        Key::f4,
        Key::f5,
        Key::f6,
        Key::f7,
        Key::f8,
        Key::f9,
        Key::f10,
        Key::f11,
        Key::f12,
        Key::f13,
        Key::f14,
        Key::f15,
        Key::f16,
        Key::f17,
        Key::f18,
        Key::f19,
        Key::f20,
        Key::keypad0,
        Key::keypad1,
        Key::keypad2,
        Key::keypad3,
        Key::keypad4,
        Key::keypad5,
        Key::keypad6,
        Key::keypad7,
        Key::keypad8,
        Key::keypad9,
        Key::keypadClear,
        Key::keypadDecimal,
        Key::keypadDivide,
        Key::keypadEnter,
        Key::keypadEquals,
        Key::keypadMinus,
        Key::keypadMultiply,
        Key::keypadPlus,
    };
    QSet<qint64> codes;
    for (const Key& key : keys) {
        codes.insert(key.rawValue);
        const auto keysym = Platform::HotKeysKeyMap::keysymForCarbonKeyCode(key.rawValue);
        ASSERT_TRUE(keysym) << key.rawValue;
        EXPECT_EQ(Platform::HotKeysKeyMap::carbonKeyCodeForKeysym(*keysym), key.rawValue);
        if (const auto qtKey = Platform::HotKeysKeyMap::qtKeyForCarbonKeyCode(key.rawValue)) {
            EXPECT_EQ(
                Platform::HotKeysKeyMap::carbonKeyCodeForQtKey(qtKey->first, qtKey->second), key.rawValue)
                << key.rawValue;
        }
    }
    EXPECT_EQ(codes.size(), 112); // every named key but Fn, which has no keysym, has its own code
    EXPECT_FALSE(Platform::HotKeysKeyMap::keysymForCarbonKeyCode(Key::function.rawValue));
}
