/*
 * Fills its whole one-pixel-wide rectangle with the disabled text colour, looked up at each paint
 * so that it follows the current palette.
 */
#include "VDividerUIView.h"

#include "Platform/Style.h"

#include <QPainter>

VDividerUIView::VDividerUIView(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(1);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setMaximumHeight(QWIDGETSIZE_MAX);
}

void VDividerUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(
        rect(), Platform::Style::color(Platform::Style::SemanticColor::disabledControlText, palette()));
}
