/*
 * Tracks whether one widget's focus ring shows, by filtering that widget's events. Gaining focus
 * sets the ring from the focus reason, losing it records whether the ring should come back, and a
 * key press may be used up just to show it.
 */
#include "Platform/FocusRing.h"

#include "Platform/Style.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace Platform
{

namespace
{

// The keyboard left for a moment and comes back the same way: another window was active, or a
// pop-up (a menu, a list, a pop-over) had it.
bool leavesForAWhile(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

bool FocusRing::pressesAButton(const QKeyEvent& key)
{
    // Keypad Enter arrives with the keypad modifier, so that one is masked out; Shift+Space, say,
    // is refused.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        return false;
    }
    switch (key.key()) {
    case Qt::Key_Space:
    case Qt::Key_Select:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

FocusRing::FocusRing(QWidget* control)
    : QObject(control)
    , m_control(control)
{
    control->installEventFilter(this);
}

bool FocusRing::shows() const
{
    return m_shown && m_control->hasFocus();
}

FocusRing* FocusRing::of(const QObject* control)
{
    if (control == nullptr) {
        return nullptr;
    }
    // Direct children only, so a container does not answer with the ring of a control inside it.
    return control->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
}

// With focus but no ring, the first Space shows the ring and returns true; the second finds it
// showing and returns false, so the control gets the key.
bool FocusRing::takeUnseenPress(const QKeyEvent& key)
{
    if (shows() || !m_control->hasFocus() || !pressesAButton(key)) {
        return false;
    }
    setShown(true);
    return true;
}

void FocusRing::setShown(bool shown)
{
    if (m_shown != shown) {
        m_shown = shown;
        m_control->update();
    }
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            setShown(leavesForAWhile(reason) ? m_shownWhenLeft : Style::focusReasonShowsRing(reason));
            m_shownWhenLeft = false;
            break;
        }
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // `m_shown` itself is left as it was, which is why shows() also asks for focus. For
            // example, a ring showing when another window is activated sets this to true, and the
            // FocusIn on return restores it; after a click no ring showed, so none comes back.
            m_shownWhenLeft = leavesForAWhile(reason) && m_shown;
            break;
        }
        case QEvent::KeyPress:
            if (takeUnseenPress(*static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
