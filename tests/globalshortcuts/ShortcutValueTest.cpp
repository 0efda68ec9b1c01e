/*
 * Checks the value side of shortcuts: a key and its modifiers become Carbon numbers, display text,
 * menu text and JSON, and are read back from JSON or from Qt key events. Several tests run a table
 * of cases through one conversion and print the failing input. Nothing here needs a store or a
 * registered hot key. The one piece of shared state is the text the fake backend reports for a
 * combination, and the test that sets it also withdraws it.
 */
#include "GlobalShortcuts/Key.h"
#include "GlobalShortcuts/Shortcut.h"
#include "GlobalShortcuts/Utilities.h"
#include "fakes/FakeHotKeyBackend.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace GlobalShortcuts;

TEST(ShortcutValue, KeyCodesAreTheCarbonVirtualKeyCodes)
{
    const struct {
        Key key;
        qint64 code;
    } cases[] = {
        { Key::a, 0 },
        { Key::d, 2 },
        { Key::r, 15 },
        { Key::t, 17 },
        { Key::returnKey, 36 },
        { Key::tab, 48 },
        { Key::space, 49 },
        { Key::deleteKey, 51 },
        { Key::escape, 53 },
        { Key::help, 114 },
        { Key::home, 115 },
        { Key::pageUp, 116 },
        { Key::deleteForward, 117 },
        { Key::end, 119 },
        { Key::pageDown, 121 },
        { Key::leftArrow, 123 },
        { Key::rightArrow, 124 },
        { Key::downArrow, 125 },
        { Key::upArrow, 126 },
        { Key::f1, 122 },
        { Key::f2, 120 },
        { Key::f3, 99 },
        { Key::f4, 118 },
        { Key::f5, 96 },
        { Key::f6, 97 },
        { Key::f7, 98 },
        { Key::f8, 100 },
        { Key::f9, 101 },
        { Key::f10, 109 },
        { Key::f11, 103 },
        { Key::f12, 111 },
        { Key::f13, 105 },
        { Key::f14, 107 },
        { Key::f15, 113 },
        { Key::f16, 106 },
        { Key::f17, 64 },
        { Key::f18, 79 },
        { Key::f19, 80 },
        { Key::f20, 90 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key.rawValue, c.code);
    }
    // The codes follow no order: F1 is 122, F17 is 64 and F20 is 90, with Help (114) and Home
    // (115) lying between F15 (113) and F4 (118). A simple range test on the code therefore cannot
    // tell a function key.
    EXPECT_TRUE(Key::f20.isFunctionKey());
    EXPECT_FALSE(Key::t.isFunctionKey());
    EXPECT_EQ(Key::functionKeys().size(), 20);
}

TEST(ShortcutValue, DescriptionNamesTheModifiersThenTheKeyAsLinuxDoes)
{
    // The order of the names is fixed and does not follow the flags as passed: Shift | Control
    // still reads Ctrl+Shift. A keypad key shows its plain character, so keypad 7 with Alt is
    // Alt+7.
    const struct {
        Shortcut shortcut;
        QString text;
    } cases[] = {
        { Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier),
            QStringLiteral("Ctrl+Shift+T") },
        { Shortcut::fromKey(Key::space, Qt::MetaModifier | Qt::AltModifier),
            QStringLiteral("Super+Alt+Space") },
        { Shortcut::fromKey(Key::f5, Qt::ControlModifier), QStringLiteral("Ctrl+F5") },
        { Shortcut::fromKey(Key::returnKey), QStringLiteral("Return") },
        { Shortcut::fromKey(Key::comma, Qt::ControlModifier), QStringLiteral("Ctrl+,") },
        { Shortcut::fromKey(Key::keypad7, Qt::AltModifier), QStringLiteral("Alt+7") },
        // The key in the Help key's place is Insert on a PC keyboard.
        { Shortcut::fromKey(Key::help), QStringLiteral("Ins") },
        // A key without a character has Qt's name for it; an unknown key shows the replacement sign.
        { Shortcut::fromKey(Key::shift, Qt::ControlModifier), QStringLiteral("Ctrl+Shift") },
        { Shortcut::fromCarbon(200, 0x100), QStringLiteral("Ctrl+\uFFFD") },
        { Shortcut::fromKey(Key::function), QStringLiteral("\uFFFD") },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shortcut.description(), c.text) << c.shortcut.carbonKeyCode;
    }
}

