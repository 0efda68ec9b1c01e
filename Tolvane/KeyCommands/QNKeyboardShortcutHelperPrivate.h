#pragma once

#include "Platform/HotKeys/CarbonKeyCodes.h"

#include <QString>
#include <QtGlobal>

class QKeyEvent;
class QWidget;
class QWindow;

// What the key-command dispatcher's own source files share; nothing else includes it.
namespace KeyCommandDispatch
{

// The key codes the table names.
namespace Code = Platform::CarbonKeyCode;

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

// Whether the keyboard is in a multi-line text editor (the notes), where the page keys move the caret:
// those keys are the editor's own, not commands for the page.
bool focusIsMultiLineEditor(QWindow* window);
// The web page view that has the keyboard of `window`; none when the keyboard is elsewhere (on a field
// or a button of the program's own around a page, such as the find field).
QWidget* focusedPage(QWindow* window);
// Whether the keyboard of `window` is on a scrolling list that is not a text editor (it pages itself).
bool focusIsScrollingList(QWindow* window);

// Calls a member of a delegate that may be absent.
template <typename Target, typename Member, typename... Args>
void callOn(Target* target, Member member, Args... args)
{
    if (target) {
        (target->*member)(args...);
    }
}

} // namespace KeyCommandDispatch
