/*
 * Sends synthetic key events through the application and checks which command the dispatcher ran
 * and whether it let the event go on. The fixture holds a recording controller, the dispatcher, a
 * bare window and a second event monitor: commands and editing actions end up in the controller's
 * calls list, and events the dispatcher did not consume end up in passedOn. One large table covers
 * keys against settings, and the other tests cover held keys with missed releases, the open status
 * menu, debug output and real focused widgets. The dispatcher remembers held keys between events,
 * so table-driven tests release keys or reset that memory after each case.
 */
#include "KeyCommands/QNKeyboardShortcutHelper.h"
#include "Commands/QNKeyboardShortcuts.h"
#include "Commands/TolvaneMenuBar.h"
#include "Extensions/FittingScrollArea.h"
#include "KeyCommandsFixture.h"
#include "Platform/EventMonitor.h"
#include "RecordingDelegates.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QWindow>

#include <cstdio>
#include <unistd.h>

namespace
{

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
// The desktop's names for the modifiers the commands are written with.
constexpr Qt::KeyboardModifier Cmd = Qt::ControlModifier;
// Crossed over on purpose: Cmd is Qt's ControlModifier, so Ctl has to be MetaModifier. The
// modifier test below pairs the physical keys the same way, Key_Control with Cmd and Key_Super_L
// with Ctl.
constexpr Qt::KeyboardModifier Ctl = Qt::MetaModifier;
constexpr Qt::KeyboardModifier Opt = Qt::AltModifier;
constexpr Qt::KeyboardModifier Sh = Qt::ShiftModifier;
// An extra bit that keypad keys carry beside the real modifiers. A comparison of modifiers that
// did not allow for it would miss Cmd with keypad 1, which must act like Cmd-1.
constexpr Qt::KeyboardModifier Pad = Qt::KeypadModifier;

using Action = QNKeyboardShortcutHelper::EditingAction;

QString actionName(Action action)
{
    // Has no default branch, so a compiler that checks enum switches can point out an action added
    // later without a name. A value outside the enum falls through to the empty string and would
    // be logged as a bare "send:".
    switch (action) {
    case Action::cut:
        return "cut";
    case Action::copy:
        return "copy";
    case Action::paste:
        return "paste";
    case Action::selectAll:
        return "selectAll";
    case Action::undo:
        return "undo";
    case Action::redo:
        return "redo";
    case Action::deleteBackward:
        return "deleteBackward";
    case Action::deleteForward:
        return "deleteForward";
    }
    return {};
}

// Key events reach a window through the application, as typed keys do; a monitor added after the
// dispatcher's tells which events went on past it.
class DispatcherTest : public KeyCommandsTest
{
protected:
    void SetUp() override
    {
        KeyCommandsTest::SetUp();
        helper = std::make_unique<QNKeyboardShortcutHelper>(&controller, nullptr, nullptr, &controller);
        // Asked through a lambda that reads the field at the time of the call, so a test can
        // change menuShown between keys without building a new dispatcher.
        helper->setStatusMenuShownQuery([this] { return menuShown; });
        // Replaces delivery to a real text field: the action is logged as "send:cut" and the like,
        // and the answer says whether a responder took it. Tests with real fields remove this
        // sender first.
        helper->setEditingActionSender([this](Action action, QKeyEvent&) {
            controller.calls << "send:" + actionName(action);
            return responderTakes;
        });
        using Platform::EventMonitor;
        // Has to be added after the dispatcher is built, since it can tell what was passed on only
        // by coming later in line. It returns false so that it never claims an event itself.
        laterMonitor
            = EventMonitor::add(EventMonitor::KeyDown | EventMonitor::KeyUp | EventMonitor::FlagsChanged,
                [this](const EventMonitor::Event& e) {
                    passedOn << e.kind;
                    return false;
                });
    }

    void TearDown() override
    {
        // Both monitors go before the base fixture is taken down, as their callbacks use members
        // of this object. Resetting the helper is harmless when a test has already destroyed it.
        Platform::EventMonitor::remove(laterMonitor);
        helper.reset();
        KeyCommandsTest::TearDown();
    }

    void send(QEvent::Type type, int key, Qt::KeyboardModifiers mods)
    {
        QKeyEvent event(type, key, mods);
        // Delivery is synchronous: when sendEvent returns, the dispatcher and the later monitor
        // have both finished, so callers can read the results without waiting.
        QCoreApplication::sendEvent(&window, &event);
    }
    // A key-down; true when it went on past the dispatcher.
    bool keyDown(int key, Qt::KeyboardModifiers mods)
    {
        // Emptied first so that the answer is about this one event and not about an earlier key.
        passedOn.clear();
        send(QEvent::KeyPress, key, mods);
        return passedOn.contains(Platform::EventMonitor::KeyDown);
    }
    bool keyUp(int key, Qt::KeyboardModifiers mods)
    {
        // Releases matter even to callers who ignore the result, because they clear what the
        // dispatcher remembers of the key.
        passedOn.clear();
        send(QEvent::KeyRelease, key, mods);
        return passedOn.contains(Platform::EventMonitor::KeyUp);
    }
    // A modifier key pressed or released, reported as the desktop does: with the state before it.
    void modifierDown(int key, Qt::KeyboardModifiers before) { send(QEvent::KeyPress, key, before); }
    // A release therefore carries the modifier that is just going up: letting go of Command is
    // sent with Cmd still set.
    void modifierUp(int key, Qt::KeyboardModifiers before) { send(QEvent::KeyRelease, key, before); }

    void deactivate()
    {
        // Emits the application's own signal directly, so no real window has to lose and regain
        // focus. The dispatcher hears that the program went to the background and came back.
        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
    }

