#include "FindTextButton.h"

#include "Platform/Style.h"

#include <QPainter>

FindTextButton::FindTextButton(
    const QString& text, Action action, const QColor& foreground, bool isDisabled, QWidget* parent)
    : QAbstractButton(parent)
    , m_action(std::move(action))
    , m_foreground(foreground)
{
    setText(text);
    setAccessibleName(text);
    setFixedSize(kWidth, kHeight);
    // Tab reaches the arrow while it can be pressed; a click leaves the keyboard in the find field.
    setFocusPolicy(Qt::TabFocus);
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    setFont(semibold);
    setEnabled(!isDisabled);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action) {
            m_action();
        }
    });
}

void FindTextButton::setForeground(const QColor& color)
{
    m_foreground = color;
    update();
}

void FindTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor color = m_foreground;
    // Disabled is drawn in the foreground as given: the find bar already fades it, and the
    // separator beside the arrows shows that same colour.
    if (isEnabled() && isDown()) {
        color = Platform::Style::withAlpha(color, 0.6);
    }
    painter.setPen(color);
    painter.setFont(font());
    // Two points of room below the text only.
    painter.drawText(
        rect().adjusted(0, 0, 0, -2), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text());
    if (m_ring->shows()) {
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), 3,
            Platform::Style::color(Platform::Style::SemanticColor::underPageBackground, palette()));
    }
}
