// Runs against a private Xvfb display (see run-under-xvfb.sh): real grabs on the root window.
#include "FakeShortcutStore.h"
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Recorder.h"
#include "GlobalShortcuts/RecorderCocoa.h"
#include "Extensions/GlobalShortcutsEditUIView.h"
#include "Platform/HotKeys/HotKeys.h"
#include "Platform/HotKeys/X11/HotKeysX11.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace GlobalShortcuts;

namespace
{

constexpr qint64 kShiftCommand = 0x300;
constexpr qint64 kKeyT = 17;
constexpr qint64 kKeyR = 15;

// A second X client, to hold grabs the program under test must respect.
class OtherClient
{
public:
    OtherClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~OtherClient()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    bool connected() const { return xcb_connection_has_error(m_connection) == 0; }

    // Grabs Ctrl+Shift with the key of the keysym; false when the server refused.
    bool grabCtrlShift(xcb_keysym_t keysym)
    {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        if (!codes || codes[0] == XCB_NO_SYMBOL) {
            std::free(codes);
            return false;
        }
        const xcb_keycode_t code = codes[0];
        std::free(codes);
        xcb_generic_error_t* error = xcb_request_check(m_connection,
            xcb_grab_key_checked(m_connection, 0, m_root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT, code,
                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        const bool refused = error != nullptr;
        std::free(error);
        return !refused;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// Lets events arrive until the condition holds or a generous limit passes.
template <typename Condition> bool waitFor(Condition condition, int milliseconds = 15000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return condition();
}

class X11HotKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        backend = Platform::X11HotKeyBackend::create(nullptr);
        ASSERT_TRUE(backend) << "the test must run on an X11 display";
    }
    std::unique_ptr<Platform::X11HotKeyBackend> backend;
};

} // namespace

TEST_F(X11HotKeys, AGrabSucceedsHoldsTheCombinationAndIsReleased)
{
    ASSERT_TRUE(backend->registerHotKey(1, { kKeyT, kShiftCommand }));
    EXPECT_FALSE(backend->isCombinationTaken(kKeyT, kShiftCommand)); // held by this program itself
    {
        OtherClient other;
        ASSERT_TRUE(other.connected());
        EXPECT_FALSE(other.grabCtrlShift('t'));
    }
    backend->unregisterHotKey(1);
    OtherClient other;
    EXPECT_TRUE(other.grabCtrlShift('t'));
}

TEST_F(X11HotKeys, ACombinationGrabbedByAnotherClientIsRefused)
{
    OtherClient other;
    ASSERT_TRUE(other.connected());
    ASSERT_TRUE(other.grabCtrlShift('r'));

    EXPECT_TRUE(backend->isCombinationTaken(kKeyR, kShiftCommand));
    EXPECT_FALSE(backend->registerHotKey(2, { kKeyR, kShiftCommand }));
    // The failed attempt released nothing of the other client's: it still holds the combination.
    EXPECT_TRUE(backend->isCombinationTaken(kKeyR, kShiftCommand));
    EXPECT_FALSE(backend->isCombinationTaken(kKeyT, kShiftCommand));
    // The same combination twice in this program is refused as well.
    ASSERT_TRUE(backend->registerHotKey(3, { kKeyT, kShiftCommand }));
    EXPECT_FALSE(backend->registerHotKey(4, { kKeyT, kShiftCommand }));
}

TEST_F(X11HotKeys, TwoBackendsOfOneProgramNeverTakeOverEachOthersGrabs)
{
    auto second = Platform::X11HotKeyBackend::create(nullptr);
    ASSERT_TRUE(second);
    ASSERT_TRUE(backend->registerHotKey(1, { kKeyT, kShiftCommand }));
    // To the X server both are one client, so only the backends themselves can keep this apart.
    EXPECT_TRUE(second->isCombinationTaken(kKeyT, kShiftCommand));
    EXPECT_FALSE(second->registerHotKey(1, { kKeyT, kShiftCommand }));
    second.reset();
    OtherClient other;
    EXPECT_FALSE(other.grabCtrlShift('t')); // still held by the first backend
}

TEST(X11GlobalShortcuts, TypedCombinationReachesTheAttachedAction)
{
    FakeShortcutStore store;
    ShortcutStore::setStandardForTesting(&store);
    resetForTesting();
    const Name name(
        QStringLiteral("e2ePopUp"), Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier));
    int downs = 0;
    int ups = 0;
    onKeyDown(name, [&] { ++downs; });
    onKeyUp(name, [&] { ++ups; });
    {
        // Held at the X server: another client cannot have it.
        OtherClient other;
        ASSERT_TRUE(other.connected());
        ASSERT_FALSE(other.grabCtrlShift('t'));
    }

    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
    EXPECT_TRUE(waitFor([&] { return downs == 1 && ups == 1; })) << downs << " " << ups;