TEST(ShortcutValue, ACombinationTheDesktopReportsIsDescribedAsItSays)
{
    // On Wayland the desktop owns the final combination: the sheet, the menu and the recorder show
    // what it reports for a bound shortcut, and our own description for any other.
    const Shortcut bound = Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier);
    const Shortcut other = Shortcut::fromKey(Key::r, Qt::ShiftModifier | Qt::ControlModifier);
    // The report is filed under the key code and modifiers, outside the Shortcut value. That is
    // why the const object `bound` changes its description, while `other`, with key code 15
    // instead of 17, does not.
    FakeHotKeyBackend::report(bound.carbonKeyCode, bound.carbonModifiers, QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(bound.description(), QStringLiteral("Ctrl+Alt+J"));
    EXPECT_EQ(other.description(), QStringLiteral("Ctrl+Shift+R"));
    // Passing nullopt withdraws the report. It is static state that outlives this test, so leaving
    // it would change how Ctrl+Shift+T is described in later tests of the same process.
    FakeHotKeyBackend::report(bound.carbonKeyCode, bound.carbonModifiers, std::nullopt);
    EXPECT_EQ(bound.description(), QStringLiteral("Ctrl+Shift+T"));
}

TEST(ShortcutValue, ConstructedValuesKeepOnlyTheFourModifierBits)
{
    const Shortcut shiftCommandT = Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(shiftCommandT.carbonKeyCode, 17);
    // 768 is 0x300: 0x200 for Shift plus 0x100 for Qt's ControlModifier.
    EXPECT_EQ(shiftCommandT.carbonModifiers, 768);
    // 0x500 is 0x400 + 0x100, and 0x400 is not one of the kept bits, so 0x100 remains. With every
    // bit set, the result is the whole mask: 0x1000 + 0x800 + 0x200 + 0x100 = 0x1B00.
    EXPECT_EQ(Shortcut::fromCarbon(0, 0x500).carbonModifiers, 0x100);
    EXPECT_EQ(Shortcut::fromCarbon(0, 0xFFFF).carbonModifiers, 0x1B00);
    // A decoded value keeps what was stored, so it differs from the constructed one.
    const auto decoded = Shortcut::decode(R"({"carbonKeyCode":17,"carbonModifiers":8960})");
    ASSERT_TRUE(decoded);
    // 8960 is 0x2300, the usual 0x300 plus a bit outside the mask. Equality compares the raw
    // numbers, so that bit alone makes the two values differ.
    EXPECT_EQ(decoded->carbonModifiers, 0x2300);
    EXPECT_NE(*decoded, shiftCommandT);
    // The keypad flag has no Carbon bit of its own and is dropped; otherwise equal combinations
    // would compare as different.
    EXPECT_EQ(Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier),
        shiftCommandT);
}

TEST(ShortcutValue, JsonRoundTripAndMalformedRecords)
{
    const Shortcut shiftCommandT = Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Shortcut::decode(shiftCommandT.encode()), shiftCommandT);
    // Members are found by name: their order and extra members do not matter.
    EXPECT_EQ(
        Shortcut::decode(R"({"carbonModifiers": 768, "other": true, "carbonKeyCode": 17})"), shiftCommandT);

    // Both numbers must be present and whole. A missing or mistyped one must not fall back to 0,
    // because 0 is a valid key code, that of the A key, and a damaged record would then turn into
    // a working shortcut.
    const char* malformed[] = {
        "",
        "not json",
        "[17, 768]",
        "17",
        R"({"carbonKeyCode": 17})",
        R"({"carbonModifiers": 768})",
        R"({"carbonKeyCode": "17", "carbonModifiers": 768})",
        R"({"carbonKeyCode": 17.5, "carbonModifiers": 768})",
        R"({"carbonKeyCode": null, "carbonModifiers": 768})",
        R"({"carbonKeyCode": 17, "carbonModifiers": 768)",
    };
    for (const char* text : malformed) {
        EXPECT_FALSE(Shortcut::decode(text)) << text;
    }
}

