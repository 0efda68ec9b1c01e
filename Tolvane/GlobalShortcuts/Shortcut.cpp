/*
 * Converts a key with its modifiers between Qt events and sequences, Carbon integers, stored JSON
 * and the text users read. A typed key goes from fromEvent through fromCarbon, where
 * normalizeModifiers trims the modifiers. The texts and the menu search rest on keyToCharacter,
 * which tries a table of fixed signs before the keyboard layout. The main menu is shared state:
 * takenByMainMenu finds nothing until setMainMenu has been called.
 */
#include "GlobalShortcuts/Shortcut.h"

#include "GlobalShortcuts/CarbonGlobalShortcuts.h"
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Utilities.h"
#include "Platform/HotKeys/HotKeys.h"
#include "Platform/HotKeys/HotKeysKeyMap.h"

#include <QAction>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <cmath>

namespace GlobalShortcuts
{
namespace
{

const QHash<Key, QString>& keyToCharacterMapping()
{
    static const QHash<Key, QString> table = [] {
        QHash<Key, QString> t {
            { Key::returnKey, QStringLiteral("↩") },
            { Key::deleteKey, QStringLiteral("⌫") },
            { Key::deleteForward, QStringLiteral("⌦") },
            { Key::end, QStringLiteral("↘") },
            { Key::escape, QStringLiteral("⎋") },
            { Key::help, QStringLiteral("?\u20DD") },
            { Key::home, QStringLiteral("↖") },
            { Key::space, QStringLiteral("⎵") },
            { Key::tab, QStringLiteral("⇥") },
            { Key::pageUp, QStringLiteral("⇞") },
            { Key::pageDown, QStringLiteral("⇟") },
            { Key::upArrow, QStringLiteral("↑") },
            { Key::rightArrow, QStringLiteral("→") },
            { Key::downArrow, QStringLiteral("↓") },
            { Key::leftArrow, QStringLiteral("←") },
        };
        // The position in the list gives the label: index 0 becomes "F1" and index 11 "F12", so
        // the order of Key::functionKeys() matters.
        const QList<Key>& functionKeys = Key::functionKeys();
        for (int i = 0; i < functionKeys.size(); ++i) {
            t.insert(functionKeys[i], QStringLiteral("F%1").arg(i + 1));
        }
        return t;
    }();
    return table;
}

// Menu texts of keys that have no character: the space, and F1 to F20 as the private-use characters
// U+F704 to U+F717 that menus use for function keys.
const QHash<Key, QString>& keyToKeyEquivalentString()
{
    static const QHash<Key, QString> table = [] {
        QHash<Key, QString> t { { Key::space, QString(QChar(0x20)) } };
        const QList<Key>& functionKeys = Key::functionKeys();
        for (int i = 0; i < functionKeys.size(); ++i) {
            t.insert(functionKeys[i], QString(QChar(char16_t(0xF704 + i))));
        }
        return t;
    }();
    return table;
}

// A QPointer turns null when the menu is destroyed, so a later search finds nothing instead of
// following a dangling pointer.
QPointer<QMenu>& mainMenu()
{
    static QPointer<QMenu> menu;
    return menu;
}

// A missing member, a text such as "5" and a fraction such as 1.5 all give none.
std::optional<qint64> integerMember(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const double number = value.toDouble();
    // The range is checked before the cast, because converting a double outside the range of
    // qint64 is undefined. The limit 9.2e18 lies just below 2^63, about 9.223e18.
    if (number != std::floor(number) || number < -9.2e18 || number > 9.2e18) {
        return std::nullopt;
    }
    return static_cast<qint64>(number);
}

} // namespace

// The trip to Qt flags and back keeps only bits that kModifierBits knows. Equal combinations
// therefore get equal integers, which operator== and qHash depend on.
qint64 Shortcut::normalizeModifiers(qint64 modifiers)
{
    return GlobalShortcuts::carbonModifiers(modifiersFromCarbon(modifiers));
}

Shortcut Shortcut::fromKey(Key key, Qt::KeyboardModifiers modifiers)
{
    return Shortcut { key.rawValue, normalizeModifiers(GlobalShortcuts::carbonModifiers(modifiers)) };
}

Shortcut Shortcut::fromCarbon(qint64 keyCode, qint64 modifiers)
{
    return Shortcut { keyCode, normalizeModifiers(modifiers) };
}

std::optional<Shortcut> Shortcut::fromEvent(const QKeyEvent& event)
{
    // A QKeyEvent can also be a ShortcutOverride, which is turned away here.
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) {
        return std::nullopt;
    }
    const auto keyCode = Platform::HotKeys::shared().carbonKeyCodeForKeyEvent(event);
    if (!keyCode) {
        return std::nullopt;
    }
    return fromCarbon(*keyCode, GlobalShortcuts::carbonModifiers(eventModifiers(event)));
}

std::optional<Shortcut> Shortcut::fromName(const Name& name)
{
    return getShortcut(name);
}

QByteArray Shortcut::encode() const
{
    QJsonObject object;
    object.insert(QStringLiteral("carbonKeyCode"), carbonKeyCode);
    object.insert(QStringLiteral("carbonModifiers"), carbonModifiers);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Malformed JSON, a top-level array and a missing or non-integer member all give none, never a
// half-filled shortcut.
std::optional<Shortcut> Shortcut::decode(const QByteArray& json)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const auto keyCode = integerMember(object, "carbonKeyCode");
    const auto modifiers = integerMember(object, "carbonModifiers");
    if (!keyCode || !modifiers) {
        return std::nullopt;
    }
    return Shortcut { *keyCode, *modifiers };
}

