/*
 * Drives hot key registration through a fake desktop backend that records grabs, requests and ids.
 * A test stores combinations under names and attaches actions or streams, then presses a
 * combination or delivers an event by id and checks what ran and which grabs are held. Grabs come
 * and go with storing, enabling, pausing, monitoring and an open menu, and the tests tell these
 * apart by whether the grab, the id and the actions survive. Several tests expect literal ids, so
 * numbering has to begin afresh for each test.
 */
#include "ShortcutsFixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

using namespace GlobalShortcuts;
using namespace ShortcutsForTests;

using ShortcutRegistration = ShortcutsFixture;

TEST_F(ShortcutRegistration, IdsStartAtOneAndARefusalUsesItsIdUp)
{
    // Has to come before the combination is stored, because storing it is what asks the desktop.
    takeByOtherProgram(commandA);
    setShortcut(shiftCommandT, Name(QStringLiteral("one")));
    setShortcut(commandA, Name(QStringLiteral("two")));
    setShortcut(optionK, Name(QStringLiteral("three")));

    // The three requests use ids 1, 2 and 3. The second is refused, so 2 is spent without a grab
    // and the third name still gets 3.
    EXPECT_EQ(backend.idOf(shiftCommandT.carbonKeyCode, shiftCommandT.carbonModifiers), 1u);
    EXPECT_EQ(backend.idOf(optionK.carbonKeyCode, optionK.carbonModifiers), 3u);
    EXPECT_EQ(backend.grabbedIds(), (QList<quint32> { 1, 3 }));

    // Unregistering never frees an id.
    setShortcut(std::nullopt, Name(QStringLiteral("one")));
    // Id 1 was let go just above, yet this registration takes 4, the next number after the three
    // already used.
    setShortcut(shiftCommandR, Name(QStringLiteral("one")));
    EXPECT_EQ(backend.idOf(shiftCommandR.carbonKeyCode, shiftCommandR.carbonModifiers), 4u);
}

// What the desktop was asked for, one line per request: combination, name, description.
QStringList requested(const FakeHotKeyBackend& backend)
{
    QStringList lines;
    for (const Platform::HotKeyRequest& request : backend.requests) {
        // The last call passes name and description together, so both are filled in one pass and a
        // percent sequence inside a name is not replaced. An empty description leaves a trailing
        // space, as in "40 2048 plain ".
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(request.carbonKeyCode)
                     .arg(request.carbonModifiers)
                     .arg(request.name, request.description);
    }
    return lines;
}

TEST_F(ShortcutRegistration, EachHotKeyGoesToTheDesktopWithTheNameThatStoresItAndItsDescription)
{
    // Made on first use, the application's names may store their defaults on the way.
    Name::popUpShortcut();
    Name::searchBarShortcut();
    // Drops any request the stored defaults caused, so that the comparison below sees just the
    // three combinations set here.
    backend.requests.clear();
    setShortcut(shiftCommandT, Name::popUpShortcut());
    setShortcut(shiftCommandR, Name::searchBarShortcut());
    setShortcut(optionK, Name(QStringLiteral("plain")));
    const QStringList expected {
        QStringLiteral("17 768 popUpShortcut Show Tolvane"),
        QStringLiteral("15 768 searchBarShortcut Open the search bar"),
        QStringLiteral("40 2048 plain "),
    };
    // Lists compare in order, so this also fixes that requests are made in the order the shortcuts
    // were stored.
    EXPECT_EQ(requested(backend), expected);

    // Asked for again after a pause, each keeps its name.
    backend.requests.clear();
    // Switching off and on asks for all three again, in the same order and with the same names and
    // descriptions.
    setEnabled(false);
    setEnabled(true);
    EXPECT_EQ(requested(backend), expected);

    // A new recording goes to the desktop under the same name.
    backend.requests.clear();
    setShortcut(commandA, Name::popUpShortcut());
    // Only the new combination is asked for. The two other names are left alone, so changing one
    // shortcut does not register the rest again.
    EXPECT_EQ(requested(backend), QStringList { QStringLiteral("0 256 popUpShortcut Show Tolvane") });
}

TEST_F(ShortcutRegistration, ARefusedHotKeyIsNotCountedAsRegisteredAndIsTriedAgain)
{
    const Name name(QStringLiteral("refused"));
    takeByOtherProgram(commandA);
    int ran = 0;
    onKeyDown(name, [&] { ++ran; });
    setShortcut(commandA, name);

    EXPECT_FALSE(grabbed(commandA));
    // Not counted as registered: every chance to register asks the desktop again.
    const int asked = backend.attempts;
    // The count is compared with the one taken just before, so however many tries storing the
    // shortcut made does not matter; enabling adds exactly one.
    enable(name);
    EXPECT_EQ(backend.attempts, asked + 1);
    EXPECT_FALSE(grabbed(commandA));

    // The other program lets go; the next chance to register grabs it.
    backend.takenByOthers.clear();
    enable(name);
    EXPECT_TRUE(grabbed(commandA));
    EXPECT_TRUE(press(commandA));
    EXPECT_EQ(ran, 1);
}