TEST(ShortcutValue, KeyEquivalentForMenus)
{
    // Function keys use consecutive private characters starting at 0xF704, so F20 is 0xF704 + 19 =
    // 0xF717. Letters come out in lower case, and Help has no equivalent, which gives an empty
    // text. The Control modifier passed below does not appear in the result.
    const struct {
        Key key;
        QString text;
    } cases[] = {
        { Key::f1, QString(QChar(0xF704)) },
        { Key::f20, QString(QChar(0xF717)) },
        { Key::space, QStringLiteral(" ") },
        { Key::t, QStringLiteral("t") },
        { Key::returnKey, QStringLiteral("↩") },
        { Key::help, QString() },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shortcut::fromKey(c.key, Qt::ControlModifier).keyEquivalent(), c.text) << c.key.rawValue;
    }
}

TEST(ShortcutValue, ModifierConversions)
{
    EXPECT_EQ(carbonModifiers(Qt::ShiftModifier | Qt::ControlModifier), 0x300);
    // All four bits of 0x1B00 map back to a Qt flag, while 0x400 alone maps to none.
    EXPECT_EQ(modifiersFromCarbon(0x1B00),
        Qt::MetaModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(modifiersFromCarbon(0x400), Qt::NoModifier);
    // Qt's MetaModifier is drawn as ⌃ and its ControlModifier as ⌘. The symbols keep a fixed
    // order, whatever order the flags are given in.
    EXPECT_EQ(modifierSymbols(Qt::MetaModifier | Qt::ControlModifier), QStringLiteral("⌃⌘"));
    EXPECT_EQ(
        modifierSymbols(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier), QStringLiteral("⌥⇧"));
    EXPECT_EQ(modifierSymbols(Qt::NoModifier), QString());

    // Qt adds flags that describe where a key sits or which layout group is active. They are not
    // part of a shortcut and have to be filtered out.
    const QKeyEvent arrow(
        QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
    EXPECT_EQ(eventModifiers(arrow), Qt::ControlModifier);
}

TEST(ShortcutValue, FromEventTakesKeyEventsOnly)
{
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Shortcut::fromEvent(press), Shortcut::fromKey(Key::t, Qt::ShiftModifier | Qt::ControlModifier));
    const QKeyEvent release(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(Shortcut::fromEvent(release), Shortcut::fromKey(Key::f5));
    // Qt names a shifted digit by its symbol; it is still the digit's key.
    const QKeyEvent shifted(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(Shortcut::fromEvent(shifted), Shortcut::fromKey(Key::one, Qt::ShiftModifier | Qt::AltModifier));
    // Here the keypad flag selects the key, keypad7 instead of the digit in the top row, and is
    // then left out of the modifiers.
    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier | Qt::AltModifier);
    EXPECT_EQ(Shortcut::fromEvent(keypad), Shortcut::fromKey(Key::keypad7, Qt::AltModifier));
    const QKeyEvent unknown(QEvent::KeyPress, Qt::Key_Launch0, Qt::ControlModifier);
    EXPECT_FALSE(Shortcut::fromEvent(unknown));
    // Qt sends ShortcutOverride as a QKeyEvent ahead of the key press itself, so the class of the
    // event is not enough and its type has to be checked.
    const QKeyEvent shortcutOverride(QEvent::ShortcutOverride, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(Shortcut::fromEvent(shortcutOverride));
}

TEST(ShortcutValue, TextFromBytes)
{
    // The byte 0xFF never occurs in UTF-8, so there is no text to return. The result is nullopt,
    // not a string with replacement signs.
    EXPECT_EQ(toString(QByteArray("\xFF\xFE", 2)), std::nullopt);
    EXPECT_EQ(toString(QByteArray("{\"a\":1}")), QStringLiteral("{\"a\":1}"));
    // A key without a translation comes back as it is.
    EXPECT_EQ(localized(QStringLiteral("no_such_key")), QStringLiteral("no_such_key"));
}
