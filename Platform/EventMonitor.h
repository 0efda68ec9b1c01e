#pragma once

#include <QtGlobal>

#include <functional>

class QEvent;
class QWindow;

namespace Platform
{

// Application-wide monitors of input events. A handler sees each event once, when it reaches a window,
// before any widget inside gets it, and may swallow it. Pressing or releasing a modifier key (Shift,
// Ctrl, Alt, Super, CapsLock, NumLock) is reported as FlagsChanged instead of KeyDown or KeyUp.
class EventMonitor
{
public:
    enum Kind : unsigned {
        KeyDown = 1u << 0,
        KeyUp = 1u << 1,
        FlagsChanged = 1u << 2,
        LeftMouseUp = 1u << 3,
        RightMouseUp = 1u << 4,
        // A press of either button, the second press of a double click included.
        MouseDown = 1u << 5,
        // A key (not a modifier) offered as a possible shortcut, just before it is typed: the KeyDown
        // with the same timestamp follows unless a shortcut takes the key. Whatever is on top at this
        // moment (an open list, say) may close on the offer, before the key itself arrives.
        KeyOffered = 1u << 6,
    };

    struct Event {
        Kind kind;
        QEvent*
            event; // a QKeyEvent for the key kinds, a QMouseEvent (window coordinates) for the mouse kinds
        QWindow* window;
    };

    // Returns true to swallow the event: no later handler and no widget sees it.
    using Handler = std::function<bool(const Event&)>;

    // Handlers run in the order they were added. The token is 0 only when there is no application object.
    static quint64 add(unsigned kinds, Handler handler);
    // Removing an unknown or already removed token does nothing.
    static void remove(quint64 token);
};

} // namespace Platform
