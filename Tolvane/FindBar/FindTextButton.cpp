/*
 * Paints a push button as bare text, so the style's own frame and greyed disabled text never show.
 * The owner sets colour and enabled state separately, and neither changes the other.
 */
#include "FindBar/FindTextButton.h"

#include <QPainter>

FindTextButton::FindTextButton(const QString& text, std::function<void()> action, const QColor& foreground,
                               bool isDisabled, QWidget* parent)
    : QPushButton(text, parent)
    , m_action(std::move(action))
    , m_foreground(foreground)
{
    setFlat(true);
    setFixedSize(26, 21);
    setCursor(Qt::ArrowCursor);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    setFont(semibold);
    setEnabled(!isDisabled);
    connect(this, &QPushButton::clicked, this, [this] {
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

void FindTextButton::setDisabledFlag(bool isDisabled)
{
    setEnabled(!isDisabled);
}

void FindTextButton::paintEvent(QPaintEvent*)
{
    // Label only: the text centred, 2 px of room below it, in the owner's colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(m_foreground);
    painter.setFont(font());
    // Taking 2 px off the bottom centres the text in 19 of the 21 px, one pixel above the true
    // middle.
    painter.drawText(rect().adjusted(0, 0, 0, -2), Qt::AlignCenter, text());
}
