#pragma once

#include <QtGlobal>

// Carbon virtual key codes: the physical keys of an ANSI keyboard by number, the form in which shortcuts
// are stored. This is the one list of the numbers; the key map, the shortcut library's named keys and the
// key-command dispatcher name their keys through it. `return` and `delete` are C++ keywords, so those two
// are `returnKey` (Return) and `deleteKey` (Backspace).
namespace Platform::CarbonKeyCode
{

// Letters
inline constexpr qint64 a = 0;
inline constexpr qint64 b = 11;
inline constexpr qint64 c = 8;
inline constexpr qint64 d = 2;
inline constexpr qint64 e = 14;
inline constexpr qint64 f = 3;
inline constexpr qint64 g = 5;
inline constexpr qint64 h = 4;
inline constexpr qint64 i = 34;
inline constexpr qint64 j = 38;
inline constexpr qint64 k = 40;
inline constexpr qint64 l = 37;
inline constexpr qint64 m = 46;
inline constexpr qint64 n = 45;
inline constexpr qint64 o = 31;
inline constexpr qint64 p = 35;
inline constexpr qint64 q = 12;
inline constexpr qint64 r = 15;
inline constexpr qint64 s = 1;
inline constexpr qint64 t = 17;
inline constexpr qint64 u = 32;
inline constexpr qint64 v = 9;
inline constexpr qint64 w = 13;
inline constexpr qint64 x = 7;
inline constexpr qint64 y = 16;
inline constexpr qint64 z = 6;

// Digits
inline constexpr qint64 zero = 29;
inline constexpr qint64 one = 18;
inline constexpr qint64 two = 19;
inline constexpr qint64 three = 20;
inline constexpr qint64 four = 21;
inline constexpr qint64 five = 23;
inline constexpr qint64 six = 22;
inline constexpr qint64 seven = 26;
inline constexpr qint64 eight = 28;
inline constexpr qint64 nine = 25;

// Modifier keys
inline constexpr qint64 capsLock = 57;
inline constexpr qint64 shift = 56;
inline constexpr qint64 function = 63;
inline constexpr qint64 control = 59;
inline constexpr qint64 option = 58;
inline constexpr qint64 command = 55;
inline constexpr qint64 rightCommand = 54;
inline constexpr qint64 rightOption = 61;
inline constexpr qint64 rightControl = 62;
inline constexpr qint64 rightShift = 60;

// Characters and white space
inline constexpr qint64 returnKey = 36;
inline constexpr qint64 backslash = 42;
inline constexpr qint64 backtick = 50;
inline constexpr qint64 comma = 43;
inline constexpr qint64 equal = 24;
inline constexpr qint64 minus = 27;
inline constexpr qint64 period = 47;
inline constexpr qint64 quote = 39;
inline constexpr qint64 semicolon = 41;
inline constexpr qint64 slash = 44;
inline constexpr qint64 space = 49;
inline constexpr qint64 tab = 48;
inline constexpr qint64 leftBracket = 33;
inline constexpr qint64 rightBracket = 30;

// Moving and editing
inline constexpr qint64 pageUp = 116;
inline constexpr qint64 pageDown = 121;
inline constexpr qint64 home = 115;
inline constexpr qint64 end = 119;
inline constexpr qint64 upArrow = 126;
inline constexpr qint64 rightArrow = 124;
inline constexpr qint64 downArrow = 125;
inline constexpr qint64 leftArrow = 123;
inline constexpr qint64 escape = 53;
inline constexpr qint64 deleteKey = 51;
inline constexpr qint64 deleteForward = 117;
inline constexpr qint64 help = 114;
inline constexpr qint64 mute = 74;
inline constexpr qint64 volumeUp = 72;
inline constexpr qint64 volumeDown = 73;

// Function keys
inline constexpr qint64 f1 = 122;
inline constexpr qint64 f2 = 120;
inline constexpr qint64 f3 = 99;
inline constexpr qint64 f4 = 118;
inline constexpr qint64 f5 = 96;
inline constexpr qint64 f6 = 97;
inline constexpr qint64 f7 = 98;
inline constexpr qint64 f8 = 100;
inline constexpr qint64 f9 = 101;
inline constexpr qint64 f10 = 109;
inline constexpr qint64 f11 = 103;
inline constexpr qint64 f12 = 111;
inline constexpr qint64 f13 = 105;
inline constexpr qint64 f14 = 107;
inline constexpr qint64 f15 = 113;
inline constexpr qint64 f16 = 106;
inline constexpr qint64 f17 = 64;
inline constexpr qint64 f18 = 79;
inline constexpr qint64 f19 = 80;
inline constexpr qint64 f20 = 90;

// The keypad
inline constexpr qint64 keypad0 = 82;
inline constexpr qint64 keypad1 = 83;
inline constexpr qint64 keypad2 = 84;
inline constexpr qint64 keypad3 = 85;
inline constexpr qint64 keypad4 = 86;
inline constexpr qint64 keypad5 = 87;
inline constexpr qint64 keypad6 = 88;
inline constexpr qint64 keypad7 = 89;
inline constexpr qint64 keypad8 = 91;
inline constexpr qint64 keypad9 = 92;
inline constexpr qint64 keypadClear = 71;
inline constexpr qint64 keypadDecimal = 65;
inline constexpr qint64 keypadDivide = 75;
inline constexpr qint64 keypadEnter = 76;
inline constexpr qint64 keypadEquals = 81;
inline constexpr qint64 keypadMinus = 78;
inline constexpr qint64 keypadMultiply = 67;
inline constexpr qint64 keypadPlus = 69;

} // namespace Platform::CarbonKeyCode

// Carbon modifier bits, as shortcuts store them. Each backend maps them to its own modifiers: Command is
// Ctrl, Control is Super, Option is Alt.
namespace Platform::CarbonModifier
{

inline constexpr qint64 command = 0x100;
inline constexpr qint64 shift = 0x200;
inline constexpr qint64 option = 0x800;
inline constexpr qint64 control = 0x1000;

} // namespace Platform::CarbonModifier
