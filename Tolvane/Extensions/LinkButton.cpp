/*
 * Draws a flat push button with a hand cursor and lays a focus ring over it.
 */
#include "Extensions/LinkButton.h"

#include "Platform/Style.h"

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
    // The base paints first, so the ring ends up on top of the button's own drawing.
    QPushButton::paintEvent(event);
    if (m_ring->shows()) {
        QPainter painter(this);
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), 4);
    }
}
