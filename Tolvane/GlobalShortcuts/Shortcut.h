#pragma once

#include "GlobalShortcuts/Key.h"

#include <QByteArray>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <Qt>

#include <optional>

class QAction;
class QKeyEvent;
class QMenu;

namespace GlobalShortcuts
{

class Name;

// One key with a set of modifiers, both in Carbon form so that a stored value goes to the hot-key layer
// unchanged. Built through the factories, the modifiers hold only the command, shift, option and
// control bits; a value decoded from storage keeps both integers as stored.
struct Shortcut {
    qint64 carbonKeyCode = 0;
    qint64 carbonModifiers = 0;

    bool operator==(const Shortcut& other) const = default;

    static qint64 normalizeModifiers(qint64 carbonModifiers);

    static Shortcut fromKey(Key key, Qt::KeyboardModifiers modifiers = {});
    static Shortcut fromCarbon(qint64 carbonKeyCode, qint64 carbonModifiers = 0);
    // None unless the event is a key press or release of a key with a Carbon key code.
    static std::optional<Shortcut> fromEvent(const QKeyEvent& event);
    // The stored shortcut of the name, or none.
    static std::optional<Shortcut> fromName(const Name& name);

    // The stored form: {"carbonKeyCode": n, "carbonModifiers": m}. Decoding needs both members as
    // integers and ignores any others.
    QByteArray encode() const;
    static std::optional<Shortcut> decode(const QByteArray& json);

    Key key() const { return Key(carbonKeyCode); }
    Qt::KeyboardModifiers modifiers() const;
    // The combination as users see it (describeKeys): the modifiers' names followed by the key's
    // character in upper case, as in "Ctrl+Shift+T", or by the key's name ("Ctrl+Return").
    QString description() const;
    // The key's text for a menu item (the modifiers go to the item's modifier mask).
    QString keyEquivalent() const;
    // The same shortcut as a key sequence for a QAction; empty for keys Qt cannot name.
    QKeySequence keySequence() const;

    // The first action of the application's main menu (see setMainMenu) using this shortcut, depth first.
    QAction* takenByMainMenu() const;
    QAction* menuItemWithMatchingShortcut(const QMenu* menu) const;
    static void setMainMenu(QMenu* menu);

    // True when another program already holds the combination; F12 alone never counts as taken.
    bool isTakenBySystem() const;
    // The desktop's own shortcuts, where the platform lists them; X11 keeps no such list.
    static QList<Shortcut> system();

    // The key's unshifted character: a fixed sign for special keys, else the character of the key;
    // empty when the key types none, none when the key is unknown.
    std::optional<QString> keyToCharacter() const;
};

inline size_t qHash(const Shortcut& shortcut, size_t seed = 0)
{
    return qHashMulti(seed, shortcut.carbonKeyCode, shortcut.carbonModifiers);
}

} // namespace GlobalShortcuts
