/*
 * Translates between Carbon key codes, X keysyms and Qt keys by scanning one constant table, with
 * two smaller alias tables for other names of the same keys. Lookups from a Carbon code use the
 * main table alone; lookups towards a Carbon code try it first and turn to the aliases when it has
 * no match. The aliases therefore work one way: several keysyms or Qt keys can lead to one Carbon
 * code, but that code leads back to the single keysym and Qt key of its row. There is no mutable
 * state, and a key that is not found gives none.
 */
#include "Platform/HotKeys/HotKeysKeyMap.h"

#include "Platform/HotKeys/CarbonKeyCodes.h"

#include <xkbcommon/xkbcommon.h>

#include <array>

namespace Platform::HotKeysKeyMap
{
namespace
{

namespace C = CarbonKeyCode;

// One physical key in its three namings. Scans return the first row that matches, so a new row
// must not repeat a Carbon code, a keysym, or a pair of Qt key and keypad flag already in the
// table: the later row would not be reached by that lookup.
struct Entry {
    qint64 carbon;
    // Letters are entered with their lower-case keysym; carbonKeyCodeForKeysym relies on this when
    // it folds case.
    quint32 keysym;
    // More than one row holds Key_unknown (right Command, right Shift, right Option), so it
    // identifies no key and the Qt lookups have to skip it.
    int qtKey; // Qt::Key_unknown where Qt has no name of its own for the key
    // Tells apart rows that share a Qt key: Key_8 with false is the digit row's eight, with true
    // it is keypad8.
    bool keypad;
};

// Every named Carbon key code with its keysym and Qt key.
constexpr std::array kEntries {
    Entry { C::a, XKB_KEY_a, Qt::Key_A, false },
    Entry { C::s, XKB_KEY_s, Qt::Key_S, false },
    Entry { C::d, XKB_KEY_d, Qt::Key_D, false },
    Entry { C::f, XKB_KEY_f, Qt::Key_F, false },
    Entry { C::h, XKB_KEY_h, Qt::Key_H, false },
    Entry { C::g, XKB_KEY_g, Qt::Key_G, false },
    Entry { C::z, XKB_KEY_z, Qt::Key_Z, false },
    Entry { C::x, XKB_KEY_x, Qt::Key_X, false },
    Entry { C::c, XKB_KEY_c, Qt::Key_C, false },
    Entry { C::v, XKB_KEY_v, Qt::Key_V, false },
    Entry { C::b, XKB_KEY_b, Qt::Key_B, false },
    Entry { C::q, XKB_KEY_q, Qt::Key_Q, false },
    Entry { C::w, XKB_KEY_w, Qt::Key_W, false },
    Entry { C::e, XKB_KEY_e, Qt::Key_E, false },
    Entry { C::r, XKB_KEY_r, Qt::Key_R, false },
    Entry { C::y, XKB_KEY_y, Qt::Key_Y, false },
    Entry { C::t, XKB_KEY_t, Qt::Key_T, false },
    Entry { C::one, XKB_KEY_1, Qt::Key_1, false },
    Entry { C::two, XKB_KEY_2, Qt::Key_2, false },
    Entry { C::three, XKB_KEY_3, Qt::Key_3, false },
    Entry { C::four, XKB_KEY_4, Qt::Key_4, false },
    Entry { C::six, XKB_KEY_6, Qt::Key_6, false },
    Entry { C::five, XKB_KEY_5, Qt::Key_5, false },
    Entry { C::equal, XKB_KEY_equal, Qt::Key_Equal, false },
    Entry { C::nine, XKB_KEY_9, Qt::Key_9, false },
    Entry { C::seven, XKB_KEY_7, Qt::Key_7, false },
    Entry { C::minus, XKB_KEY_minus, Qt::Key_Minus, false },
    Entry { C::eight, XKB_KEY_8, Qt::Key_8, false },
    Entry { C::zero, XKB_KEY_0, Qt::Key_0, false },
    Entry { C::rightBracket, XKB_KEY_bracketright, Qt::Key_BracketRight, false },
    Entry { C::o, XKB_KEY_o, Qt::Key_O, false },
    Entry { C::u, XKB_KEY_u, Qt::Key_U, false },
    Entry { C::leftBracket, XKB_KEY_bracketleft, Qt::Key_BracketLeft, false },
    Entry { C::i, XKB_KEY_i, Qt::Key_I, false },
    Entry { C::p, XKB_KEY_p, Qt::Key_P, false },
    Entry { C::returnKey, XKB_KEY_Return, Qt::Key_Return, false },
    Entry { C::l, XKB_KEY_l, Qt::Key_L, false },
    Entry { C::j, XKB_KEY_j, Qt::Key_J, false },
    Entry { C::quote, XKB_KEY_apostrophe, Qt::Key_Apostrophe, false },
    Entry { C::k, XKB_KEY_k, Qt::Key_K, false },
    Entry { C::semicolon, XKB_KEY_semicolon, Qt::Key_Semicolon, false },
    Entry { C::backslash, XKB_KEY_backslash, Qt::Key_Backslash, false },
    Entry { C::comma, XKB_KEY_comma, Qt::Key_Comma, false },
    Entry { C::slash, XKB_KEY_slash, Qt::Key_Slash, false },
    Entry { C::n, XKB_KEY_n, Qt::Key_N, false },
    Entry { C::m, XKB_KEY_m, Qt::Key_M, false },
    Entry { C::period, XKB_KEY_period, Qt::Key_Period, false },
    Entry { C::tab, XKB_KEY_Tab, Qt::Key_Tab, false },
    Entry { C::space, XKB_KEY_space, Qt::Key_Space, false },
    Entry { C::backtick, XKB_KEY_grave, Qt::Key_QuoteLeft, false },
    Entry { C::deleteKey, XKB_KEY_BackSpace, Qt::Key_Backspace, false },
    Entry { C::escape, XKB_KEY_Escape, Qt::Key_Escape, false },
    // Modifier keys: Command is Ctrl, Control is Super, Option is Alt.
    Entry { C::rightCommand, XKB_KEY_Control_R, Qt::Key_unknown, false },
    Entry { C::command, XKB_KEY_Control_L, Qt::Key_Control, false },
    Entry { C::shift, XKB_KEY_Shift_L, Qt::Key_Shift, false },
    Entry { C::capsLock, XKB_KEY_Caps_Lock, Qt::Key_CapsLock, false },
    Entry { C::option, XKB_KEY_Alt_L, Qt::Key_Alt, false },
    Entry { C::control, XKB_KEY_Super_L, Qt::Key_Super_L, false },
    Entry { C::rightShift, XKB_KEY_Shift_R, Qt::Key_unknown, false },
    Entry { C::rightOption, XKB_KEY_Alt_R, Qt::Key_unknown, false },
    Entry { C::rightControl, XKB_KEY_Super_R, Qt::Key_Super_R, false },
    Entry { C::f17, XKB_KEY_F17, Qt::Key_F17, false },
    Entry { C::keypadDecimal, XKB_KEY_KP_Decimal, Qt::Key_Period, true },
    Entry { C::keypadMultiply, XKB_KEY_KP_Multiply, Qt::Key_Asterisk, true },
    Entry { C::keypadPlus, XKB_KEY_KP_Add, Qt::Key_Plus, true },
    Entry { C::keypadClear, XKB_KEY_Clear, Qt::Key_Clear, true },
    Entry { C::volumeUp, XKB_KEY_XF86AudioRaiseVolume, Qt::Key_VolumeUp, false },
    Entry { C::volumeDown, XKB_KEY_XF86AudioLowerVolume, Qt::Key_VolumeDown, false },
    Entry { C::mute, XKB_KEY_XF86AudioMute, Qt::Key_VolumeMute, false },
    Entry { C::keypadDivide, XKB_KEY_KP_Divide, Qt::Key_Slash, true },
    Entry { C::keypadEnter, XKB_KEY_KP_Enter, Qt::Key_Enter, true },
    Entry { C::keypadMinus, XKB_KEY_KP_Subtract, Qt::Key_Minus, true },
    Entry { C::f18, XKB_KEY_F18, Qt::Key_F18, false },
    Entry { C::f19, XKB_KEY_F19, Qt::Key_F19, false },
    Entry { C::keypadEquals, XKB_KEY_KP_Equal, Qt::Key_Equal, true },
    Entry { C::keypad0, XKB_KEY_KP_0, Qt::Key_0, true },
    Entry { C::keypad1, XKB_KEY_KP_1, Qt::Key_1, true },
    Entry { C::keypad2, XKB_KEY_KP_2, Qt::Key_2, true },
    Entry { C::keypad3, XKB_KEY_KP_3, Qt::Key_3, true },
    Entry { C::keypad4, XKB_KEY_KP_4, Qt::Key_4, true },
    Entry { C::keypad5, XKB_KEY_KP_5, Qt::Key_5, true },
    Entry { C::keypad6, XKB_KEY_KP_6, Qt::Key_6, true },
    Entry { C::keypad7, XKB_KEY_KP_7, Qt::Key_7, true },
    Entry { C::f20, XKB_KEY_F20, Qt::Key_F20, false },
    Entry { C::keypad8, XKB_KEY_KP_8, Qt::Key_8, true },
    Entry { C::keypad9, XKB_KEY_KP_9, Qt::Key_9, true },
    Entry { C::f5, XKB_KEY_F5, Qt::Key_F5, false },
    Entry { C::f6, XKB_KEY_F6, Qt::Key_F6, false },
    Entry { C::f7, XKB_KEY_F7, Qt::Key_F7, false },
    Entry { C::f3, XKB_KEY_F3, Qt::Key_F3, false },
    Entry { C::f8, XKB_KEY_F8, Qt::Key_F8, false },
    Entry { C::f9, XKB_KEY_F9, Qt::Key_F9, false },
    Entry { C::f11, XKB_KEY_F11, Qt::Key_F11, false },
    Entry { C::f13, XKB_KEY_F13, Qt::Key_F13, false },
    Entry { C::f16, XKB_KEY_F16, Qt::Key_F16, false },
    Entry { C::f14, XKB_KEY_F14, Qt::Key_F14, false },
    Entry { C::f10, XKB_KEY_F10, Qt::Key_F10, false },
    Entry { C::f12, XKB_KEY_F12, Qt::Key_F12, false },
    Entry { C::f15, XKB_KEY_F15, Qt::Key_F15, false },
    // The Help key sits where PC keyboards have Insert.
    Entry { C::help, XKB_KEY_Insert, Qt::Key_Insert, false },
    Entry { C::home, XKB_KEY_Home, Qt::Key_Home, false },
    Entry { C::pageUp, XKB_KEY_Prior, Qt::Key_PageUp, false },
    Entry { C::deleteForward, XKB_KEY_Delete, Qt::Key_Delete, false },
    Entry { C::f4, XKB_KEY_F4, Qt::Key_F4, false },
    Entry { C::end, XKB_KEY_End, Qt::Key_End, false },
    Entry { C::f2, XKB_KEY_F2, Qt::Key_F2, false },
    Entry { C::pageDown, XKB_KEY_Next, Qt::Key_PageDown, false },
    Entry { C::f1, XKB_KEY_F1, Qt::Key_F1, false },
    Entry { C::leftArrow, XKB_KEY_Left, Qt::Key_Left, false },
    Entry { C::rightArrow, XKB_KEY_Right, Qt::Key_Right, false },
    Entry { C::downArrow, XKB_KEY_Down, Qt::Key_Down, false },
    Entry { C::upArrow, XKB_KEY_Up, Qt::Key_Up, false },
};

// A further keysym for a key that already has its row in the table. It is compared exactly,
// without case folding, and is not used in the other direction: keypad7 gives XKB_KEY_KP_7, not
// XKB_KEY_KP_Home.
struct Alias {
    quint32 keysym;
    qint64 carbon;
};

// Keysyms that stand for a key of the table in another state: the keypad without NumLock, Shift-Tab.
constexpr std::array kKeysymAliases {
    Alias { XKB_KEY_KP_Insert, C::keypad0 },
    Alias { XKB_KEY_KP_End, C::keypad1 },
    Alias { XKB_KEY_KP_Down, C::keypad2 },
    Alias { XKB_KEY_KP_Next, C::keypad3 },
    Alias { XKB_KEY_KP_Left, C::keypad4 },
    Alias { XKB_KEY_KP_Begin, C::keypad5 },
    Alias { XKB_KEY_KP_Right, C::keypad6 },
    Alias { XKB_KEY_KP_Home, C::keypad7 },
    Alias { XKB_KEY_KP_Up, C::keypad8 },
    Alias { XKB_KEY_KP_Prior, C::keypad9 },
    Alias { XKB_KEY_KP_Delete, C::keypadDecimal },
    Alias { XKB_KEY_ISO_Left_Tab, C::tab },
    Alias { XKB_KEY_Help, C::help },
    Alias { XKB_KEY_Meta_L, C::option },
    Alias { XKB_KEY_Meta_R, C::rightOption },
};

// A further Qt key for a Carbon code, tried only after the table has failed. The order matters for
// Key_Asterisk and Key_Plus: with the keypad flag the table answers keypadMultiply and keypadPlus,
// without it these rows answer eight and equal.
struct QtAlias {
    int qtKey;
    qint64 carbon;
};

// Qt names a shifted key by the symbol it types; on a US layout each sits on one key of the table.
constexpr std::array kShiftedQtKeys {
    QtAlias { Qt::Key_Exclam, C::one },
    QtAlias { Qt::Key_At, C::two },
    QtAlias { Qt::Key_NumberSign, C::three },
    QtAlias { Qt::Key_Dollar, C::four },
    QtAlias { Qt::Key_Percent, C::five },
    QtAlias { Qt::Key_AsciiCircum, C::six },
    QtAlias { Qt::Key_Ampersand, C::seven },
    QtAlias { Qt::Key_Asterisk, C::eight },
    QtAlias { Qt::Key_ParenLeft, C::nine },
    QtAlias { Qt::Key_ParenRight, C::zero },
    QtAlias { Qt::Key_Underscore, C::minus },
    QtAlias { Qt::Key_Plus, C::equal },
    QtAlias { Qt::Key_BraceLeft, C::leftBracket },
    QtAlias { Qt::Key_BraceRight, C::rightBracket },
    QtAlias { Qt::Key_Bar, C::backslash },
    QtAlias { Qt::Key_Colon, C::semicolon },
    QtAlias { Qt::Key_QuoteDbl, C::quote },
    QtAlias { Qt::Key_Less, C::comma },
    QtAlias { Qt::Key_Greater, C::period },
    QtAlias { Qt::Key_Question, C::slash },
    QtAlias { Qt::Key_AsciiTilde, C::backtick },
    QtAlias { Qt::Key_Backtab, C::tab },
    QtAlias { Qt::Key_Enter, C::returnKey },
    QtAlias { Qt::Key_Help, C::help },
    QtAlias { Qt::Key_Meta, C::control },
};

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// freed; null means that the code has no row.
const Entry* entryForCarbon(qint64 carbonKeyCode)
{
    for (const auto& e : kEntries) {
        if (e.carbon == carbonKeyCode) {
            return &e;
        }
    }
    return nullptr;
}

} // namespace

// The result is the unshifted keysym of a US layout, whatever layout is active. The portal backend
// builds its trigger text from it, and refuses a hot key for which this gives none.
std::optional<quint32> keysymForCarbonKeyCode(qint64 carbonKeyCode)
{
    if (const Entry* e = entryForCarbon(carbonKeyCode)) {
        return e->keysym;
    }
    return std::nullopt;
}

// The table comes first, then the aliases. XKB_KEY_Insert finds the help key in its row, while
// XKB_KEY_Help reaches the same code through an alias. Shifted symbols such as XKB_KEY_exclam are
// in neither and give none.
std::optional<qint64> carbonKeyCodeForKeysym(quint32 keysym)
{
    // With Shift or Caps Lock a letter arrives as its capital: XKB_KEY_A folds to XKB_KEY_a and
    // finds the row of C::a. Keysyms without case come back unchanged.
    const quint32 lower = xkb_keysym_to_lower(keysym);
    for (const auto& e : kEntries) {
        if (e.keysym == keysym || e.keysym == lower) {
            return e.carbon;
        }
    }
    // Keypad keys without NumLock end up here: XKB_KEY_KP_Home gives keypad7, whereas XKB_KEY_Home
    // has already matched the separate home key above.
    for (const auto& a : kKeysymAliases) {
        if (a.keysym == keysym) {
            return a.carbon;
        }
    }
    return std::nullopt;
}

// Goes through the table's keysym, so the text follows the US layout: a letter comes out in lower
// case, and keypad8 gives "8" just as eight does. Callers have to tell an empty string (known key,
// nothing to show) from none (unknown key code).
std::optional<QString> characterForCarbonKeyCode(qint64 carbonKeyCode)
{
    const auto keysym = keysymForCarbonKeyCode(carbonKeyCode);
    if (!keysym) {
        return std::nullopt;
    }
    // Gives 0 for a keysym without a character, such as a modifier or function key. Return gives
    // 0x0d, Escape 0x1b and forward delete 0x7f, which the test below turns away; space is 0x20
    // and passes as the first printable one.
    const char32_t codePoint = xkb_keysym_to_utf32(*keysym);
    // Keys that type nothing or only a control character (Return, Escape, the keypad's Enter) show no
    // character of their own.
    if (codePoint == 0 || codePoint < 0x20 || codePoint == 0x7f) {
        return QString();
    }
    // The length has to be passed because codePoint is a single value with no terminating zero
    // behind it.
    return QString::fromUcs4(&codePoint, 1);
}

// Searches in three steps, from strict to loose: a row with the same keypad flag, then for keypad
// events a row with the flag ignored, then the shifted symbols. Key_Slash with the flag gives
// keypadDivide and without it slash; Key_Question is in no row and gives slash in the last step.
std::optional<qint64> carbonKeyCodeForQtKey(int qtKey, bool keypad)
{
    for (const auto& e : kEntries) {
        // Without the Key_unknown test, an event whose key Qt could not name would be taken for
        // the first row without a Qt name, the right Command key.
        if (e.qtKey == qtKey && e.qtKey != Qt::Key_unknown && e.keypad == keypad) {
            return e.carbon;
        }
    }
    if (keypad) {
        // Keys Qt marks as keypad but the table lists only once (Enter is on the keypad alone).
        for (const auto& e : kEntries) {
            // The flag is left out here. Key_Left with the keypad flag has no keypad row, so it
            // gives leftArrow. The exact pass has to run first, or Key_8 from the keypad would
            // match the digit row.
            if (e.qtKey == qtKey && e.qtKey != Qt::Key_unknown) {
                return e.carbon;
            }
        }
    }
    // Key_Enter without the keypad flag also ends here and counts as Return; with the flag it has
    // already matched keypadEnter.
    for (const auto& a : kShiftedQtKeys) {
        if (a.qtKey == qtKey) {
            return a.carbon;
        }
    }
    return std::nullopt;
}

// The pair has the form carbonKeyCodeForQtKey takes, so it can be passed back: keypad8 gives Key_8
// with true, which leads to keypad8 again. Dropping the flag would turn it into the digit row's
// eight.
std::optional<std::pair<Qt::Key, bool>> qtKeyForCarbonKeyCode(qint64 carbonKeyCode)
{
    const Entry* e = entryForCarbon(carbonKeyCode);
    if (!e || e->qtKey == Qt::Key_unknown) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<Qt::Key>(e->qtKey), e->keypad);
}

} // namespace Platform::HotKeysKeyMap
