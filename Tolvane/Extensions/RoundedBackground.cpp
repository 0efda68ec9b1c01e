/*
 * Fills the widget's rectangle with rounded corners, asking the stored function for the colour at
 * each paint, and draws nothing when that colour is fully transparent.
 */
#include "Extensions/RoundedBackground.h"

#include <QPainter>

RoundedBackground::RoundedBackground(Fill fill, qreal radius, QWidget* parent)
    : QWidget(parent)
    , m_fill(std::move(fill))
    , m_radius(radius)
{
}

void RoundedBackground::paintEvent(QPaintEvent*)
{
    const QColor fill = color();
    if (fill.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
