/*
 * Wraps a Carbon virtual key code in a small value type, so that key codes are not mixed up with
 * plain integers or with Qt's key values. A key holds one integer, and both the comparison and the
 * hash work on that integer alone, which lets a key serve in QHash and QSet. The named keys are
 * declared inside the struct and defined below it with their codes, so each of them appears twice.
 * The function-key lookup is in the source file, because its list is built at run time.
 */
#pragma once

#include "Platform/HotKeys/CarbonKeyCodes.h"

#include <QHash>
#include <QtGlobal>

namespace GlobalShortcuts
{

// A key of the keyboard by its Carbon virtual key code: the physical key of an ANSI keyboard. Any
// integer makes a key; the named constants are the keys the shortcut library knows by name, each the
// code of the same name in Platform::CarbonKeyCode. `return`
// and `delete` are C++ keywords, so those two constants are `returnKey` (Return) and `deleteKey`
// (Backspace).
struct Key {
    // Carbon's code for the A key is 0, so a default-made key equals Key::a and cannot stand for
    // "no key"; absence has to be expressed around it, for instance with std::optional.
    qint64 rawValue = 0;

    constexpr Key() = default;
    // Explicit, so an integer cannot turn into a key unnoticed. Qt numbers its keys differently:
    // Qt::Key_A is 65, and 65 read as a Carbon code is the decimal point of the keypad.
    constexpr explicit Key(qint64 raw)
        : rawValue(raw)
    {
    }
    // Nothing is checked: a negative or unknown code is kept as it is and equals none of the named
    // keys.
    static constexpr Key fromRawValue(qint64 raw) { return Key(raw); }

    // Compares rawValue, so a key rebuilt from a stored code equals the named constant with that
    // code. The compiler derives != from it.
    constexpr bool operator==(const Key& other) const = default;

    // F1 to F20.
    bool isFunctionKey() const;
    // One list shared by all callers, with F1 at index 0 and F20 at index 19; the reference stays
    // valid until the process exits.
    static const QList<Key>& functionKeys();