Qt::KeyboardModifiers Shortcut::modifiers() const
{
    return modifiersFromCarbon(carbonModifiers);
}

// The table comes first, so space yields the visible sign "⎵" and not a blank.
std::optional<QString> Shortcut::keyToCharacter() const
{
    const auto fixed = keyToCharacterMapping().constFind(key());
    if (fixed != keyToCharacterMapping().constEnd()) {
        return *fixed;
    }
    return Platform::HotKeysKeyMap::characterForCarbonKeyCode(carbonKeyCode);
}

// Tries four sources in turn: the desktop's reported text, the layout's character, Qt's name for
// the key, and last the replacement character U+FFFD after the modifiers.
QString Shortcut::description() const
{
    // Where the desktop owns the final combination (the portal on Wayland), what it reports is what
    // the user presses.
    if (const auto reported = Platform::HotKeyBackend::reportedTrigger(carbonKeyCode, carbonModifiers)) {
        return *reported;
    }
    // Keys without a character of their own (Return, the arrows, F1...) by Qt's name for them; a
    // character key by the character the current layout gives it, as the user reads it on the key.
    const bool special = keyToCharacterMapping().contains(key());
    // Special keys skip their sign here, so Return reads "Ctrl+Return" and not "Ctrl+↩". An empty
    // character also falls through to Qt's name.
    const auto character = special ? std::nullopt : keyToCharacter();
    if (character && !character->isEmpty()) {
        return describeModifiers(modifiers()) + character->toUpper();
    }
    const QKeySequence sequence = keySequence();
    if (!sequence.isEmpty()) {
        return describeKeys(sequence[0]);
    }
    return describeModifiers(modifiers()) + QStringLiteral("\uFFFD");
}

// Only a text of one UTF-16 unit passes. The sign for Help is "?" plus the combining U+20DD, two
// units, so that key gives an empty text.
QString Shortcut::keyEquivalent() const
{
    const auto fixed = keyToKeyEquivalentString().constFind(key());
    if (fixed != keyToKeyEquivalentString().constEnd()) {
        return *fixed;
    }
    const QString character = keyToCharacter().value_or(QString());
    return character.size() <= 1 ? character : QString();
}

QKeySequence Shortcut::keySequence() const
{
    const auto qtKey = Platform::HotKeysKeyMap::qtKeyForCarbonKeyCode(carbonKeyCode);
    if (!qtKey) {
        return {};
    }
    Qt::KeyboardModifiers mods = modifiers();
    // The second member marks a keypad key. Without the flag, the sequence for a keypad 5 would
    // equal the one for the 5 of the main block.
    if (qtKey->second) {
        mods |= Qt::KeypadModifier;
    }
    return QKeySequence(QKeyCombination(mods, qtKey->first));
}

// Compares characters, not key codes, so two keys that type the same character count as the same
// shortcut. An item is tested before its submenu, and only the first combination of its sequence
// counts. When this shortcut's key has no known character, no item can match.
QAction* Shortcut::menuItemWithMatchingShortcut(const QMenu* menu) const
{
    if (!menu) {
        return nullptr;
    }
    const auto character = keyToCharacter();
    for (QAction* item : menu->actions()) {
        const QKeySequence sequence = item->shortcut();
        if (character && !sequence.isEmpty()) {
            // The item's key as a character of the same kind as ours, its modifiers as Carbon bits.
            const QKeyCombination combination = sequence[0];
            const auto itemKeyCode = Platform::HotKeysKeyMap::carbonKeyCodeForQtKey(
                combination.key(), combination.keyboardModifiers().testFlag(Qt::KeypadModifier));
            // Zero modifiers are enough here, since keyToCharacter reads only the key code.
            const auto itemCharacter
                = itemKeyCode ? Shortcut { *itemKeyCode, 0 }.keyToCharacter() : std::optional<QString>();
            const qint64 itemModifiers = GlobalShortcuts::carbonModifiers(combination.keyboardModifiers());
            // Our side is normalized because a decoded shortcut may carry bits that the item's
            // modifiers cannot contain, and the two would then never be equal.
            if (itemCharacter && *itemCharacter == *character
                && itemModifiers == normalizeModifiers(carbonModifiers)) {
                return item;
            }
        }
        // Plain items have no submenu; the null check at the top ends the recursion for them.
        if (QAction* hit = menuItemWithMatchingShortcut(item->menu())) {
            return hit;
        }
    }
    return nullptr;
}

QAction* Shortcut::takenByMainMenu() const
{
    return menuItemWithMatchingShortcut(mainMenu());
}

// The menu stays owned by the caller. Passing null makes takenByMainMenu report no holder.
void Shortcut::setMainMenu(QMenu* menu)
{
    mainMenu() = menu;
}

bool Shortcut::isTakenBySystem() const
{
    // The exemption needs modifiers of exactly 0: F12 with Shift is still looked up.
    if (*this == Shortcut { Key::f12.rawValue, 0 }) {
        return false;
    }
    return CarbonGlobalShortcuts::isTakenBySystem(*this);
}

QList<Shortcut> Shortcut::system()
{
    return CarbonGlobalShortcuts::system();
}

} // namespace GlobalShortcuts
