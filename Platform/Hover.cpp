#include "Platform/Hover.h"

#include <QEvent>
#include <QHoverEvent>
#include <QWidget>

namespace Platform
{

Hover::Hover(QWidget* control, bool on)
    : QObject(control)
    , m_control(control)
    , m_on(on)
{
    // Moves over the control come as hover events: a control still marked as under the pointer from
    // before it was hidden gets no new Enter, but it gets these.
    control->setAttribute(Qt::WA_Hover);
    control->installEventFilter(this);
}

void Hover::set(bool on)
{
    if (m_on != on) {
        m_on = on;
        m_control->update();
    }
}

bool Hover::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_control) {
        switch (event->type()) {
        case QEvent::Enter:
            set(true);
            break;
        case QEvent::HoverMove:
            set(m_control->rect().contains(static_cast<QHoverEvent*>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
        case QEvent::Hide:
        case QEvent::Show:
            set(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Platform