    // Declared before the helper, which is given its address, so that it is also destroyed after
    // it.
    RecordingController controller;
    std::unique_ptr<QNKeyboardShortcutHelper> helper;
    QWindow window;
    quint64 laterMonitor = 0;
    // Kinds of the events that got past the dispatcher, in order of arrival and with repeats kept,
    // so that tests can count them.
    QList<unsigned> passedOn;
    bool menuShown = false;
    bool responderTakes = true;
};

// Surroundings of one table row. The defaults describe the plain state: optional features off,
// nothing open, and a responder that accepts editing actions. Rows name just the fields that
// differ, and designated initializers must follow the order of declaration here.
struct Settings {
    bool hidden = false;
    bool experimental = false;
    bool cmdEscToFullScreen = false;
    bool onboarding = false;
    bool searchBarOpen = false;
    bool menuShown = false;
    bool responderTakes = true;
};

struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers mods;
    Settings settings;
    // The exact calls in order, so an extra, missing or repeated call fails the row.
    QStringList calls;
    // True when the event must stop at the dispatcher. It is independent of calls: Cmd-` runs its
    // command and still goes on, while Ctl-Cmd-Up during onboarding runs nothing and is swallowed.
    bool consumed;
};

TEST_F(DispatcherTest, KeysRunTheirCommandsFromTheTable)
{
    const Settings plain;
    const Settings hidden { .hidden = true };
    const Settings experimental { .experimental = true };
    // Rows that look alike but differ on purpose: with no responder Backspace is still consumed,
    // whereas Cmd-C goes on. Cmd-Z that nobody takes is offered twice before it goes on, hence the
    // two "send:undo" entries. With hidden features on, Cmd-B switches the web view, while
    // Ctl-Cmd-B opens the same item on the page.
    const Case cases[] = {
        { "Esc", Qt::Key_Escape, None, plain, { "handleEsc" }, true },
        { "Shift-Esc", Qt::Key_Escape, Sh, plain, { "handleEsc" }, true },
        { "Option-Esc", Qt::Key_Escape, Opt, plain, { "handleEsc" }, true },
        { "Esc with the status menu up closes the menu", Qt::Key_Escape, None, { .menuShown = true }, {},
            false },
        { "Cmd-Esc, full screen not allowed", Qt::Key_Escape, Cmd, plain, {}, false },
        { "Cmd-Esc, full screen allowed", Qt::Key_Escape, Cmd, { .cmdEscToFullScreen = true },
            { "handleWindowFullScreen" }, true },
        { "Ctl-Cmd-Esc", Qt::Key_Escape, Ctl | Cmd, { .cmdEscToFullScreen = true }, {}, false },
        { "Cmd-Q", Qt::Key_Q, Cmd, plain, { "quitClicked" }, true },
        { "Q", Qt::Key_Q, None, plain, {}, false },
        { "Shift-Cmd-Q", Qt::Key_Q, Sh | Cmd, plain, {}, false },
        { "Ctl-Cmd-Q", Qt::Key_Q, Ctl | Cmd, plain, {}, false },
        { "Shift-Cmd-A", Qt::Key_A, Sh | Cmd, plain, { "appearanceClicked" }, true },
        { "Cmd-F", Qt::Key_F, Cmd, plain, { "handleWindowFindOnPage" }, true },
        { "Ctl-Cmd-F", Qt::Key_F, Ctl | Cmd, plain, { "handleWindowFullScreen" }, true },
        { "Cmd-1", Qt::Key_1, Cmd, plain, { "handleSideGroupClick(1)" }, true },
        { "Cmd-2", Qt::Key_2, Cmd, plain, { "handleSideGroupClick(2)" }, true },
        { "Cmd-3", Qt::Key_3, Cmd, plain, { "handleSideGroupClick(3)" }, true },
        { "Cmd-4", Qt::Key_4, Cmd, plain, { "handleSideGroupClick(4)" }, true },
        { "Cmd-keypad 1", Qt::Key_1, Cmd | Pad, plain, { "handleSideGroupClick(1)" }, true },
        { "Cmd-keypad 4", Qt::Key_4, Cmd | Pad, plain, { "handleSideGroupClick(4)" }, true },
        { "Cmd-5", Qt::Key_5, Cmd, plain, {}, false },
        { "Cmd-P", Qt::Key_P, Cmd, plain, { "handlePrintAction" }, true },
        { "Shift-Cmd-P", Qt::Key_P, Sh | Cmd, plain, {}, false },
        { "Cmd-S", Qt::Key_S, Cmd, plain, { "handleScreenCaptureAction" }, true },
        { "Shift-Cmd-S", Qt::Key_S, Sh | Cmd, plain, { "stickyClicked" }, true },
        { "Opt-Cmd-T", Qt::Key_T, Opt | Cmd, plain, { "toolbarClicked" }, true },
        { "Cmd-[", Qt::Key_BracketLeft, Cmd, plain, { "handleBack" }, true },
        { "Cmd-]", Qt::Key_BracketRight, Cmd, plain, { "handleForward" }, true },
        { "Cmd-R", Qt::Key_R, Cmd, plain, { "reloadClicked" }, true },
        { "Opt-Cmd-R", Qt::Key_R, Opt | Cmd, plain, { "handleReloadFromOrigin" }, true },
        { "Cmd-B, hidden features off", Qt::Key_B, Cmd, plain, {}, false },
        { "Cmd-T, hidden features off", Qt::Key_T, Cmd, plain, {}, false },
        { "Cmd-B", Qt::Key_B, Cmd, hidden, { "switchWebViewsClicked(2)" }, true },
        { "Cmd-D", Qt::Key_D, Cmd, hidden, { "switchWebViewsClicked(1)" }, true },
        { "Cmd-G", Qt::Key_G, Cmd, hidden, { "switchWebViewsClicked(3)" }, true },
        { "Cmd-H", Qt::Key_H, Cmd, hidden, { "switchWebViewsClicked(4)" }, true },
        { "Cmd-J", Qt::Key_J, Cmd, hidden, { "switchWebViewsClicked(5)" }, true },
        { "Cmd-M", Qt::Key_M, Cmd, hidden, { "switchWebViewsClicked(6)" }, true },
        { "Cmd-T", Qt::Key_T, Cmd, hidden, { "switchWebViewsClicked(0)" }, true },
        { "Cmd-` clears side bars and goes on", Qt::Key_QuoteLeft, Cmd, plain,
            { "handleWindowClearSideBarOnPage" }, false },
        { "Shift-Ctl-Cmd-D", Qt::Key_D, Sh | Ctl | Cmd, hidden, { "handleWindowBardOnPage" }, true },
        { "Shift-Ctl-Cmd-D, hidden features off", Qt::Key_D, Sh | Ctl | Cmd, plain, {}, false },
        { "Ctl-Cmd-D", Qt::Key_D, Ctl | Cmd, hidden, {}, false },
        { "Ctl-Cmd-B", Qt::Key_B, Ctl | Cmd, hidden, { "handleWindowBitBucketOnPage" }, true },
        { "Ctl-Cmd-T", Qt::Key_T, Ctl | Cmd, hidden, { "handleWindowChatOnPage" }, true },
        { "Ctl-Cmd-G", Qt::Key_G, Ctl | Cmd, hidden, { "handleWindowGitLabOnPage" }, true },
        { "Ctl-Cmd-H", Qt::Key_H, Ctl | Cmd, hidden, { "handleWindowHemingwayOnPage" }, true },
        { "Ctl-Cmd-J", Qt::Key_J, Ctl | Cmd, hidden, { "handleWindowJiraOnPage" }, true },
        { "Ctl-Cmd-M", Qt::Key_M, Ctl | Cmd, hidden, { "handleWindowMarkdownOnPage" }, true },
        { "Ctl-Cmd-B, hidden features off", Qt::Key_B, Ctl | Cmd, plain, {}, false },
        { "Cmd-0", Qt::Key_0, Cmd, plain, { "handleZoomActual" }, true },
        { "Cmd-keypad 0", Qt::Key_0, Cmd | Pad, plain, { "handleZoomActual" }, true },
        { "Cmd-=", Qt::Key_Equal, Cmd, plain, { "handleZoomIn" }, true },
        { "Cmd-keypad +", Qt::Key_Plus, Cmd | Pad, plain, { "handleZoomIn" }, true },
        { "Shift-Cmd-=", Qt::Key_Plus, Sh | Cmd, plain, {}, false },
        { "Cmd--", Qt::Key_Minus, Cmd, plain, { "handleZoomOut" }, true },
        { "Cmd-keypad -", Qt::Key_Minus, Cmd | Pad, plain, { "handleZoomOut" }, true },
        { "Ctl-Cmd-Up", Qt::Key_Up, Ctl | Cmd, plain, { "handleWindowTaller" }, true },
        { "Ctl-Cmd-Down", Qt::Key_Down, Ctl | Cmd, plain, { "handleWindowShorter" }, true },
        { "Ctl-Cmd-Left", Qt::Key_Left, Ctl | Cmd, plain, { "handleWindowSlimmer" }, true },
        { "Ctl-Cmd-Right", Qt::Key_Right, Ctl | Cmd, plain, { "handleWindowWider" }, true },
        { "Ctl-Cmd-Up during onboarding", Qt::Key_Up, Ctl | Cmd, { .onboarding = true }, {}, true },
        { "Ctl-Cmd-Right during onboarding", Qt::Key_Right, Ctl | Cmd, { .onboarding = true }, {}, true },
        { "Up", Qt::Key_Up, None, plain, {}, false },
        { "Page Up", Qt::Key_PageUp, None, plain, { "handlePageUp" }, true },
        { "Shift-Opt-Page Down", Qt::Key_PageDown, Sh | Opt, plain, { "handlePageDown" }, true },
        { "Return", Qt::Key_Return, None, plain, {}, false },
        // Typed into a page they submit its form (see the shell's web tests); here no page has the
        // keyboard.
        { "Return, experimental, outside a page", Qt::Key_Return, None, experimental, {}, false },
        { "keypad Enter, experimental, outside a page", Qt::Key_Enter, Pad, experimental, {}, false },
        { "Return, experimental, search panel open", Qt::Key_Return, None,
            { .experimental = true, .searchBarOpen = true }, {}, false },
        { "Cmd-,", Qt::Key_Comma, Cmd, plain, { "handlePopOverBehaviorUpdate(true)", "preferencesClicked" },
            true },
        { "Shift-Cmd-,", Qt::Key_Comma, Sh | Cmd, plain,
            { "handlePopOverBehaviorUpdate(true)", "preferencesClicked" }, true },
        // An open menu has the keyboard: every key reaches it (an item's key chooses the item), and
        // nothing behind it acts.
        { "Cmd-, with the menu up", Qt::Key_Comma, Cmd, { .menuShown = true }, {}, false },
        { "Esc with the menu up", Qt::Key_Escape, None, { .menuShown = true }, {}, false },
        { "Return, experimental, with the menu up", Qt::Key_Return, None,
            { .experimental = true, .menuShown = true }, {}, false },
        { "keypad Enter, experimental, with the menu up", Qt::Key_Enter, Pad,
            { .experimental = true, .menuShown = true }, {}, false },
        { "Up with the menu up", Qt::Key_Up, None, { .menuShown = true }, {}, false },
        { "Down with the menu up", Qt::Key_Down, None, { .menuShown = true }, {}, false },
        { "Left with the menu up", Qt::Key_Left, None, { .menuShown = true }, {}, false },
        { "Right with the menu up", Qt::Key_Right, None, { .menuShown = true }, {}, false },
        { "Ctl-Cmd-Up with the menu up", Qt::Key_Up, Ctl | Cmd, { .menuShown = true }, {}, false },
        { "Cmd-Q with the menu up", Qt::Key_Q, Cmd, { .menuShown = true }, {}, false },
        { "Cmd-P with the menu up", Qt::Key_P, Cmd, { .menuShown = true }, {}, false },
        { "Cmd-F with the menu up", Qt::Key_F, Cmd, { .menuShown = true }, {}, false },
        { "Page Down with the menu up", Qt::Key_PageDown, None, { .menuShown = true }, {}, false },
        { "Backspace with the menu up", Qt::Key_Backspace, None, { .menuShown = true }, {}, false },
        { "Cmd-V with the menu up", Qt::Key_V, Cmd, { .menuShown = true }, {}, false },
        { "Backspace", Qt::Key_Backspace, None, plain, { "send:deleteBackward" }, true },
        { "Backspace nobody takes", Qt::Key_Backspace, None, { .responderTakes = false },
            { "send:deleteBackward" }, true },
        { "Shift-Backspace", Qt::Key_Backspace, Sh, plain, {}, false },
        { "Cmd-Backspace", Qt::Key_Backspace, Cmd, plain, {}, false },
        { "Delete", Qt::Key_Delete, None, plain, { "send:deleteForward" }, true },
        { "Opt-Delete", Qt::Key_Delete, Opt, plain, {}, false },
        { "Cmd-X", Qt::Key_X, Cmd, plain, { "send:cut" }, true },
        { "Cmd-C", Qt::Key_C, Cmd, plain, { "send:copy" }, true },
        { "Cmd-V", Qt::Key_V, Cmd, plain, { "send:paste" }, true },
        { "Cmd-A", Qt::Key_A, Cmd, plain, { "send:selectAll" }, true },
        { "Cmd-Z", Qt::Key_Z, Cmd, plain, { "send:undo" }, true },
        { "Shift-Cmd-Z", Qt::Key_Z, Sh | Cmd, plain, { "send:redo" }, true },
        { "Cmd-C nobody takes", Qt::Key_C, Cmd, { .responderTakes = false }, { "send:copy" }, false },
        { "Cmd-A nobody takes", Qt::Key_A, Cmd, { .responderTakes = false }, { "send:selectAll" }, false },
        { "Cmd-Z nobody takes", Qt::Key_Z, Cmd, { .responderTakes = false }, { "send:undo", "send:undo" },
            false },
        { "Opt-Cmd-C", Qt::Key_C, Opt | Cmd, plain, {}, false },
        { "C", Qt::Key_C, None, plain, {}, false },
        { "Space", Qt::Key_Space, None, plain, {}, false },
        { "Cmd-K", Qt::Key_K, Cmd, plain, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each setting is written for each row, off as well as on, so nothing carries over from
        // the row before and rows can be moved or inserted freely.
        setSetting("hemingwayEnabled", c.settings.hidden);
        setSetting("experimentalEnabled", c.settings.experimental);
        setSetting("allowCmdEscToEnterFS", c.settings.cmdEscToFullScreen);
        setSetting("lastVisibleWebView",
            rawValue(c.settings.onboarding ? WebViewSwitchType::onboarding : WebViewSwitchType::chatgpt));
        controller.searchBarOpen = c.settings.searchBarOpen;
        menuShown = c.settings.menuShown;
        responderTakes = c.settings.responderTakes;
        // Emptied last, after the settings are in place, so that the list holds only what the key
        // itself caused.
        controller.calls.clear();

        const bool passed = keyDown(c.key, c.mods);
        EXPECT_EQ(controller.calls, c.calls);
        EXPECT_EQ(passed, !c.consumed);
        // Releases the key and then clears the modifier flags. The rows put modifiers on the key
        // event without sending separate modifier keys, so no modifier release would come along to
        // clear them.
        keyUp(c.key, c.mods);
        helper->resetModifierKeyBools();
    }
}

// The status menu as the program builds it, open over the key commands: an item's key runs that item
// once (not the key table's command as well) and closes the menu, as choosing the item does.
TEST_F(DispatcherTest, TheOpenStatusMenuChoosesTheItemOfAKeyAndCloses)
{
    // Removes the fixture's query, which would go on reporting a closed menu because menuShown
    // stays false here. The dispatcher then has to notice the real popup by itself.
    helper->setStatusMenuShownQuery(nullptr);
    MenuHelper items(&controller);
    StatusMenu menu;
    for (QAction* item : items.menuItems()) {
        menu.addAction(item);
    }
    // The Toggle Menu row shows which path ran: the key table would log
    // "handlePopOverBehaviorUpdate(true)" before "preferencesClicked", while the menu item logs
    // the second call alone.
    const struct {
        const char* item;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* call;
    } cases[] = {
        { "Make Menu Sticky", Qt::Key_S, Cmd | Sh, "stickyClicked" },
        { "Appearance...", Qt::Key_A, Cmd | Sh, "appearanceClicked" },
        { "Show Toolbar", Qt::Key_T, Cmd | Opt, "toolbarClicked" },
        { "Toggle Menu", Qt::Key_Comma, Cmd, "preferencesClicked" },
        { "Quit", Qt::Key_Q, Cmd, "quitClicked" },
        { "Reload", Qt::Key_R, Cmd, "reloadClicked" },
        { "Open In Browser", Qt::Key_O, Cmd, "openClicked" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        controller.calls.clear();
        menu.popup(QPoint(40, 40));
        // The key may be sent only once the menu really is the active popup; sent earlier it would
        // test the closed state. The 30000 milliseconds are an upper limit, and the wait ends as
        // soon as the condition holds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, 30000));
        QTest::keyClick(menu.windowHandle(), c.key, c.mods);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, 30000)) << "the menu stays open";
        // Menu items and key table report to the same controller, so a list of exactly one entry
        // proves that the key was not handled by both.
        EXPECT_EQ(controller.calls, QStringList { QString::fromLatin1(c.call) });
        // Needed when the check above failed: that check is not fatal, and a menu left open would
        // spoil the next case.
        menu.hide();
        helper->resetModifierKeyBools();
    }
    // A key that is no item's is the menu's too: nothing behind it prints, finds or edits.
    controller.calls.clear();
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, 30000));
    // The menu stays up for the whole loop, and the one check afterwards covers the four keys
    // together. With the menu closed these keys would print, find, paste and delete.
    for (const auto& [key, mods] : { std::pair { Qt::Key_P, Cmd }, std::pair { Qt::Key_F, Cmd },
             std::pair { Qt::Key_V, Cmd }, std::pair { Qt::Key_Backspace, Qt::NoModifier } }) {
        QTest::keyClick(menu.windowHandle(), key, mods);
    }
    EXPECT_EQ(controller.calls, QStringList());
    menu.hide();
}

