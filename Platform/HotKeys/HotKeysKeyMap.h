#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace Platform::HotKeysKeyMap
{

// Carbon key codes name physical keys of an ANSI keyboard. Here each is tied to the X keysym its key
// types without modifiers on a US layout; the X backend then looks that keysym up in the current layout.
std::optional<quint32> keysymForCarbonKeyCode(qint64 carbonKeyCode);
// The Carbon key code of a keysym (letters in either case; keypad keys with or without NumLock).
std::optional<qint64> carbonKeyCodeForKeysym(quint32 keysym);

// The unshifted character of the key as text, for showing a shortcut: empty when the key types no
// character (modifier keys, Return and such), none when the key code is unknown.
std::optional<QString> characterForCarbonKeyCode(qint64 carbonKeyCode);

// Mapping from Qt's key names, for key events that carry no native key code (synthesized events) and
// for menu shortcuts. A shifted US symbol ("!", "?") gives the key it sits on.
std::optional<qint64> carbonKeyCodeForQtKey(int qtKey, bool keypad);
// The Qt key of a Carbon key code, with whether it is a keypad key; none for keys Qt cannot name.
std::optional<std::pair<Qt::Key, bool>> qtKeyForCarbonKeyCode(qint64 carbonKeyCode);

} // namespace Platform::HotKeysKeyMap
