#include "Platform/HotKeys/HotKeysKeyMap.h"

#include <xkbcommon/xkbcommon.h>

#include <array>

namespace Platform::HotKeysKeyMap
{
namespace
{

struct Entry {
    qint64 carbon;
    quint32 keysym;
    int qtKey; // Qt::Key_unknown where Qt has no name of its own for the key
    bool keypad;
};

// Every named Carbon key code with its keysym and Qt key.
constexpr std::array kEntries {
    Entry { 0, XKB_KEY_a, Qt::Key_A, false },
    Entry { 1, XKB_KEY_s, Qt::Key_S, false },
    Entry { 2, XKB_KEY_d, Qt::Key_D, false },
    Entry { 3, XKB_KEY_f, Qt::Key_F, false },
    Entry { 4, XKB_KEY_h, Qt::Key_H, false },
    Entry { 5, XKB_KEY_g, Qt::Key_G, false },
    Entry { 6, XKB_KEY_z, Qt::Key_Z, false },
    Entry { 7, XKB_KEY_x, Qt::Key_X, false },
    Entry { 8, XKB_KEY_c, Qt::Key_C, false },
    Entry { 9, XKB_KEY_v, Qt::Key_V, false },
    Entry { 11, XKB_KEY_b, Qt::Key_B, false },
    Entry { 12, XKB_KEY_q, Qt::Key_Q, false },
    Entry { 13, XKB_KEY_w, Qt::Key_W, false },
    Entry { 14, XKB_KEY_e, Qt::Key_E, false },
    Entry { 15, XKB_KEY_r, Qt::Key_R, false },
    Entry { 16, XKB_KEY_y, Qt::Key_Y, false },
    Entry { 17, XKB_KEY_t, Qt::Key_T, false },
    Entry { 18, XKB_KEY_1, Qt::Key_1, false },
    Entry { 19, XKB_KEY_2, Qt::Key_2, false },
    Entry { 20, XKB_KEY_3, Qt::Key_3, false },
    Entry { 21, XKB_KEY_4, Qt::Key_4, false },
    Entry { 22, XKB_KEY_6, Qt::Key_6, false },
    Entry { 23, XKB_KEY_5, Qt::Key_5, false },
    Entry { 24, XKB_KEY_equal, Qt::Key_Equal, false },
    Entry { 25, XKB_KEY_9, Qt::Key_9, false },
    Entry { 26, XKB_KEY_7, Qt::Key_7, false },
    Entry { 27, XKB_KEY_minus, Qt::Key_Minus, false },
    Entry { 28, XKB_KEY_8, Qt::Key_8, false },
    Entry { 29, XKB_KEY_0, Qt::Key_0, false },
    Entry { 30, XKB_KEY_bracketright, Qt::Key_BracketRight, false },
    Entry { 31, XKB_KEY_o, Qt::Key_O, false },
    Entry { 32, XKB_KEY_u, Qt::Key_U, false },
    Entry { 33, XKB_KEY_bracketleft, Qt::Key_BracketLeft, false },
    Entry { 34, XKB_KEY_i, Qt::Key_I, false },
    Entry { 35, XKB_KEY_p, Qt::Key_P, false },
    Entry { 36, XKB_KEY_Return, Qt::Key_Return, false },
    Entry { 37, XKB_KEY_l, Qt::Key_L, false },
    Entry { 38, XKB_KEY_j, Qt::Key_J, false },
    Entry { 39, XKB_KEY_apostrophe, Qt::Key_Apostrophe, false },
    Entry { 40, XKB_KEY_k, Qt::Key_K, false },
    Entry { 41, XKB_KEY_semicolon, Qt::Key_Semicolon, false },
    Entry { 42, XKB_KEY_backslash, Qt::Key_Backslash, false },
    Entry { 43, XKB_KEY_comma, Qt::Key_Comma, false },
    Entry { 44, XKB_KEY_slash, Qt::Key_Slash, false },
    Entry { 45, XKB_KEY_n, Qt::Key_N, false },
    Entry { 46, XKB_KEY_m, Qt::Key_M, false },
    Entry { 47, XKB_KEY_period, Qt::Key_Period, false },
    Entry { 48, XKB_KEY_Tab, Qt::Key_Tab, false },
    Entry { 49, XKB_KEY_space, Qt::Key_Space, false },
    Entry { 50, XKB_KEY_grave, Qt::Key_QuoteLeft, false },
    Entry { 51, XKB_KEY_BackSpace, Qt::Key_Backspace, false },
    Entry { 53, XKB_KEY_Escape, Qt::Key_Escape, false },
    // Modifier keys: Command is Ctrl, Control is Super, Option is Alt.
    Entry { 54, XKB_KEY_Control_R, Qt::Key_unknown, false },
    Entry { 55, XKB_KEY_Control_L, Qt::Key_Control, false },
    Entry { 56, XKB_KEY_Shift_L, Qt::Key_Shift, false },
    Entry { 57, XKB_KEY_Caps_Lock, Qt::Key_CapsLock, false },
    Entry { 58, XKB_KEY_Alt_L, Qt::Key_Alt, false },
    Entry { 59, XKB_KEY_Super_L, Qt::Key_Super_L, false },
    Entry { 60, XKB_KEY_Shift_R, Qt::Key_unknown, false },
    Entry { 61, XKB_KEY_Alt_R, Qt::Key_unknown, false },
    Entry { 62, XKB_KEY_Super_R, Qt::Key_Super_R, false },
    Entry { 64, XKB_KEY_F17, Qt::Key_F17, false },
    Entry { 65, XKB_KEY_KP_Decimal, Qt::Key_Period, true },
    Entry { 67, XKB_KEY_KP_Multiply, Qt::Key_Asterisk, true },
    Entry { 69, XKB_KEY_KP_Add, Qt::Key_Plus, true },
    Entry { 71, XKB_KEY_Clear, Qt::Key_Clear, true },
    Entry { 72, XKB_KEY_XF86AudioRaiseVolume, Qt::Key_VolumeUp, false },
    Entry { 73, XKB_KEY_XF86AudioLowerVolume, Qt::Key_VolumeDown, false },
    Entry { 74, XKB_KEY_XF86AudioMute, Qt::Key_VolumeMute, false },
    Entry { 75, XKB_KEY_KP_Divide, Qt::Key_Slash, true },
    Entry { 76, XKB_KEY_KP_Enter, Qt::Key_Enter, true },
    Entry { 78, XKB_KEY_KP_Subtract, Qt::Key_Minus, true },
    Entry { 79, XKB_KEY_F18, Qt::Key_F18, false },
    Entry { 80, XKB_KEY_F19, Qt::Key_F19, false },
    Entry { 81, XKB_KEY_KP_Equal, Qt::Key_Equal, true },
    Entry { 82, XKB_KEY_KP_0, Qt::Key_0, true },
    Entry { 83, XKB_KEY_KP_1, Qt::Key_1, true },
    Entry { 84, XKB_KEY_KP_2, Qt::Key_2, true },
    Entry { 85, XKB_KEY_KP_3, Qt::Key_3, true },
    Entry { 86, XKB_KEY_KP_4, Qt::Key_4, true },
    Entry { 87, XKB_KEY_KP_5, Qt::Key_5, true },
    Entry { 88, XKB_KEY_KP_6, Qt::Key_6, true },
    Entry { 89, XKB_KEY_KP_7, Qt::Key_7, true },
    Entry { 90, XKB_KEY_F20, Qt::Key_F20, false },
    Entry { 91, XKB_KEY_KP_8, Qt::Key_8, true },
    Entry { 92, XKB_KEY_KP_9, Qt::Key_9, true },
    Entry { 96, XKB_KEY_F5, Qt::Key_F5, false },
    Entry { 97, XKB_KEY_F6, Qt::Key_F6, false },
    Entry { 98, XKB_KEY_F7, Qt::Key_F7, false },
    Entry { 99, XKB_KEY_F3, Qt::Key_F3, false },
    Entry { 100, XKB_KEY_F8, Qt::Key_F8, false },
    Entry { 101, XKB_KEY_F9, Qt::Key_F9, false },
    Entry { 103, XKB_KEY_F11, Qt::Key_F11, false },
    Entry { 105, XKB_KEY_F13, Qt::Key_F13, false },
    Entry { 106, XKB_KEY_F16, Qt::Key_F16, false },
    Entry { 107, XKB_KEY_F14, Qt::Key_F14, false },
    Entry { 109, XKB_KEY_F10, Qt::Key_F10, false },
    Entry { 111, XKB_KEY_F12, Qt::Key_F12, false },
    Entry { 113, XKB_KEY_F15, Qt::Key_F15, false },
    // The Help key sits where PC keyboards have Insert.
    Entry { 114, XKB_KEY_Insert, Qt::Key_Insert, false },
    Entry { 115, XKB_KEY_Home, Qt::Key_Home, false },
    Entry { 116, XKB_KEY_Prior, Qt::Key_PageUp, false },
    Entry { 117, XKB_KEY_Delete, Qt::Key_Delete, false },
    Entry { 118, XKB_KEY_F4, Qt::Key_F4, false },
    Entry { 119, XKB_KEY_End, Qt::Key_End, false },
    Entry { 120, XKB_KEY_F2, Qt::Key_F2, false },
    Entry { 121, XKB_KEY_Next, Qt::Key_PageDown, false },
    Entry { 122, XKB_KEY_F1, Qt::Key_F1, false },
    Entry { 123, XKB_KEY_Left, Qt::Key_Left, false },
    Entry { 124, XKB_KEY_Right, Qt::Key_Right, false },
    Entry { 125, XKB_KEY_Down, Qt::Key_Down, false },
    Entry { 126, XKB_KEY_Up, Qt::Key_Up, false },
};

struct Alias {
    quint32 keysym;
    qint64 carbon;
};

// Keysyms that stand for a key of the table in another state: the keypad without NumLock, Shift-Tab.
constexpr std::array kKeysymAliases {
    Alias { XKB_KEY_KP_Insert, 82 },
    Alias { XKB_KEY_KP_End, 83 },
    Alias { XKB_KEY_KP_Down, 84 },
    Alias { XKB_KEY_KP_Next, 85 },
    Alias { XKB_KEY_KP_Left, 86 },
    Alias { XKB_KEY_KP_Begin, 87 },
    Alias { XKB_KEY_KP_Right, 88 },
    Alias { XKB_KEY_KP_Home, 89 },
    Alias { XKB_KEY_KP_Up, 91 },
    Alias { XKB_KEY_KP_Prior, 92 },
    Alias { XKB_KEY_KP_Delete, 65 },
    Alias { XKB_KEY_ISO_Left_Tab, 48 },
    Alias { XKB_KEY_Help, 114 },
    Alias { XKB_KEY_Meta_L, 58 },
    Alias { XKB_KEY_Meta_R, 61 },
};

struct QtAlias {
    int qtKey;
    qint64 carbon;
};

// Qt names a shifted key by the symbol it types; on a US layout each sits on one key of the table.
constexpr std::array kShiftedQtKeys {
    QtAlias { Qt::Key_Exclam, 18 },
    QtAlias { Qt::Key_At, 19 },
    QtAlias { Qt::Key_NumberSign, 20 },
    QtAlias { Qt::Key_Dollar, 21 },
    QtAlias { Qt::Key_Percent, 23 },
    QtAlias { Qt::Key_AsciiCircum, 22 },
    QtAlias { Qt::Key_Ampersand, 26 },
    QtAlias { Qt::Key_Asterisk, 28 },
    QtAlias { Qt::Key_ParenLeft, 25 },
    QtAlias { Qt::Key_ParenRight, 29 },
    QtAlias { Qt::Key_Underscore, 27 },
    QtAlias { Qt::Key_Plus, 24 },
    QtAlias { Qt::Key_BraceLeft, 33 },
    QtAlias { Qt::Key_BraceRight, 30 },
    QtAlias { Qt::Key_Bar, 42 },
    QtAlias { Qt::Key_Colon, 41 },
    QtAlias { Qt::Key_QuoteDbl, 39 },
    QtAlias { Qt::Key_Less, 43 },
    QtAlias { Qt::Key_Greater, 47 },
    QtAlias { Qt::Key_Question, 44 },
    QtAlias { Qt::Key_AsciiTilde, 50 },
    QtAlias { Qt::Key_Backtab, 48 },
    QtAlias { Qt::Key_Enter, 36 },
    QtAlias { Qt::Key_Help, 114 },
    QtAlias { Qt::Key_Meta, 59 },
};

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

std::optional<quint32> keysymForCarbonKeyCode(qint64 carbonKeyCode)
{
    if (const Entry* e = entryForCarbon(carbonKeyCode)) {
        return e->keysym;
    }
    return std::nullopt;
}

std::optional<qint64> carbonKeyCodeForKeysym(quint32 keysym)
{
    const quint32 lower = xkb_keysym_to_lower(keysym);
    for (const auto& e : kEntries) {
        if (e.keysym == keysym || e.keysym == lower) {
            return e.carbon;
        }
    }
    for (const auto& a : kKeysymAliases) {
        if (a.keysym == keysym) {
            return a.carbon;
        }
    }
    return std::nullopt;
}

std::optional<QString> characterForCarbonKeyCode(qint64 carbonKeyCode)
{
    const auto keysym = keysymForCarbonKeyCode(carbonKeyCode);
    if (!keysym) {
        return std::nullopt;
    }
    const char32_t codePoint = xkb_keysym_to_utf32(*keysym);
    // Keys that type nothing or only a control character (Return, Escape, the keypad's Enter) show no
    // character of their own.
    if (codePoint == 0 || codePoint < 0x20 || codePoint == 0x7f) {
        return QString();
    }
    return QString::fromUcs4(&codePoint, 1);
}

std::optional<qint64> carbonKeyCodeForQtKey(int qtKey, bool keypad)
{
    for (const auto& e : kEntries) {
        if (e.qtKey == qtKey && e.qtKey != Qt::Key_unknown && e.keypad == keypad) {
            return e.carbon;
        }
    }
    if (keypad) {
        // Keys Qt marks as keypad but the table lists only once (Enter is on the keypad alone).
        for (const auto& e : kEntries) {
            if (e.qtKey == qtKey && e.qtKey != Qt::Key_unknown) {
                return e.carbon;
            }
        }
    }
    for (const auto& a : kShiftedQtKeys) {
        if (a.qtKey == qtKey) {
            return a.carbon;
        }
    }
    return std::nullopt;
}

std::optional<std::pair<Qt::Key, bool>> qtKeyForCarbonKeyCode(qint64 carbonKeyCode)
{
    const Entry* e = entryForCarbon(carbonKeyCode);
    if (!e || e->qtKey == Qt::Key_unknown) {
        return std::nullopt;
    }
    return std::make_pair(static_cast<Qt::Key>(e->qtKey), e->keypad);
}

} // namespace Platform::HotKeysKeyMap
