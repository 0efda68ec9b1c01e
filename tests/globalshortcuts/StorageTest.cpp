/*
 * Follows a shortcut from its name into the store, the hot-key backend and the change
 * notifications, and checks that these three agree. A store entry has three meanings: JSON text is
 * a shortcut, false is one the user cleared although the name has a default, and no entry means
 * nothing was chosen yet. Creating a name with a default can itself write, register and announce,
 * so tests prepare the store before they make the name and clear `changes` afterwards. The last
 * test replaces the fake store with a real defaults file.
 */
#include "Platform/UserDefaults.h"
#include "ShortcutsFixture.h"
#include "support/StderrCapture.h"

#include <QTemporaryDir>

using namespace GlobalShortcuts;
using namespace ShortcutsForTests;

using ShortcutStorage = ShortcutsFixture;

TEST_F(ShortcutStorage, StoresTheShortcutAsJsonTextUnderThePrefixedKey)
{
    const Name name(QStringLiteral("storedName"));
    setShortcut(shiftCommandT, name);

    // The key is spelled out instead of built with key(), so that a changed prefix fails here.
    // Shortcuts already saved under the old prefix would no longer be found.
    const QVariant stored = store.values.value(QStringLiteral("GlobalShortcuts_storedName"));
    ASSERT_EQ(stored.typeId(), QMetaType::QString);
    EXPECT_EQ(Shortcut::decode(stored.toString().toUtf8()), shiftCommandT);
    EXPECT_EQ(getShortcut(name), shiftCommandT);
    EXPECT_EQ(name.shortcut(), shiftCommandT);
    EXPECT_EQ(Shortcut::fromName(name), shiftCommandT);
    EXPECT_EQ(changes, QStringList { QStringLiteral("storedName") });
}

TEST_F(ShortcutStorage, MalformedEntriesReadAsNoShortcutAndAreLeftAlone)
{
    const QVariant entries[] = {
        QVariant(false),
        QVariant(true),
        QVariant(1),
        QVariant(2.5),
        QVariant(QStringLiteral("not json")),
        QVariant(QStringLiteral(R"({"carbonKeyCode": 17})")),
        QVariant(QStringLiteral(R"(["carbonKeyCode", 17])")),
    };
    for (const QVariant& entry : entries) {
        store.values.insert(key(QStringLiteral("broken")), entry);
        changes.clear();
        const Name name(QStringLiteral("broken"));
        // An unreadable entry counts as no shortcut, whether it has the wrong type, is not JSON or
        // lacks a number.
        EXPECT_FALSE(getShortcut(name)) << entry.toString().toStdString();

        // Clearing a name that has no shortcut changes nothing and announces nothing.
        setShortcut(std::nullopt, name);
        EXPECT_EQ(store.values.value(key(QStringLiteral("broken"))), entry);
        EXPECT_TRUE(changes.isEmpty());

        // Attaching an action registers nothing for it.
        onKeyDown(name, [] {});
        EXPECT_TRUE(backend.grabs.empty());
        // Drops the empty action, so the next entry starts without a handler from this round.
        resetForTesting();
    }
}

