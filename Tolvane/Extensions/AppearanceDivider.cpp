/*
 * Paints a thin horizontal strip, looking its colour up from the palette at each paint.
 */
#include "Extensions/AppearanceDivider.h"

#include "Platform/Style.h"

#include <QPainter>

AppearanceDivider::AppearanceDivider(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

QRect AppearanceDivider::lineRect() const
{
    return QRect(kInset, 0, std::max(0, width() - 2 * kInset), 1);
}

void AppearanceDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(
        lineRect(), Platform::Style::color(Platform::Style::SemanticColor::separator, palette()));
}
