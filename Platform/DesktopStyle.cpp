#include "Platform/DesktopStyle.h"

#include "Platform/FocusRing.h"
#include "Platform/Style.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <algorithm>

namespace Platform
{

namespace
{

// The control has the keyboard, and it came there by the keyboard (a click shows no ring).
bool showsKeyboardFocus(const QStyleOption* option)
{
    return (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

// The ring around the edge of a raised control (a button, a drop-down list): it covers the control's
// outline, a shade darker than the window, and the lit rim of its face, and must stand out from those
// as from the window.
void paintEdgeRing(QPainter* painter, const QStyleOption* option)
{
    const QColor window = option->palette.color(QPalette::Window);
    const QColor face = option->palette.color(QPalette::Button);
    QColor ring = Style::focusRingColor(option->palette, window);
    for (const QColor& under : { window.darker(140), face, face.lighter(175) }) {
        ring = Style::readableOn(ring, under, Style::markContrast);
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(ring, 2.0));
    painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 3, 3);
    painter->restore();
}

// A scroll bar's groove and handle over what the base style drew: a flat groove a shade off the window,
// and a rounded handle that stands out from it as a mark must (the base style's handle is a shade of
// the window's face, next to invisible on the light one), darker while the pointer is on it or drags it.
void paintScrollBar(
    QPainter* painter, const QStyleOptionSlider* bar, const QRect& groove, const QRect& slider)
{
    const QColor window = bar->palette.color(QPalette::Window);
    const QColor ink = bar->palette.color(QPalette::WindowText);
    const QColor track = Style::composited(Style::withAlpha(ink, 0.05), window);
    painter->save();
    painter->fillRect(groove, track);
    if (bar->maximum > bar->minimum && slider.isValid()) {
        const bool onHandle = (bar->activeSubControls & QStyle::SC_ScrollBarSlider) != 0;
        const bool dragged = onHandle && (bar->state & QStyle::State_Sunken);
        const bool hovered = onHandle && (bar->state & QStyle::State_MouseOver);
        const qreal weight = dragged ? 0.6 : hovered ? 0.5 : 0.4;
        const qreal ratio = (bar->state & QStyle::State_Enabled) ? Style::markContrast : 1.5;
        const QColor handle
            = Style::readableOn(Style::composited(Style::withAlpha(ink, weight), track), track, ratio);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const QRectF shape
            = horizontal ? QRectF(slider).adjusted(1, 3, -1, -3) : QRectF(slider).adjusted(3, 1, -3, -1);
        const qreal radius = std::min(shape.width(), shape.height()) / 2;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(handle);
        painter->drawRoundedRect(shape, radius, radius);
    }
    painter->restore();
}

} // namespace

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
    const QColor middle = QColor::fromRgbF((ink.redF() + background.redF()) / 2,
        (ink.greenF() + background.greenF()) / 2, (ink.blueF() + background.blueF()) / 2);
    return Style::readableOn(middle, background, Style::markContrast);
}

void DesktopStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameFocusRect) {
        // Only when the keyboard moved there, as the base style does: a click shows no ring. A raised
        // button or a drop-down list has its ring around its edge instead (see below).
        const auto* button = qobject_cast<const QPushButton*>(widget);
        if (!showsKeyboardFocus(option) || (button != nullptr && !button->isFlat())
            || qobject_cast<const QComboBox*>(widget) != nullptr) {
            return;
        }
        // Around the text of a radio button or check box, or a flat button: on the window.
        Style::paintFocusRing(*painter, QRectF(option->rect).adjusted(-1, -1, 1, 1), option->palette, 3);
        return;
    }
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

void DesktopStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    // The base style only tints a raised button's outline, a shade away from its plain one.
    if (element == CE_PushButtonBevel && showsKeyboardFocus(option)) {
        paintEdgeRing(painter, option);
    }
}

void DesktopStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ComboBox && showsKeyboardFocus(option)) {
        paintEdgeRing(painter, option);
    }
    if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        control == CC_ScrollBar && bar != nullptr) {
        paintScrollBar(painter, bar, subControlRect(control, option, SC_ScrollBarGroove, widget),
            subControlRect(control, option, SC_ScrollBarSlider, widget));
    }
}

void DesktopStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr) {
        widget->installEventFilter(this);
    }
}

void DesktopStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr) {
        widget->removeEventFilter(this);
    }
    QProxyStyle::unpolish(widget);
}

bool DesktopStyle::eventFilter(QObject* watched, QEvent* event)
{
    // A wheel turned to scroll a page passes over its drop-down lists: none changes its value unasked,
    // the page under it scrolls.
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched) != nullptr) {
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A drop-down list opens on Space or Select as a button is pressed: not while its ring is hidden.
        if (auto* picker = qobject_cast<QComboBox*>(watched); picker != nullptr && picker->isEnabled()
            && picker->hasFocus() && !picker->isEditable() && FocusRing::pressesAButton(*key)
            && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter
            && !picker->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            picker->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            picker->update();
            return true;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button == nullptr || !button->isEnabled() || !button->hasFocus()) {
            return QProxyStyle::eventFilter(watched, event);
        }
        // A button that shows no ring is not pressed unseen: the key shows the ring first. A button of
        // the toolkit draws its ring while its window has seen the keyboard move. A dialog (an alert, a
        // file chooser) is the exception: there Return answers with the default button, marked as such.
        if (FocusRing* ring = FocusRing::of(button)) {
            if (ring->takeUnseenPress(*key)) {
                return true;
            }
        } else if (FocusRing::pressesAButton(*key) && qobject_cast<QDialog*>(button->window()) == nullptr
            && !button->window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
            button->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            button->update();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // One press per press of the key: a key held down does not press the button again and again.
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}

} // namespace Platform