TEST_F(ShortcutStorage, SetShortcutOutcomes)
{
    const QVariant aText = QString::fromUtf8(commandA.encode());
    // Each row gives the entry before, the value passed to setShortcut and the expected outcome.
    // Clearing depends on the default: with one, false is stored to keep the default from
    // returning; without one, the entry is removed. Clearing what already reads as no shortcut
    // leaves the entry alone, so "{" stays "{" and nothing is announced.
    const struct {
        const char* label;
        QVariant before; // invalid: no entry
        std::optional<Shortcut> given;
        bool hasDefault;
        QVariant after;
        bool aGrabbed;
        bool bGrabbed;
        bool announced;
    } cases[] = {
        { "A to B", aText, optionK, false, QString::fromUtf8(optionK.encode()), false, true, true },
        { "false to B", false, optionK, true, QString::fromUtf8(optionK.encode()), false, true, true },
        { "nothing to B", {}, optionK, false, QString::fromUtf8(optionK.encode()), false, true, true },
        { "unreadable to B", QStringLiteral("{"), optionK, false, QString::fromUtf8(optionK.encode()), false,
            true, true },
        { "A cleared with default", aText, std::nullopt, true, false, false, false, true },
        { "A cleared without default", aText, std::nullopt, false, {}, false, false, true },
        { "false cleared", false, std::nullopt, true, false, false, false, false },
        { "nothing cleared", {}, std::nullopt, false, {}, false, false, false },
        { "unreadable cleared", QStringLiteral("{"), std::nullopt, false, QStringLiteral("{"), false, false,
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        resetForTesting();
        store.values.clear();
        // The entry has to be in place before the name is made, since a name with a default fills
        // an empty slot at once.
        if (c.before.isValid()) {
            store.values.insert(key(QStringLiteral("outcome")), c.before);
        }
        const Name name(
            QStringLiteral("outcome"), c.hasDefault ? std::optional<Shortcut>(shiftCommandR) : std::nullopt);
        // Attaching an action registers the stored shortcut, so in the rows that start with A, a
        // false aGrabbed afterwards shows that the old combination was released.
        onKeyDown(name, [] {});
        changes.clear();

        setShortcut(c.given, name);

        // A missing entry reads as an invalid QVariant, which is what {} stands for in the `after`
        // column.
        EXPECT_EQ(store.values.value(key(QStringLiteral("outcome"))), c.after);
        EXPECT_EQ(grabbed(commandA), c.aGrabbed);
        EXPECT_EQ(grabbed(optionK), c.bGrabbed);
        EXPECT_EQ(changes.size(), c.announced ? 1 : 0);
    }
}

TEST_F(ShortcutStorage, ANameWithADefaultStoresItOnlyWhenNothingIsStored)
{
    {
        const Name name(QStringLiteral("fresh"), shiftCommandT);
        EXPECT_EQ(getShortcut(name), shiftCommandT);
        EXPECT_TRUE(grabbed(shiftCommandT)); // registered before any action is attached
        EXPECT_EQ(changes, QStringList { QStringLiteral("fresh") });
    }
    changes.clear();
    // Any existing entry blocks the default, even an unreadable one. Only the absence of an entry
    // counts as a first start.
    for (const QVariant& kept : { QVariant(false), QVariant(QStringLiteral("garbage")) }) {
        store.values.insert(key(QStringLiteral("kept")), kept);
        const Name name(QStringLiteral("kept"), commandA);
        EXPECT_EQ(store.values.value(key(QStringLiteral("kept"))), kept);
        EXPECT_FALSE(getShortcut(name));
        EXPECT_FALSE(grabbed(commandA));
    }
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ShortcutStorage, TheApplicationNamesDefaultToShiftCommandTAndR)
{
    EXPECT_EQ(Name::popUpShortcut().rawValue(), QStringLiteral("popUpShortcut"));
    EXPECT_EQ(Name::popUpShortcut().defaultShortcut(), shiftCommandT);
    EXPECT_EQ(Name::searchBarShortcut().rawValue(), QStringLiteral("searchBarShortcut"));
    EXPECT_EQ(Name::searchBarShortcut().defaultShortcut(), shiftCommandR);
    EXPECT_EQ(Name::popUpShortcut().defaultShortcut()->description(), QStringLiteral("Ctrl+Shift+T"));
}

TEST_F(ShortcutStorage, ResetWritesDefaultsInOrderAndAnnouncesEvenWhenUnchanged)
{
    // Making this name already stores Command-A, so the reset below writes the same value again.
    const Name first(QStringLiteral("first"), commandA);
    const Name second(QStringLiteral("second"));
    setShortcut(optionK, second);
    changes.clear();

    reset({ first, second, Name(QStringLiteral("third")) });

    EXPECT_EQ(getShortcut(first), commandA);
    EXPECT_FALSE(store.values.contains(key(QStringLiteral("second"))));
    // `first` is announced although its value stayed the same, and `second` because its entry was
    // removed. `third` had neither an entry nor a default, so there was nothing to write or
    // announce.
    EXPECT_EQ(changes, (QStringList { QStringLiteral("first"), QStringLiteral("second") }));
}

TEST_F(ShortcutStorage, NamesAreEqualByRawValue)
{
    const Name withDefault(QStringLiteral("same"), commandA);
    const Name plain = Name::fromRawValue(QStringLiteral("same"));
    EXPECT_EQ(withDefault, plain);
    // Equal names must have equal hashes, or a QHash keyed by name would treat them as two
    // different names.
    EXPECT_EQ(qHash(withDefault), qHash(plain));

    QStringList ran;
    onKeyDown(withDefault, [&] { ran << "first"; });
    onKeyDown(plain, [&] { ran << "second"; });
    // One press runs both actions, in the order they were attached: they belong to the raw value,
    // not to the Name object.
    ASSERT_TRUE(press(commandA));
    EXPECT_EQ(ran, (QStringList { "first", "second" }));
}

TEST_F(ShortcutStorage, AFailedWriteChangesNothingAndAnnouncesNothing)
{
    const Name name(QStringLiteral("diskFull"));
    // Stored while writes still succeed, so there is an old value and an old grab to keep.
    setShortcut(commandA, name);
    onKeyDown(name, [] {});
    changes.clear();
    store.failWrites = true;

    {
        // The settings' own alert tells the user on screen; the terminal stays quiet about it.
        const QByteArray debug = qgetenv("TOLVANE_DEBUG");
        // The variable is removed before the capture starts, so that a developer's own debug
        // setting cannot bring out the line this block expects to be absent. It is put back only
        // if it was set before.
        qunsetenv("TOLVANE_DEBUG");
        StderrCapture quiet(StderrCapture::DebugLines::asSet);
        setShortcut(optionK, name);
        setShortcut(std::nullopt, name);
        const QByteArray written = quiet.text();
        if (!debug.isNull()) {
            qputenv("TOLVANE_DEBUG", debug);
        }
        EXPECT_FALSE(written.contains("the shortcut of")) << written.toStdString();
    }
    {
        // With the debug lines on, developers still see it.
        StderrCapture debugLines;
        setShortcut(optionK, name);
        EXPECT_TRUE(debugLines.text().contains("could not store the shortcut"));
    }

    // Neither the failed replacement nor the failed clearing may take effect halfway. If the grab
    // moved without the write, the program would answer to Option-K now and to Command-A after a
    // restart.
    EXPECT_EQ(getShortcut(name), commandA);
    EXPECT_TRUE(grabbed(commandA));
    EXPECT_FALSE(grabbed(optionK));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ShortcutStorage, SurvivesARestartInTheUserDefaultsFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("defaults.json"));
    // Takes out the fake store, so that reads and writes go to Platform::UserDefaults.
    GlobalShortcuts::ShortcutStore::setStandardForTesting(nullptr);
    {
        Platform::UserDefaults defaults(path);
        Platform::UserDefaults::setStandardForTesting(&defaults);
        setShortcut(optionK, Name(QStringLiteral("persisted")));
        setShortcut(commandA, Name(QStringLiteral("cleared"), commandA));
        // The name has a default, so clearing it writes false instead of removing the entry.
        setShortcut(std::nullopt, Name(QStringLiteral("cleared"), commandA));
        // The shared pointer is cleared before `defaults` goes out of scope and would leave it
        // dangling. The object made next on the same path stands for the restarted program and
        // knows only what the file holds.
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }
    Platform::UserDefaults reopened(path);
    Platform::UserDefaults::setStandardForTesting(&reopened);
    EXPECT_EQ(reopened.object(QStringLiteral("GlobalShortcuts_persisted")).typeId(), QMetaType::QString);
    EXPECT_EQ(getShortcut(Name(QStringLiteral("persisted"))), optionK);
    EXPECT_EQ(reopened.object(QStringLiteral("GlobalShortcuts_cleared")), QVariant(false));
    // Cleared stays cleared: making the name with its default again does not bring the default back.
    EXPECT_FALSE(getShortcut(Name(QStringLiteral("cleared"), commandA)));
    // Detached while `reopened` still exists. The fake store then returns, because TearDown resets
    // the library and expects it in place.
    Platform::UserDefaults::setStandardForTesting(nullptr);
    GlobalShortcuts::ShortcutStore::setStandardForTesting(&store);
}