TEST_F(ShortcutRegistration, ActionsRunInAttachOrderOnPressAndRelease)
{
    const Name name(QStringLiteral("ordered"));
    setShortcut(shiftCommandT, name);
    QStringList ran;
    onKeyDown(name, [&] { ran << "down1"; });
    onKeyUp(name, [&] { ran << "up"; });
    onKeyDown(name, [&] { ran << "down2"; });

    ASSERT_TRUE(press(shiftCommandT));
    // One press delivers both key down and key up. The release action was attached between the
    // other two but waits for its own event, so attach order counts only within one kind of event.
    EXPECT_EQ(ran, (QStringList { "down1", "down2", "up" }));
}

TEST_F(ShortcutRegistration, PausedShortcutsRunNothingAndReleaseTheirGrabs)
{
    const Name name(QStringLiteral("paused"));
    setShortcut(shiftCommandT, name);
    int ran = 0;
    onKeyDown(name, [&] { ++ran; });
    onKeyUp(name, [&] { ++ran; });
    // Read while the grab is held, since the events below are delivered by id after the pause has
    // let the grab go.
    const quint32 id = backend.idOf(shiftCommandT.carbonKeyCode, shiftCommandT.carbonModifiers);

    setPaused(true);
    // The grab is let go so that a recorder of this application receives the keys itself.
    EXPECT_FALSE(grabbed(shiftCommandT));
    // An event that still arrives under the old id must run nothing: the pause silences the
    // actions themselves and does not rely on the released grab.
    backend.deliverEvent(id, true);
    backend.deliverEvent(id, false);
    EXPECT_EQ(ran, 0);

    setPaused(false);
    // The same id shows that the pause kept the entry. A fresh registration would have taken the
    // next number.
    EXPECT_EQ(backend.idOf(shiftCommandT.carbonKeyCode, shiftCommandT.carbonModifiers), id);
    EXPECT_TRUE(press(shiftCommandT));
    // One press runs the down and the up action once each, hence 2; the events delivered during
    // the pause are not made up for.
    EXPECT_EQ(ran, 2);
}

TEST_F(ShortcutRegistration, ReleasingASharedCombinationKeepsTheOtherNamesHotKey)
{
    const Name first(QStringLiteral("first"));
    const Name second(QStringLiteral("second"));
    setShortcut(commandA, first);
    setShortcut(commandA, second);
    QStringList ran;
    onKeyDown(first, [&] { ran << "first"; });
    onKeyDown(second, [&] { ran << "second"; });

    ASSERT_TRUE(press(commandA));
    // Sorted because the order between two names sharing a combination is not part of what is
    // checked.
    ran.sort();
    EXPECT_EQ(ran, (QStringList { "first", "second" }));

    ran.clear();
    // Moving the first name away must not release the old combination, which the second name still
    // uses.
    setShortcut(optionK, first);
    ASSERT_TRUE(press(commandA));
    EXPECT_EQ(ran, QStringList { "second" });
    ASSERT_TRUE(press(optionK));
    // The list was not cleared between the two presses, so it holds the result of both.
    EXPECT_EQ(ran, (QStringList { "second", "first" }));

    // Clearing the second name now releases the combination nobody needs.
    setShortcut(std::nullopt, second);
    EXPECT_FALSE(grabbed(commandA));
}

TEST_F(ShortcutRegistration, DisablingOneOfTwoNamesOnACombinationSilencesOnlyThatName)
{
    const Name first(QStringLiteral("first"));
    const Name second(QStringLiteral("second"));
    setShortcut(commandA, first);
    setShortcut(commandA, second);
    QStringList ran;
    onKeyDown(first, [&] { ran << "first"; });
    onKeyDown(second, [&] { ran << "second"; });

    // Disabling silences this name's action while the grab stays, because the second name still
    // needs it. The grab goes once both are disabled.
    disable(first);
    ASSERT_TRUE(press(commandA));
    EXPECT_EQ(ran, QStringList { "second" });

    ran.clear();
    disable(second);
    EXPECT_FALSE(grabbed(commandA));

    // The stored shortcut and the attached action outlive disabling, so enabling alone brings them
    // back. The second name stays disabled and does not run.
    enable(first);
    ASSERT_TRUE(press(commandA));
    EXPECT_EQ(ran, QStringList { "first" });
}