TEST_F(DispatcherTest, KeyUpsAndModifierChangesGoOn)
{
    EXPECT_TRUE(keyUp(Qt::Key_K, None));
    EXPECT_TRUE(keyUp(Qt::Key_Q, Cmd));
    // modifierDown and modifierUp do not empty the list as keyDown and keyUp do, so the count of
    // two below depends on this line.
    passedOn.clear();
    modifierDown(Qt::Key_Control, None);
    modifierUp(Qt::Key_Control, Cmd);
    // Pressing and releasing a modifier key both arrive as FlagsChanged, not as KeyDown and KeyUp.
    EXPECT_EQ(passedOn.count(Platform::EventMonitor::FlagsChanged), 2);
    EXPECT_TRUE(controller.calls.isEmpty());
}

TEST_F(DispatcherTest, ModifierKeysSetAndClearTheirFlags)
{
    struct ModCase {
        int key;
        // Reads the one flag that the key should control. The generic lambdas in the table receive
        // the helper as const, so the getters must be const as well.
        std::function<bool(const QNKeyboardShortcutHelper&)> flag;
        Qt::KeyboardModifier modifier;
    };
    const ModCase cases[] = {
        { Qt::Key_Control, [](auto& h) { return h.didPressCommand(); }, Cmd },
        { Qt::Key_Super_L, [](auto& h) { return h.didPressControl(); }, Ctl },
        { Qt::Key_Alt, [](auto& h) { return h.didPressOption(); }, Opt },
        { Qt::Key_Shift, [](auto& h) { return h.didPressShift(); }, Sh },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The press reports no modifiers yet, so the flag has to be worked out from the key
        // itself. On release the modifier is still reported although the key is going up, and the
        // flag must nevertheless clear.
        modifierDown(c.key, None);
        EXPECT_TRUE(c.flag(*helper));
        modifierUp(c.key, c.modifier);
        EXPECT_FALSE(c.flag(*helper));
    }
}

