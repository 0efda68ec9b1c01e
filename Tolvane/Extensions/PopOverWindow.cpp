/*
 * Builds a popup that wraps one content widget and draws it as a rounded body with an arrow on
 * top. setContent fills the layout and sizes the bubble, then present places it under the anchor's
 * centre and shows it. One outline, shape, serves both painting and hit testing, so a press counts
 * as inside exactly where the bubble is drawn. Whichever way the bubble is hidden, hideEvent is
 * the single place that reports it.
 */
#include "PopOverWindow.h"

#include "Platform/Style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace
{
constexpr qreal kCornerRadius = 8;
constexpr int kBorder = 1;
} // namespace

PopOverWindow::PopOverWindow(QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_anchor(anchor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    // The top margin is 9, arrow height plus border, so content starts below the arrow; the other
    // sides leave one pixel for the outline.
    layout->setContentsMargins(kBorder, kArrowHeight + kBorder, kBorder, kBorder);
    layout->setSpacing(0);
}

void PopOverWindow::setContent(QWidget* content)
{
    // Passing the current widget again must stop here, or it would be scheduled for deletion and
    // then added back.
    if (m_content == content) {
        return;
    }
    if (m_content) {
        // deleteLater waits for the event loop, so the old widget leaves the layout now; otherwise
        // adjustSize would still count it.
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        // A layout gives hidden widgets no room, so the content is shown before the bubble is
        // measured.
        content->show();
    }
    adjustSize();
}

void PopOverWindow::present()
{
    if (!m_anchor) {
        return;
    }
    adjustSize();
    const QPoint attach = m_anchor->mapToGlobal(m_anchor->rect().center());
    QPoint topLeft(attach.x() - width() / 2, attach.y());
    if (QScreen* screen = m_anchor->screen()) {
        const QRect available = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a bubble wider than the screen starts at its left edge. With a screen from 0
        // to 1919, a width of 200 and an anchor at x 1900, 1800 becomes 1719.
        topLeft.setX(std::clamp(
            topLeft.x(), available.left(), std::max(available.left(), available.right() - width())));
        topLeft.setY(std::clamp(
            topLeft.y(), available.top(), std::max(available.top(), available.bottom() - height())));
    }
    move(topLeft);
    show();
    raise();
}

void PopOverWindow::mousePressEvent(QMouseEvent* event)
{
    // The see-through corners beside the arrow belong to whatever lies below: the control's face.
    if (!shape().contains(event->position())) {
        const QPoint global = event->globalPosition().toPoint();
        if (isOnFace && onFaceClicked && isOnFace(global)) {
            // The control's own click: do not replay it, let the control run its click sequence.
            setAttribute(Qt::WA_NoMouseReplay);
            onFaceClicked();
            return;
        }
        close();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PopOverWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit dismissed();
}

QPainterPath PopOverWindow::shape() const
{
    const QRectF body = QRectF(rect()).adjusted(0.5, kArrowHeight + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    // The arrow points at the anchor's centre, which may be off the bubble's centre near screen edges.
    qreal arrowX = width() / 2.0;
    if (m_anchor) {
        arrowX = mapFromGlobal(m_anchor->mapToGlobal(m_anchor->rect().center())).x();
        // Keeps the arrow's base clear of the rounded corners: at width 200 the tip stays between
        // 16 and 184.
        arrowX = std::clamp(arrowX, kCornerRadius + kArrowHeight, width() - kCornerRadius - kArrowHeight);
    }
    QPainterPath arrow;
    // The base lies half a pixel inside the body, so united merges both into one outline with no
    // line between them.
    arrow.moveTo(arrowX - kArrowHeight, body.top() + 0.5);
    arrow.lineTo(arrowX, 0.5);
    arrow.lineTo(arrowX + kArrowHeight, body.top() + 0.5);
    arrow.closeSubpath();
    return path.united(arrow);
}

void PopOverWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Platform::Style::color(Platform::Style::SemanticColor::separator, palette()), 1));
    painter.setBrush(Platform::Style::color(Platform::Style::SemanticColor::windowBackground, palette()));
    painter.drawPath(shape());
}