    // With NumLock on the combination still fires.
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Num_Lock") }));
    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
    EXPECT_TRUE(waitFor([&] { return downs == 2; })) << downs;
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Num_Lock") }));

    // Another key with the same modifiers reaches nothing.
    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+y") }));
    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
    EXPECT_TRUE(waitFor([&] { return downs == 3; }));
    EXPECT_EQ(downs, 3);

    resetForTesting();
    ShortcutStore::setStandardForTesting(nullptr);
}

// The server also says the keyboard changed when nothing did (the first key from another keyboard
// device); the held grab must stay as it is. Taken anew, a press in between would be lost, and so is
// the release of a hot key held down meanwhile, which this shows without depending on timing.
TEST(X11GlobalShortcuts, AKeyboardNoticeThatChangesNothingKeepsTheHotKeyHeld)
{
    FakeShortcutStore store;
    ShortcutStore::setStandardForTesting(&store);
    resetForTesting();
    const Name name(
        QStringLiteral("e2eNotice"), Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier));
    int downs = 0;
    int ups = 0;
    onKeyDown(name, [&] { ++downs; });
    onKeyUp(name, [&] { ++ups; });
    auto* backend = dynamic_cast<Platform::X11HotKeyBackend*>(&Platform::HotKeys::shared());
    ASSERT_NE(backend, nullptr);

    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("keydown"), QStringLiteral("ctrl+shift+t") }));
    ASSERT_TRUE(waitFor([&] { return downs == 1; })) << downs;

    // The notice as the server sends it: the keyboard extension's first event, of kind 0 (a new
    // keyboard), with the same keys as before.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const char* extension = "XKEYBOARD";
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, quint16(std::strlen(extension)), extension), nullptr);
    ASSERT_TRUE(reply && reply->present);
    quint8 notice[32] = { reply->first_event, 0 };
    std::free(reply);
    xcb_disconnect(connection);
    backend->nativeEventFilter("xcb_generic_event_t", notice, nullptr);
    // The backend takes the grabs anew from the event loop; what it posted runs before this.
    bool settled = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { settled = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return settled; }));

    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("keyup"), QStringLiteral("ctrl+shift+t") }));
    EXPECT_TRUE(waitFor([&] { return ups == 1; })) << ups;
    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
    EXPECT_TRUE(waitFor([&] { return downs == 2 && ups == 2; })) << downs << " " << ups;

    resetForTesting();
    ShortcutStore::setStandardForTesting(nullptr);
}

TEST(X11GlobalShortcuts, HotKeysFollowAKeyboardLayoutChange)
{
    if (QStandardPaths::findExecutable(QStringLiteral("setxkbmap")).isEmpty()) {
        GTEST_SKIP() << "setxkbmap not installed";
    }
    FakeShortcutStore store;
    ShortcutStore::setStandardForTesting(&store);
    resetForTesting();
    const Name name(
        QStringLiteral("e2eLayout"), Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier));
    int downs = 0;
    onKeyDown(name, [&] { ++downs; });

    // In Dvorak the T sits on another key; the grab has to move with it.
    ASSERT_TRUE(runTool(QStringLiteral("setxkbmap"),
        { QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-variant"),
            QStringLiteral("dvorak") }));
    // The layout change reaches the program as an event of its own, later on a busy machine; a press
    // before the grab has moved goes nowhere, so press until one arrives. Without the re-grab none
    // ever does.
    for (int attempt = 0; attempt < 30 && downs == 0; ++attempt) {
        ASSERT_TRUE(
            runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
        waitFor([&] { return downs > 0; }, 500);
    }
    EXPECT_EQ(downs, 1);

    runTool(QStringLiteral("setxkbmap"), { QStringLiteral("-layout"), QStringLiteral("us") });
    resetForTesting();
    ShortcutStore::setStandardForTesting(nullptr);
}

