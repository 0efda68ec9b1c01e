#pragma once

#include <QString>
#include <QtGlobal>

class QKeyEvent;
class QWindow;

// What the key-command dispatcher's own source files share; nothing else includes it.
namespace KeyCommandDispatch
{

// Key codes of the physical keys the table names.
namespace Code
{
constexpr qint64 a = 0, s = 1, d = 2, f = 3, h = 4, g = 5, b = 11, q = 12, r = 15, t = 17;
constexpr qint64 one = 18, two = 19, three = 20, four = 21, equal = 24, minus = 27, zero = 29;
constexpr qint64 rightBracket = 30, o = 31, leftBracket = 33, p = 35, returnKey = 36, j = 38, comma = 43;
constexpr qint64 m = 46, space = 49, backtick = 50, deleteKey = 51, escape = 53;
constexpr qint64 rightCommand = 54, command = 55, shift = 56, option = 58, control = 59;
constexpr qint64 rightShift = 60, rightOption = 61, rightControl = 62;
constexpr qint64 keypadPlus = 69, keypadEnter = 76, keypadMinus = 78;
constexpr qint64 keypad0 = 82, keypad1 = 83, keypad2 = 84, keypad3 = 85, keypad4 = 86;
constexpr qint64 pageUp = 116, deleteForward = 117, pageDown = 121;
constexpr qint64 left = 123, right = 124, down = 125, up = 126;
} // namespace Code

struct EventFlags {
    bool command = false;
    bool control = false;
    bool option = false;
    bool shift = false;
};

// The modifiers held once the event has happened. A modifier key's own press or release counts, so
// the result does not depend on whether the platform reports the state before or after the key.
EventFlags flagsOf(const QKeyEvent& event);

// The letter of a key whatever the modifiers, in lower case; empty for every other key. Only the
// letters of the editing commands are ever compared, so nothing else is worth reading.
QString letterIgnoringModifiers(const QKeyEvent& event);

// The dispatcher's lines carry the prefix and the message only, and like every debug line are
// written only when debug output is on. Never pass typed text.
void debugLine(const QString& message);

// Whether the keyboard is in a multi-line text editor (the notes), where Return starts a new line and
// the page keys move the caret: those keys are the editor's own, not commands for the page.
bool focusIsMultiLineEditor(QWindow* window);

// Calls a member of a delegate that may be absent.
template <typename Target, typename Member, typename... Args>
void callOn(Target* target, Member member, Args... args)
{
    if (target) {
        (target->*member)(args...);
    }
}

} // namespace KeyCommandDispatch
