/*
 * Lays out two text buttons with a thin separator between them and paints a rounded frame around
 * the three. The colour and the disabled flag are set separately: setForeground recolours buttons,
 * separator and frame, while setDisabledFlag passes the flag to the buttons and changes the
 * frame's thickness. A caller that wants a dimmed look when disabled has to set the colour too.
 */
#include "FindBar/FindPrevNextUIView.h"

#include "Extensions/FindTextButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

const QString FindPrevNextUIView::kPreviousLabel = QStringLiteral(" \u27E8 ");
const QString FindPrevNextUIView::kNextLabel = QStringLiteral(" \u27E9 ");

FindPrevNextUIView::FindPrevNextUIView(std::function<void()> prevAction, std::function<void()> nextAction,
    const QColor& foreground, bool isDisabled, QWidget* parent)
    : QWidget(parent)
    , m_foreground(foreground)
    , m_isDisabled(isDisabled)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_previous = new FindTextButton(kPreviousLabel, std::move(prevAction), foreground, isDisabled, this);
    m_separator = new QWidget(this);
    m_separator->setFixedWidth(1);
    m_separator->setAutoFillBackground(true);
    m_next = new FindTextButton(kNextLabel, std::move(nextAction), foreground, isDisabled, this);
    row->addWidget(m_previous);
    row->addWidget(m_separator);
    row->addWidget(m_next);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Runs last because it uses both buttons and the separator, which has no foreground colour
    // until this call.
    setForeground(foreground);
}

void FindPrevNextUIView::setForeground(const QColor& color)
{
    m_foreground = color;
    m_previous->setForeground(color);
    m_next->setForeground(color);
    QPalette palette = m_separator->palette();
    // The separator paints nothing itself: its automatic background fill uses the Window role, so
    // that role carries the line's colour.
    palette.setColor(QPalette::Window, color);
    m_separator->setPalette(palette);
    update();
}

void FindPrevNextUIView::setDisabledFlag(bool isDisabled)
{
    m_isDisabled = isDisabled;
    m_previous->setIsDisabled(isDisabled);
    m_next->setIsDisabled(isDisabled);
    // The frame's width is derived from the flag, so it has to be repainted here.
    update();
}

void FindPrevNextUIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = borderWidth();
    // Stroked inside the edge: inset by half the pen.
    const QRectF inner = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    painter.setPen(QPen(m_foreground, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, 4, 4);
}