    // Only declared here: Key is still incomplete inside its own braces, so a constexpr member of
    // its own type cannot be defined yet. The definitions follow the struct, and a new key needs a
    // line in both places; with the declaration alone, a use that needs its value fails to link.
    static const Key a;
    static const Key b;
    static const Key c;
    static const Key d;
    static const Key e;
    static const Key f;
    static const Key g;
    static const Key h;
    static const Key i;
    static const Key j;
    static const Key k;
    static const Key l;
    static const Key m;
    static const Key n;
    static const Key o;
    static const Key p;
    // Letters name positions on the ANSI layout, not typed characters: on a French AZERTY keyboard
    // the key in this place types A.
    static const Key q;
    static const Key r;
    static const Key s;
    static const Key t;
    static const Key u;
    static const Key v;
    static const Key w;
    static const Key x;
    static const Key y;
    static const Key z;
    // The digits of the main row. The keypad digits have codes of their own, so Key::one and
    // Key::keypad1 are unequal.
    static const Key zero;
    static const Key one;
    static const Key two;
    static const Key three;
    static const Key four;
    static const Key five;
    static const Key six;
    static const Key seven;
    static const Key eight;
    static const Key nine;
    // From here to rightShift these are the modifier keys themselves, as keys. The modifiers held
    // in a combination travel apart from the key as Qt::KeyboardModifiers, as in
    // Name::popUpShortcut().
    static const Key capsLock;
    static const Key shift;
    static const Key function;
    static const Key control;
    static const Key option;
    static const Key command;
    // In Carbon the names without a side mean the left-hand keys, so command (55) and rightCommand
    // (54) differ, and a test for either side has to compare with both.
    static const Key rightCommand;
    static const Key rightOption;
    static const Key rightControl;
    static const Key rightShift;
    // Return of the main block; Enter on the keypad is a separate key, keypadEnter (36 against
    // 76).
    static const Key returnKey;
    static const Key backslash;
    static const Key backtick;
    static const Key comma;
    static const Key equal;
    static const Key minus;
    static const Key period;
    static const Key quote;
    static const Key semicolon;
    static const Key slash;
    static const Key space;
    static const Key tab;
    static const Key leftBracket;
    static const Key rightBracket;
    static const Key pageUp;
    static const Key pageDown;
    static const Key home;
    static const Key end;
    static const Key upArrow;
    static const Key rightArrow;
    static const Key downArrow;
    static const Key leftArrow;
    // While recording, RecorderCocoa compares an unmodified key press with this constant to stop
    // without storing a shortcut.
    static const Key escape;
    static const Key deleteKey;
    static const Key deleteForward;
    static const Key help;
    // The sound keys are not in functionKeys(), so isFunctionKey() is false for them.
    static const Key mute;
    static const Key volumeUp;
    static const Key volumeDown;
    // The codes of the F keys are not consecutive (F1 is 122, F2 is 120, F3 is 99), so a range
    // check cannot replace the list in functionKeys(). A further F constant counts as a function
    // key only once it is added there too.
    static const Key f1;
    static const Key f2;
    static const Key f3;
    static const Key f4;
    static const Key f5;
    static const Key f6;
    static const Key f7;
    static const Key f8;
    static const Key f9;
    static const Key f10;
    static const Key f11;
    static const Key f12;
    static const Key f13;
    static const Key f14;
    static const Key f15;
    static const Key f16;
    static const Key f17;
    static const Key f18;
    static const Key f19;
    static const Key f20;
    // The keypad digits have a gap: keypad7 is 89, 90 belongs to F20 and keypad8 is 91. Adding the
    // digit to keypad0 (82) would therefore go wrong from 8 on.
    static const Key keypad0;
    static const Key keypad1;
    static const Key keypad2;
    static const Key keypad3;
    static const Key keypad4;
    static const Key keypad5;
    static const Key keypad6;
    static const Key keypad7;
    static const Key keypad8;
    static const Key keypad9;
    static const Key keypadClear;
    static const Key keypadDecimal;
    static const Key keypadDivide;
    static const Key keypadEnter;
    static const Key keypadEquals;
    static const Key keypadMinus;
    static const Key keypadMultiply;
    static const Key keypadPlus;
};

// Inline gives each constant one definition shared by every translation unit that includes this
// header. Constexpr fixes the value at compile time, so static objects elsewhere can use the keys
// during their own initialisation, whatever its order. The braces call the explicit constructor
// directly; a form with an equals sign would not compile.
inline constexpr Key Key::a { Platform::CarbonKeyCode::a };
// Carbon does not number the letters alphabetically: a is 0, s is 1, d is 2 and b is 11. A code
// cannot be computed from a letter and has to be taken by name.
inline constexpr Key Key::b { Platform::CarbonKeyCode::b };
inline constexpr Key Key::c { Platform::CarbonKeyCode::c };
inline constexpr Key Key::d { Platform::CarbonKeyCode::d };
inline constexpr Key Key::e { Platform::CarbonKeyCode::e };
inline constexpr Key Key::f { Platform::CarbonKeyCode::f };
inline constexpr Key Key::g { Platform::CarbonKeyCode::g };
inline constexpr Key Key::h { Platform::CarbonKeyCode::h };
inline constexpr Key Key::i { Platform::CarbonKeyCode::i };
inline constexpr Key Key::j { Platform::CarbonKeyCode::j };
inline constexpr Key Key::k { Platform::CarbonKeyCode::k };
inline constexpr Key Key::l { Platform::CarbonKeyCode::l };
inline constexpr Key Key::m { Platform::CarbonKeyCode::m };
inline constexpr Key Key::n { Platform::CarbonKeyCode::n };
inline constexpr Key Key::o { Platform::CarbonKeyCode::o };
inline constexpr Key Key::p { Platform::CarbonKeyCode::p };
inline constexpr Key Key::q { Platform::CarbonKeyCode::q };
inline constexpr Key Key::r { Platform::CarbonKeyCode::r };
inline constexpr Key Key::s { Platform::CarbonKeyCode::s };
inline constexpr Key Key::t { Platform::CarbonKeyCode::t };
inline constexpr Key Key::u { Platform::CarbonKeyCode::u };
inline constexpr Key Key::v { Platform::CarbonKeyCode::v };
inline constexpr Key Key::w { Platform::CarbonKeyCode::w };
inline constexpr Key Key::x { Platform::CarbonKeyCode::x };
inline constexpr Key Key::y { Platform::CarbonKeyCode::y };
inline constexpr Key Key::z { Platform::CarbonKeyCode::z };
inline constexpr Key Key::zero { Platform::CarbonKeyCode::zero };
inline constexpr Key Key::one { Platform::CarbonKeyCode::one };
inline constexpr Key Key::two { Platform::CarbonKeyCode::two };
inline constexpr Key Key::three { Platform::CarbonKeyCode::three };
inline constexpr Key Key::four { Platform::CarbonKeyCode::four };
inline constexpr Key Key::five { Platform::CarbonKeyCode::five };
inline constexpr Key Key::six { Platform::CarbonKeyCode::six };
inline constexpr Key Key::seven { Platform::CarbonKeyCode::seven };
inline constexpr Key Key::eight { Platform::CarbonKeyCode::eight };
inline constexpr Key Key::nine { Platform::CarbonKeyCode::nine };
inline constexpr Key Key::capsLock { Platform::CarbonKeyCode::capsLock };
inline constexpr Key Key::shift { Platform::CarbonKeyCode::shift };
inline constexpr Key Key::function { Platform::CarbonKeyCode::function };
inline constexpr Key Key::control { Platform::CarbonKeyCode::control };
inline constexpr Key Key::option { Platform::CarbonKeyCode::option };
inline constexpr Key Key::command { Platform::CarbonKeyCode::command };
inline constexpr Key Key::rightCommand { Platform::CarbonKeyCode::rightCommand };
inline constexpr Key Key::rightOption { Platform::CarbonKeyCode::rightOption };
inline constexpr Key Key::rightControl { Platform::CarbonKeyCode::rightControl };
inline constexpr Key Key::rightShift { Platform::CarbonKeyCode::rightShift };
inline constexpr Key Key::returnKey { Platform::CarbonKeyCode::returnKey };
inline constexpr Key Key::backslash { Platform::CarbonKeyCode::backslash };
inline constexpr Key Key::backtick { Platform::CarbonKeyCode::backtick };
inline constexpr Key Key::comma { Platform::CarbonKeyCode::comma };
inline constexpr Key Key::equal { Platform::CarbonKeyCode::equal };
inline constexpr Key Key::minus { Platform::CarbonKeyCode::minus };
inline constexpr Key Key::period { Platform::CarbonKeyCode::period };
inline constexpr Key Key::quote { Platform::CarbonKeyCode::quote };
inline constexpr Key Key::semicolon { Platform::CarbonKeyCode::semicolon };
inline constexpr Key Key::slash { Platform::CarbonKeyCode::slash };
inline constexpr Key Key::space { Platform::CarbonKeyCode::space };
inline constexpr Key Key::tab { Platform::CarbonKeyCode::tab };
inline constexpr Key Key::leftBracket { Platform::CarbonKeyCode::leftBracket };
inline constexpr Key Key::rightBracket { Platform::CarbonKeyCode::rightBracket };
inline constexpr Key Key::pageUp { Platform::CarbonKeyCode::pageUp };
inline constexpr Key Key::pageDown { Platform::CarbonKeyCode::pageDown };
inline constexpr Key Key::home { Platform::CarbonKeyCode::home };
inline constexpr Key Key::end { Platform::CarbonKeyCode::end };
inline constexpr Key Key::upArrow { Platform::CarbonKeyCode::upArrow };
inline constexpr Key Key::rightArrow { Platform::CarbonKeyCode::rightArrow };
inline constexpr Key Key::downArrow { Platform::CarbonKeyCode::downArrow };
inline constexpr Key Key::leftArrow { Platform::CarbonKeyCode::leftArrow };
inline constexpr Key Key::escape { Platform::CarbonKeyCode::escape };
inline constexpr Key Key::deleteKey { Platform::CarbonKeyCode::deleteKey };
inline constexpr Key Key::deleteForward { Platform::CarbonKeyCode::deleteForward };
inline constexpr Key Key::help { Platform::CarbonKeyCode::help };
inline constexpr Key Key::mute { Platform::CarbonKeyCode::mute };
inline constexpr Key Key::volumeUp { Platform::CarbonKeyCode::volumeUp };
inline constexpr Key Key::volumeDown { Platform::CarbonKeyCode::volumeDown };
inline constexpr Key Key::f1 { Platform::CarbonKeyCode::f1 };
inline constexpr Key Key::f2 { Platform::CarbonKeyCode::f2 };
inline constexpr Key Key::f3 { Platform::CarbonKeyCode::f3 };
inline constexpr Key Key::f4 { Platform::CarbonKeyCode::f4 };
inline constexpr Key Key::f5 { Platform::CarbonKeyCode::f5 };
inline constexpr Key Key::f6 { Platform::CarbonKeyCode::f6 };
inline constexpr Key Key::f7 { Platform::CarbonKeyCode::f7 };
inline constexpr Key Key::f8 { Platform::CarbonKeyCode::f8 };
inline constexpr Key Key::f9 { Platform::CarbonKeyCode::f9 };
inline constexpr Key Key::f10 { Platform::CarbonKeyCode::f10 };
inline constexpr Key Key::f11 { Platform::CarbonKeyCode::f11 };
inline constexpr Key Key::f12 { Platform::CarbonKeyCode::f12 };
inline constexpr Key Key::f13 { Platform::CarbonKeyCode::f13 };
inline constexpr Key Key::f14 { Platform::CarbonKeyCode::f14 };
inline constexpr Key Key::f15 { Platform::CarbonKeyCode::f15 };
inline constexpr Key Key::f16 { Platform::CarbonKeyCode::f16 };
inline constexpr Key Key::f17 { Platform::CarbonKeyCode::f17 };
inline constexpr Key Key::f18 { Platform::CarbonKeyCode::f18 };
inline constexpr Key Key::f19 { Platform::CarbonKeyCode::f19 };
inline constexpr Key Key::f20 { Platform::CarbonKeyCode::f20 };
inline constexpr Key Key::keypad0 { Platform::CarbonKeyCode::keypad0 };
inline constexpr Key Key::keypad1 { Platform::CarbonKeyCode::keypad1 };
inline constexpr Key Key::keypad2 { Platform::CarbonKeyCode::keypad2 };
inline constexpr Key Key::keypad3 { Platform::CarbonKeyCode::keypad3 };
inline constexpr Key Key::keypad4 { Platform::CarbonKeyCode::keypad4 };
inline constexpr Key Key::keypad5 { Platform::CarbonKeyCode::keypad5 };
inline constexpr Key Key::keypad6 { Platform::CarbonKeyCode::keypad6 };
inline constexpr Key Key::keypad7 { Platform::CarbonKeyCode::keypad7 };
inline constexpr Key Key::keypad8 { Platform::CarbonKeyCode::keypad8 };
inline constexpr Key Key::keypad9 { Platform::CarbonKeyCode::keypad9 };
inline constexpr Key Key::keypadClear { Platform::CarbonKeyCode::keypadClear };
inline constexpr Key Key::keypadDecimal { Platform::CarbonKeyCode::keypadDecimal };
inline constexpr Key Key::keypadDivide { Platform::CarbonKeyCode::keypadDivide };
inline constexpr Key Key::keypadEnter { Platform::CarbonKeyCode::keypadEnter };
inline constexpr Key Key::keypadEquals { Platform::CarbonKeyCode::keypadEquals };
inline constexpr Key Key::keypadMinus { Platform::CarbonKeyCode::keypadMinus };
inline constexpr Key Key::keypadMultiply { Platform::CarbonKeyCode::keypadMultiply };
inline constexpr Key Key::keypadPlus { Platform::CarbonKeyCode::keypadPlus };

// Stands in the namespace of Key so that QHash and QSet find it by argument-dependent lookup.
// Equal keys hash equally, because the comparison and the hash read the same field.
inline size_t qHash(const Key& key, size_t seed = 0)
{
    // The leading :: is needed: inside this namespace the plain name finds the overloads declared
    // here, which hide Qt's, and none of them takes an integer.
    return ::qHash(key.rawValue, seed);
}

} // namespace GlobalShortcuts