// Gives the recorder the keyboard so that it records. The window's activation may have handed it a
// focus it gives back without recording; that one is dropped first.
static void startRecording(RecorderCocoa* recorder)
{
    if (recorder->hasFocus() && !recorder->isRecording()) {
        recorder->clearFocus();
    }
    recorder->setFocus();
}

TEST(X11GlobalShortcuts, ARecorderReceivesTheProgramsOwnHotKeyInsteadOfRunningIt)
{
    FakeShortcutStore store;
    ShortcutStore::setStandardForTesting(&store);
    resetForTesting();
    const Shortcut shiftCommandT = Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier);
    const Name name(QStringLiteral("e2eRecorded"), shiftCommandT);
    int downs = 0;
    onKeyDown(name, [&] { ++downs; });
    QList<std::optional<Shortcut>> recorded;
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* recorder
            = new RecorderCocoa(name, [&](const std::optional<Shortcut>& s) { recorded.append(s); });
        layout->addWidget(recorder);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+T"));
        startRecording(recorder);
        ASSERT_TRUE(recorder->isRecording());

        // The real key press reaches the recorder, which stores it; the hot key's action does not run.
        ASSERT_TRUE(
            runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+alt+k") }));
        EXPECT_TRUE(waitFor([&] { return recorded.size() == 1; }));
        EXPECT_EQ(getShortcut(name), Shortcut::fromKey(Key::k, Qt::ControlModifier | Qt::AltModifier));
        EXPECT_FALSE(recorder->isRecording());

        startRecording(recorder);
        ASSERT_TRUE(recorder->isRecording());
        ASSERT_TRUE(
            runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
        EXPECT_TRUE(waitFor([&] { return recorded.size() == 2; }));
        EXPECT_EQ(getShortcut(name), shiftCommandT);
        EXPECT_EQ(downs, 0);
    }
    // Recording over, the hot key runs its action again.
    ASSERT_TRUE(
        runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+t") }));
    EXPECT_TRUE(waitFor([&] { return downs == 1; })) << downs;

    resetForTesting();
    ShortcutStore::setStandardForTesting(nullptr);
}

TEST(X11GlobalShortcuts, APopUpShortcutRecordedInTheEditorTakesEffectAtOnce)
{
    FakeShortcutStore store;
    ShortcutStore::setStandardForTesting(&store);
    resetForTesting();
    int downs = 0;
    onKeyDown(Name::popUpShortcut(), [&] { ++downs; });
    const Shortcut shiftCommandY = Shortcut::fromKey(Key::y, Qt::ShiftModifier | Qt::ControlModifier);
    {
        GlobalShortcutsEditUIView editor;
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        RecorderCocoa* recorder = editor.popUpRecorder()->control();
        EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+T"));
        ASSERT_TRUE(waitFor([&] { return recorder->focusPolicy() == Qt::StrongFocus; }));
        startRecording(recorder);
        ASSERT_TRUE(recorder->isRecording());

        ASSERT_TRUE(
            runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+y") }));
        EXPECT_TRUE(waitFor([&] { return getShortcut(Name::popUpShortcut()) == shiftCommandY; }));
        EXPECT_EQ(recorder->text(), QStringLiteral("Ctrl+Shift+Y"));
        EXPECT_EQ(store.values.value(QStringLiteral("GlobalShortcuts_popUpShortcut")).toString(),
            QString::fromUtf8(shiftCommandY.encode()));
        EXPECT_FALSE(recorder->isRecording());
        EXPECT_EQ(downs, 0);

        // With the editor still open, the new combination runs the pop-up action...
        ASSERT_TRUE(
            runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+shift+y") }));
        EXPECT_TRUE(waitFor([&] { return downs == 1; })) << downs;
    }
    // ...and the old one is no longer held: another client can take it.
    OtherClient other;
    ASSERT_TRUE(other.connected());
    EXPECT_TRUE(other.grabCtrlShift('t'));

    resetForTesting();
    ShortcutStore::setStandardForTesting(nullptr);
}