TEST_F(DispatcherTest, ReleasingAKeyWithoutAFlagOfItsOwnClearsCommandUntilTheNextKeyDown)
{
    modifierDown(Qt::Key_Control, None);
    EXPECT_TRUE(keyDown(Qt::Key_K, Cmd));
    keyUp(Qt::Key_K, Cmd);
    // Releasing K drops the Command flag although Command was never released. This does no lasting
    // harm: the next key-down carries Cmd in its own modifiers, and that is enough for Cmd-F to
    // run.
    EXPECT_FALSE(helper->didPressCommand());

    EXPECT_TRUE(controller.calls.isEmpty());
    EXPECT_FALSE(keyDown(Qt::Key_F, Cmd));
    EXPECT_EQ(controller.calls, QStringList { "handleWindowFindOnPage" });
}

TEST_F(DispatcherTest, LosingActivationForgetsEveryHeldKey)
{
    modifierDown(Qt::Key_Control, None);
    modifierDown(Qt::Key_Shift, Cmd);
    keyDown(Qt::Key_Backspace, None);
    keyDown(Qt::Key_PageUp, Cmd | Sh);
    // Stops the test unless flags were really set; otherwise the checks below would pass on a
    // dispatcher that had recorded nothing.
    ASSERT_TRUE(helper->didPressCommand() && helper->didPressShift() && helper->anyKeyFlagSet());

    // Sends only the inactive half, unlike deactivate(), to show that the flags are dropped on
    // leaving and not on coming back.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);

    EXPECT_FALSE(helper->didPressCommand());
    EXPECT_FALSE(helper->didPressShift());
    EXPECT_FALSE(helper->didPressControl());
    EXPECT_FALSE(helper->didPressOption());
    EXPECT_FALSE(helper->anyKeyFlagSet());
}

