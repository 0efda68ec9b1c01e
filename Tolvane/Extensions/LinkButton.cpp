#include "Extensions/LinkButton.h"

#include "Platform/Style.h"

#include <QFocusEvent>
#include <QPainter>

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    // The border keeps the room the ring is drawn in.
    setStyleSheet(QStringLiteral("QPushButton { border: 2px solid transparent; border-radius: 4px; "
                                 "padding: 1px 5px; outline: none; }"));
}

void LinkButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (hasFocus() && m_showsFocus) {
        QPainter painter(this);
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), 4);
    }
}

void LinkButton::focusInEvent(QFocusEvent* event)
{
    m_showsFocus = Platform::Style::focusReasonShowsRing(event->reason());
    QPushButton::focusInEvent(event);
}
