#include "Platform/DesktopStyle.h"

#include "Platform/Style.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace Platform
{

DesktopStyle::DesktopStyle()
    : QProxyStyle(nullptr)
{
}

void DesktopStyle::install()
{
    if (qobject_cast<QApplication*>(qApp) == nullptr || dynamic_cast<DesktopStyle*>(QApplication::style())) {
        return;
    }
    QApplication::setStyle(new DesktopStyle());
}

QColor DesktopStyle::markColor(const QColor& ink, const QColor& background)
{
    // Half way between the text and the background keeps the mark lighter than the text beside it,
    // then as far from the background as a mark must be.
    const QColor middle = QColor::fromRgbF((ink.redF() + background.redF()) / 2, (ink.greenF() + background.greenF()) / 2,
        (ink.blueF() + background.blueF()) / 2);
    return Style::readableOn(middle, background, Style::markContrast);
}

void DesktopStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) {
        return;
    }
    // In a menu the mark sits on the menu's face; elsewhere on the window behind the control.
    const QColor background = option->palette.color(QPalette::Window);
    const QColor ink = option->palette.color(QPalette::WindowText);
    const QColor edge = (option->state & QStyle::State_Enabled)
        ? markColor(ink, background)
        : Style::readableOn(markColor(ink, background), background, 1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(edge, 1.5));
    painter->setBrush(Qt::NoBrush);
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (element == PE_IndicatorRadioButton) {
        painter->drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
    } else {
        painter->drawRoundedRect(box, 1.5, 1.5);
    }
    painter->restore();
}

} // namespace Platform