TEST_F(DispatcherTest, PlainQAfterSwitchingAwayWithCommandHeldNeverQuits)
{
    modifierDown(Qt::Key_Control, None);
    deactivate(); // Command was released in another program
    EXPECT_TRUE(keyDown(Qt::Key_Q, None));
    EXPECT_TRUE(controller.calls.isEmpty());
}

TEST_F(DispatcherTest, PlainQNeverQuitsEvenWhenCommandsReleaseWasMissed)
{
    modifierDown(Qt::Key_Control, None); // its release never arrives
    // The remembered Command flag is out of date here, and no deactivation has cleared it. The
    // modifiers of the event itself have to decide, or a plain Q would end the program.
    EXPECT_TRUE(keyDown(Qt::Key_Q, None));
    EXPECT_TRUE(controller.calls.isEmpty());
}

TEST_F(DispatcherTest, BackspaceWhoseReleaseWasMissedDeletesNothingMore)
{
    struct MissedCase {
        const char* name;
        bool switchAway;
    };
    for (const MissedCase c :
        { MissedCase { "switched away", true }, MissedCase { "release lost", false } }) {
        SCOPED_TRACE(c.name);
        controller.calls.clear();
        // Backspace is never released in either round, so the second round also starts with the
        // first round's Backspace and Q unreleased. A new press must still delete exactly once.
        EXPECT_FALSE(keyDown(Qt::Key_Backspace, None));
        if (c.switchAway) {
            deactivate();
        }
        EXPECT_TRUE(keyDown(Qt::Key_K, None));
        EXPECT_FALSE(keyDown(Qt::Key_Q, Cmd));
        // One deletion for the one Backspace press. A remembered Backspace acting again on K or Q
        // would add a second "send:deleteBackward" to the list.
        EXPECT_EQ(controller.calls, (QStringList { "send:deleteBackward", "quitClicked" }));
    }
}