TEST_F(ShortcutRegistration, AnActionOnANameWithoutShortcutRegistersOnceOneIsStored)
{
    const Name name(QStringLiteral("later"));
    int ran = 0;
    onKeyDown(name, [&] { ++ran; });
    EXPECT_TRUE(backend.grabs.empty());
    // Zero attempts shows that the desktop was not even asked, which an empty list of grabs alone
    // would not tell from a refusal.
    EXPECT_EQ(backend.attempts, 0);

    setShortcut(optionK, name);
    ASSERT_TRUE(press(optionK));
    EXPECT_EQ(ran, 1);
}

TEST_F(ShortcutRegistration, SoftReRegistrationKeepsIdsAndDropsCombinationsTakenMeanwhile)
{
    const Name kept(QStringLiteral("kept"));
    const Name lost(QStringLiteral("lost"));
    setShortcut(shiftCommandT, kept);
    setShortcut(commandA, lost);
    onKeyDown(kept, [] {});
    onKeyDown(lost, [] {});

    setEnabled(false);
    EXPECT_TRUE(backend.grabs.empty());

    // Both entries were kept while off: each is asked for again under its own id.
    takeByOtherProgram(commandA);
    backend.requestedIds.clear();
    setEnabled(true);
    // Stored in this order, the kept name has id 1 and the lost one id 2. The second is asked for
    // and refused, so only 1 is grabbed afterwards.
    EXPECT_EQ(backend.requestedIds, (QList<quint32> { 1, 2 }));
    EXPECT_EQ(backend.idOf(shiftCommandT.carbonKeyCode, shiftCommandT.carbonModifiers), 1u);
    EXPECT_EQ(backend.grabbedIds(), QList<quint32> { 1 });
    // The refused entry is gone: the next switch back on asks for the kept one only.
    backend.requestedIds.clear();
    setEnabled(false);
    setEnabled(true);
    EXPECT_EQ(backend.requestedIds, QList<quint32> { 1 });
    // The dropped hot key is reported back, so it is tried again at the next chance.
    backend.takenByOthers.clear();
    enable(lost);
    EXPECT_TRUE(grabbed(commandA));
}

TEST_F(ShortcutRegistration, AGrabLostAfterAKeyboardChangeIsReportedBack)
{
    const Name name(QStringLiteral("mapping"));
    setShortcut(commandA, name);
    onKeyDown(name, [] {});
    // Simulates the desktop dropping a grab that is already held, unlike a refusal, which happens
    // at the moment of asking.
    backend.loseGrab(backend.idOf(commandA.carbonKeyCode, commandA.carbonModifiers));

    // The entry is gone: switching monitoring off and on asks for nothing.
    backend.requestedIds.clear();
    setEnabled(false);
    setEnabled(true);
    EXPECT_TRUE(backend.requestedIds.isEmpty());
    // Reported back, so the next chance to register asks again and grabs it.
    enable(name);
    EXPECT_TRUE(grabbed(commandA));
}

TEST_F(ShortcutRegistration, WhileMonitoringIsOffARegistrationIsGrabbedButFiresNothing)
{
    const Name first(QStringLiteral("first"));
    setShortcut(shiftCommandT, first);
    setEnabled(false);
    const Name second(QStringLiteral("second"));
    int ran = 0;
    onKeyDown(second, [&] { ++ran; });
    setShortcut(commandA, second);

    // Switching monitoring off releases the grabs held at that time, but a shortcut stored
    // afterwards is still grabbed at once.
    EXPECT_TRUE(grabbed(commandA));
    // The press succeeds although no action runs, so its result must not be read as proof that one
    // did.
    EXPECT_TRUE(press(commandA));
    EXPECT_EQ(ran, 0);

    setEnabled(true);
    EXPECT_TRUE(press(commandA));
    EXPECT_EQ(ran, 1);
}

TEST_F(ShortcutRegistration, EventsForUnknownIdsAreIgnored)
{
    const Name name(QStringLiteral("known"));
    setShortcut(commandA, name);
    int ran = 0;
    onKeyDown(name, [&] { ++ran; });
    // The single registration here uses id 1, so 99 belongs to no entry.
    backend.deliverEvent(99, true);
    EXPECT_EQ(ran, 0);
}