TEST_F(DispatcherTest, AKeyWhoseReleaseWasMissedRunsNoLaterCommand)
{
    EXPECT_FALSE(keyDown(Qt::Key_Q, Cmd)); // quits; the release of Q is never seen
    // With Q still remembered as held and Command down again, a check of the remembered state
    // alone would quit a second time. K has no command here, so it must go on and log nothing.
    EXPECT_TRUE(keyDown(Qt::Key_K, Cmd));
    EXPECT_FALSE(keyDown(Qt::Key_S, Cmd | Sh));
    EXPECT_EQ(controller.calls, (QStringList { "quitClicked", "stickyClicked" }));
}

TEST_F(DispatcherTest, KeysGoToARecordingShortcutRecorder)
{
    // Pausing is the state a recorder puts the shortcuts in while it listens for keys. The
    // dispatcher must then let presses and releases alike through, even for a combination it
    // knows.
    GlobalShortcuts::setPaused(true);
    EXPECT_TRUE(keyDown(Qt::Key_F, Ctl | Cmd));
    EXPECT_TRUE(keyUp(Qt::Key_F, Ctl | Cmd));
    // Lifted before the checks that follow, which press the same combination again to show that it
    // was the pause that held the command back.
    GlobalShortcuts::setPaused(false);
    EXPECT_TRUE(controller.calls.isEmpty());
    EXPECT_FALSE(keyDown(Qt::Key_F, Ctl | Cmd));
    EXPECT_EQ(controller.calls, QStringList { "handleWindowFullScreen" });
}

// The keys the Shortcuts sheet and the status menu show for a command are keys that run it: each
// catalogue command's key sequence, pressed, reaches the command (the window rows by their effect:
// the "Taller" row's key grows the popover through handleWindowShorter).
TEST_F(DispatcherTest, EveryKeyTheCatalogueShowsRunsItsCommand)
{
    using C = QNKeyboardShortcuts;
    // Commands that show no key, such as About, have no row, since there is nothing to press.
    const std::pair<C, QStringList> rows[] = {
        { C::back, { "handleBack" } },
        { C::forward, { "handleForward" } },
        { C::reload, { "reloadClicked" } },
        { C::reloadOrigin, { "handleReloadFromOrigin" } },
        { C::find, { "handleWindowFindOnPage" } },
        { C::actualSize, { "handleZoomActual" } },
        { C::zoomIn, { "handleZoomIn" } },
        { C::zoomOut, { "handleZoomOut" } },
        { C::appearance, { "appearanceClicked" } },
        { C::preferencesMenu, { "handlePopOverBehaviorUpdate(true)", "preferencesClicked" } },
        { C::toolbar, { "toolbarClicked" } },
        { C::stickyMenu, { "stickyClicked" } },
        { C::quit, { "quitClicked" } },
        { C::windowTaller, { "handleWindowShorter" } },
        { C::windowShorter, { "handleWindowTaller" } },
        { C::windowSlimmer, { "handleWindowWider" } },
        { C::windowWider, { "handleWindowSlimmer" } },
        { C::windowFullScreen, { "handleWindowFullScreen" } },
        { C::clearSideBars, { "handleWindowClearSideBarOnPage" } },
        { C::scrollUp, { "handlePageUp" } },
        { C::scrollDn, { "handlePageDown" } },
        { C::sideBard, { "handleWindowBardOnPage" } },
        { C::sideBitBucket, { "handleWindowBitBucketOnPage" } },
        { C::sideChatGPT, { "handleWindowChatOnPage" } },
        { C::sideGitLab, { "handleWindowGitLabOnPage" } },
        { C::sideHemingway, { "handleWindowHemingwayOnPage" } },
        { C::sideJira, { "handleWindowJiraOnPage" } },
    };
    // The side-bar keys exist with the hidden features only.
    setSetting("hemingwayEnabled", true);
    for (const auto& [command, expected] : rows) {
        // Yields the full combination, including modifiers that the displayed text leaves out.
        // Bard shows just "D", yet the command expected for it is the one that Shift-Ctl-Cmd-D
        // runs in the table above.
        const QKeySequence keys = keySequence(command);
        SCOPED_TRACE(rawValue(command).toStdString() + " " + keys.toString().toStdString());
        // Fatal because the next line reads the first chord. A sequence of several chords could
        // not be sent as the single press made here.
        ASSERT_EQ(keys.count(), 1);
        const QKeyCombination combination = keys[0];
        controller.calls.clear();
        // The result is ignored, as the key for Clear SideBars runs its command and still goes on;
        // only the calls are compared.
        keyDown(combination.key(), combination.keyboardModifiers());
        keyUp(combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(controller.calls, expected);
    }
}

// Everything written to standard error while `run` runs, with the debug switch set to `debug` (none:
// unset).
QString capturedStandardError(const std::function<void()>& run, const char* debug = "1")
{
    // Remembered apart from the value, because qgetenv returns an empty array both for an unset
    // variable and for an empty one, and the two must be restored differently.
    const bool hadDebug = qEnvironmentVariableIsSet("TOLVANE_DEBUG");
    const QByteArray oldDebug = qgetenv("TOLVANE_DEBUG");
    if (debug != nullptr) {
        qputenv("TOLVANE_DEBUG", debug);
    } else {
        qunsetenv("TOLVANE_DEBUG");
    }
    // A scope guard, so that the environment is put back on the early return below as well as at
    // the normal end.
    const auto restoreDebug = qScopeGuard([&] {
        if (hadDebug) {
            qputenv("TOLVANE_DEBUG", oldDebug);
        } else {
            qunsetenv("TOLVANE_DEBUG");
        }
    });
    QTemporaryFile file;
    if (!file.open()) {
        // Matches neither an expected log nor an empty one, so a failed capture makes the calling
        // test fail instead of passing unnoticed.
        return QStringLiteral("<no capture>");
    }
    // Text already buffered has to go to the real standard error first, or it would turn up in the
    // file as if run had written it.
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    // Redirects the descriptor itself, so output is caught whichever library writes it. The saved
    // copy is what lets the original target be restored afterwards.
    dup2(file.handle(), STDERR_FILENO);
    run();
    // Flushed again before switching back; otherwise output still in the buffer would miss the
    // file and appear on the real standard error.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    // The redirected descriptor shares its file position with this file, so after the writes it
    // stands at the end and reading would return nothing.
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

TEST_F(DispatcherTest, TypedCharactersNeverReachTheDebugOutput)
{
    struct LogCase {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        QString expected;
    };
    const LogCase cases[] = {
        { "plain letter", Qt::Key_J, None, "Q$: Other key pressed, return false.\n" },
        { "shifted letter", Qt::Key_W, Sh, "Q$: Other key pressed, return false.\n" },
        { "Command with a letter", Qt::Key_J, Cmd,
            "Q$: checking cut, copy, paste, undo, selectAll keyCode=38\n"
            "Q$: ccp oops failed with keyCode=38\n"
            "Q$: Other key pressed 38 return false.\n" },
        { "select all", Qt::Key_A, Cmd,
            "Q$: checking cut, copy, paste, undo, selectAll keyCode=0\n"
            "Q$: selectAll!!\n" },
        { "quit", Qt::Key_Q, Cmd,
            "Q$: checking cut, copy, paste, undo, selectAll keyCode=12\n"
            "Q$: ccp oops failed with keyCode=12\n"
            "Q$: Quit combo pressed!\n" },
    };
    for (const LogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the press is captured and compared. The release follows outside the capture, to
        // clear the held key before the next case.
        EXPECT_EQ(capturedStandardError([&] { keyDown(c.key, c.mods); }), c.expected);
        keyUp(c.key, c.mods);
    }
}

// Without the debug switch ordinary typing and the commands write nothing at all.
TEST_F(DispatcherTest, KeysWriteNothingWithoutTheDebugSwitch)
{
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        { Qt::Key_J, None },
        { Qt::Key_W, Sh },
        { Qt::Key_J, Cmd },
        { Qt::Key_A, Cmd },
        { Qt::Key_Q, Cmd },
    };
    for (const auto& [key, mods] : keys) {
        SCOPED_TRACE(key);
        // A null pointer unsets the switch instead of setting it to an empty value. A null QString
        // compares equal to an empty one, so this demands that not a single character is written.
        EXPECT_EQ(capturedStandardError([&] { keyDown(key, mods); }, nullptr), QString());
        keyUp(key, mods);
    }
}

TEST_F(DispatcherTest, ADestroyedDispatcherSeesNoMoreKeys)
{
    helper.reset();
    // The later monitor is still installed and sees the key, which shows that the destroyed
    // dispatcher has taken its own monitor away and that no stale callback runs.
    EXPECT_TRUE(keyDown(Qt::Key_Q, Cmd));
    EXPECT_TRUE(controller.calls.isEmpty());
}

// A focused push button or check box is pressed with Space, which acts on the key's release.
TEST_F(DispatcherTest, SpacePressesTheFocusedButton)
{
    QWidget panel;
    auto* button = new QPushButton("OK", &panel);
    auto* box = new QCheckBox("Check", &panel);
    box->move(0, 40);
    panel.show();
    QApplication::setActiveWindow(&panel);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto space = [&](QWidget* control) {
        control->setFocus();
        // Inside a lambda a fatal check leaves only the lambda, so the test itself carries on to
        // the checks after the call.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }));
        // Both halves are sent because the click comes with the release: a dispatcher that
        // swallowed either one would leave the button unpressed.
        for (QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, Qt::Key_Space, None, QStringLiteral(" "));
            // Goes to the panel's native window rather than to the control, so the event takes the
            // usual way through the monitors and then to the widget in focus.
            QCoreApplication::sendEvent(panel.windowHandle(), &event);
        }
    };
    space(button);
    EXPECT_EQ(clicks, 1);
    space(box);
    EXPECT_TRUE(box->isChecked());
}

// Return or Enter on a focused button presses it, even where those keys otherwise submit the page's
// form.
TEST_F(DispatcherTest, PageKeysOnAFocusedScrollingListScrollTheList)
{
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    // Eighty rows are far more than fit into the height of 200 set below, which gives the list
    // something to scroll.
    auto* area = new FittingScrollArea(new QLabel(QStringLiteral("row\n").repeated(80)), &panel, 40);
    layout->addWidget(area);
    area->fitInto(200);
    panel.show();
    QApplication::setActiveWindow(&panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    area->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == area; }));
    QScrollBar* bar = area->verticalScrollBar();
    // Without a scroll range the bar could not move, and the comparisons below would say nothing
    // about where the keys went.
    ASSERT_GT(bar->maximum(), 0);
    // Page Down has to come first: the bar starts at the top, where Page Up could not move it.
    for (const Qt::Key key : { Qt::Key_PageDown, Qt::Key_PageUp }) {
        const int before = bar->value();
        for (QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, key, None);
            QCoreApplication::sendEvent(panel.windowHandle(), &event);
        }
        // Elsewhere the same keys run handlePageUp and handlePageDown, so an empty list shows that
        // the focused list came first.
        EXPECT_TRUE(controller.calls.isEmpty()) << controller.calls.join(QStringLiteral(", ")).toStdString();
        // The two comparisons together fix the direction: Page Down must raise the value and Page
        // Up must lower it, and a bar that did not move fails for either key.
        EXPECT_EQ(bar->value() > before, key == Qt::Key_PageDown);
        EXPECT_EQ(bar->value() < before, key == Qt::Key_PageUp);
    }
}