TEST_F(ShortcutRegistration, WithAMenuOpenTheApplicationsOwnKeysAreMatched)
{
    const Name name(QStringLiteral("menu"));
    setShortcut(commandA, name);
    QStringList ran;
    onKeyDown(name, [&] { ran << "down"; });
    onKeyUp(name, [&] { ran << "up"; });
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QStringList reachedWidget;
    struct Probe : QObject {
        QStringList* seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // QTest sends a separate press of the Control key for the modifier, which would
            // otherwise show up in the list. Releases are not recorded.
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control) {
                seen->append(QKeySequence(static_cast<QKeyEvent*>(e)->key()).toString());
            }
            // False lets the event go on, so the probe watches without changing what the window
            // receives.
            return false;
        }
    } probe;
    probe.seen = &reachedWidget;
    window.installEventFilter(&probe);

    setMenuOpen(true);
    // The grab is released while the menu is open, so the actions below can only come from key
    // events sent to the application's own window.
    EXPECT_FALSE(grabbed(commandA));
    QTest::keyPress(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyPress(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(), true);
    QCoreApplication::sendEvent(window.windowHandle(), &repeat); // a held key repeats nothing
    QTest::keyRelease(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.windowHandle(), Qt::Key_B, Qt::ControlModifier);

    // The two separate presses each run the down action, even with no release between them. The
    // auto-repeat adds none, and Ctrl+B belongs to no stored shortcut.
    EXPECT_EQ(ran, (QStringList { "down", "down", "up" }));
    // Only the repeat and Ctrl+B went on to the application.
    EXPECT_EQ(reachedWidget, (QStringList { QStringLiteral("A"), QStringLiteral("B") }));

    setMenuOpen(false);
    EXPECT_TRUE(grabbed(commandA));
    ran.clear();
    QTest::keyClick(window.windowHandle(), Qt::Key_A, Qt::ControlModifier);
    // With the menu closed, keys sent to the window are no longer matched. Only the grab fires
    // again, so one press cannot run an action twice.
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ShortcutRegistration, RemoveAllHandlersKeepsWhatAStreamNeeds)
{
    const Name legacyOnly(QStringLiteral("legacyOnly"));
    const Name streamed(QStringLiteral("streamed"));
    setShortcut(commandA, legacyOnly);
    setShortcut(optionK, streamed);
    int legacyRan = 0;
    onKeyDown(legacyOnly, [&] { ++legacyRan; });
    onKeyDown(streamed, [&] { ++legacyRan; });
    // The stream is held in a variable until the end of the test, because a stream that ends no
    // longer keeps its hot key registered.
    const auto stream = on(EventType::keyDown, streamed);
    int streamRan = 0;
    QObject::connect(stream.get(), &EventStream::event, [&](EventType) { ++streamRan; });

    removeAllHandlers();

    EXPECT_FALSE(grabbed(commandA));
    ASSERT_TRUE(press(optionK));
    // The action on the streamed name is gone as well, although its hot key stays: the combination
    // is kept for the stream alone.
    EXPECT_EQ(legacyRan, 0);
    EXPECT_EQ(streamRan, 1);
}

TEST_F(ShortcutRegistration, StreamsYieldEventsAndTheLastOneToEndReleasesTheHotKey)
{
    const Name name(QStringLiteral("streams"));
    setShortcut(commandA, name);
    auto all = events(name);
    auto upsOnly = events(EventType::keyUp, name);
    QList<EventType> seenAll;
    QList<EventType> seenUps;
    QObject::connect(all.get(), &EventStream::event, [&](EventType t) { seenAll << t; });
    QObject::connect(upsOnly.get(), &EventStream::event, [&](EventType t) { seenUps << t; });
    QCoreApplication::processEvents(); // the streams start listening on the next turn of the loop

    ASSERT_TRUE(press(commandA));
    EXPECT_EQ(seenAll, (QList<EventType> { EventType::keyDown, EventType::keyUp }));
    EXPECT_EQ(seenUps, QList<EventType> { EventType::keyUp });

    const quint32 id = backend.idOf(commandA.carbonKeyCode, commandA.carbonModifiers);
    setPaused(true);
    backend.deliverEvent(id, true);
    setPaused(false);
    // Still the two events from before the pause, so an event delivered while paused is dropped
    // and not queued for later.
    EXPECT_EQ(seenAll.size(), 2);

    all.reset();
    QCoreApplication::processEvents();
    // The other stream still needs the hot key. The loop runs before each check so that the end of
    // a stream has taken effect.
    EXPECT_TRUE(grabbed(commandA));
    upsOnly.reset();
    QCoreApplication::processEvents();
    // The shortcut is still stored under the name, yet the grab goes with the last stream that
    // listened to it.
    EXPECT_FALSE(grabbed(commandA));
}