TEST_F(DispatcherTest, ReturnOnAFocusedButtonIsLeftToTheButton)
{
    // Turned on because this is the setting under which Return and Enter can submit a page's form,
    // so it is the case where the dispatcher might take them from the button.
    setSetting("experimentalEnabled", true);
    QWidget panel;
    auto* button = new QPushButton("OK", &panel);
    // A button that answers Return itself, as every button of the program does.
    button->setAutoDefault(true);
    panel.show();
    QApplication::setActiveWindow(&panel);
    button->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == button; }));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // Enter carries the keypad modifier, as a real keypad key does, so both variants have to be
    // recognised.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[]
        = { { Qt::Key_Return, None }, { Qt::Key_Enter, Pad } };
    for (const auto& [key, mods] : keys) {
        controller.calls.clear();
        for (QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, key, mods);
            QCoreApplication::sendEvent(panel.windowHandle(), &event);
        }
        EXPECT_TRUE(controller.calls.isEmpty()) << controller.calls.join(QStringLiteral(", ")).toStdString();
    }
    // One click for each of the two keys. A key handled on press and again on release would give a
    // higher count.
    EXPECT_EQ(clicks, 2);
}

// The editing keys reach the focused text field itself when no test sender stands in.
TEST_F(DispatcherTest, EditingKeysActOnTheFocusedField)
{
    helper->setEditingActionSender({});
    QLineEdit field;
    field.setText("abc");
    field.show();
    QApplication::setActiveWindow(&field);
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &field; }));
    QWindow* fieldWindow = field.windowHandle();
    // Like keyDown, but aimed at the field's own window, as the fixture's bare window holds no
    // widget to edit. False again means that the dispatcher consumed the key.
    auto press = [&](int key, Qt::KeyboardModifiers mods) {
        passedOn.clear();
        QKeyEvent event(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(fieldWindow, &event);
        return passedOn.contains(Platform::EventMonitor::KeyDown);
    };

    // The text runs through the steps below as one chain: "abc" loses its last letter to
    // Backspace, "ab" is selected and cut, undo brings it back, and Delete at the start leaves
    // "b". Each step relies on the result of the one before.
    field.setCursorPosition(3);
    EXPECT_FALSE(press(Qt::Key_Backspace, None));
    EXPECT_EQ(field.text(), "ab");
    EXPECT_FALSE(press(Qt::Key_A, Cmd));
    EXPECT_EQ(field.selectedText(), "ab");
    EXPECT_FALSE(press(Qt::Key_X, Cmd));
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(press(Qt::Key_Z, Cmd));
    EXPECT_EQ(field.text(), "ab");
    // Moving the cursor also drops any selection left by the undo; with text selected, Delete
    // would remove the selection instead of one letter.
    field.setCursorPosition(0);
    EXPECT_FALSE(press(Qt::Key_Delete, None));
    EXPECT_EQ(field.text(), "b");
}

// A key goes to the focused field of the window it was typed into, even when the application's focus
// widget sits in another window (a page just shown, a panel not yet activated): that field is left
// alone.
TEST_F(DispatcherTest, EditingKeysReachTheFieldOfTheWindowTheyWereTypedInto)
{
    helper->setEditingActionSender({});
    QPlainTextEdit other;
    other.setPlainText("other");
    QPlainTextEdit typedInto;
    // Both editors must be shown before use, since windowHandle() is needed for sending keys and
    // exists only once the native window has been created.
    for (QPlainTextEdit* editor : { &other, &typedInto }) {
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    QApplication::setActiveWindow(&other);
    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &other; }));
    // With the cursor behind the last letter, a Backspace sent to the wrong editor would visibly
    // shorten its text.
    other.moveCursor(QTextCursor::End);

    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        // Anchor and cursor position before the key. Equal values mean a bare cursor: at 3 in
        // "abcdef", Backspace removes "c" and Delete removes "d". From 1 to 3 selects "bc", which
        // Cmd-X cuts.
        int from;
        int to;
        QString expected;
    };
    const Case cases[] = {
        { "Backspace", Qt::Key_Backspace, None, 3, 3, "abdef" },
        { "Delete", Qt::Key_Delete, None, 3, 3, "abcef" },
        { "Cmd-X", Qt::Key_X, Cmd, 1, 3, "adef" },
    };
    auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(typedInto.windowHandle(), &event);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing the text also empties the undo history, so each case starts afresh and the
        // undo after the loop can take back only the last cut.
        typedInto.setPlainText("abcdef");
        QTextCursor cursor = typedInto.textCursor();
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        typedInto.setTextCursor(cursor);
        // The field has the keyboard in its own window; the application still names the other one.
        typedInto.setFocus();
        // Confirms the situation being tested: setFocus in an inactive window only marks the field
        // within that window, and the application's focus widget stays in the other editor.
        ASSERT_EQ(QApplication::focusWidget(), &other);
        press(c.key, c.modifiers);
        EXPECT_EQ(typedInto.toPlainText(), c.expected);
        EXPECT_EQ(other.toPlainText(), "other");
    }
    // Undoes the Cmd-X of the last case, turning "adef" back into "abcdef". If a case is added at
    // the end of the table, this step acts on that one instead.
    press(Qt::Key_Z, Cmd);
    EXPECT_EQ(typedInto.toPlainText(), "abcdef");
    press(Qt::Key_A, Cmd);
    EXPECT_EQ(typedInto.textCursor().selectedText(), "abcdef");
    // Undo and select all must follow the same rule as the deleting keys, so the other editor ends
    // with no selection and its text untouched.
    EXPECT_EQ(other.textCursor().selectedText(), QString());
    EXPECT_EQ(other.toPlainText(), "other");
}

} // namespace
