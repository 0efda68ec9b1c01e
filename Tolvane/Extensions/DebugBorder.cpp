/*
 * Lays a child widget over a view and strokes an outline just inside the view's edges.
 * isDebugBordered works out colour and width, retires earlier overlays and creates the new one,
 * which the view owns as its parent. From then on the overlay follows the view through an event
 * filter: it takes the new size on a resize and returns to the top when children or layout change.
 */
#include "DebugBorder.h"

#include "Platform/Style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

DebugBorderOverlay::DebugBorderOverlay(
    QWidget* view, qreal lineWidth, qreal cornerRadius, const QColor& color)
    : QWidget(view)
    , m_lineWidth(lineWidth)
    , m_cornerRadius(cornerRadius)
    , m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(view->rect());
    view->installEventFilter(this);
    raise();
    // A child created after its parent is already on screen stays hidden until it is shown
    // explicitly.
    show();
}

bool DebugBorderOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest) {
            // Stay above children added after the outline.
            raise();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DebugBorderOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroked inside the bounds: the line's outer edge lies on the view's edge.
    const qreal half = m_lineWidth / 2;
    const QRectF inner = QRectF(rect()).adjusted(half, half, -half, -half);
    // The pen is centred on this path: width 2 and radius 10 give half 1 and path radius 9, so the
    // outer edge curves at 10.
    const qreal radius = std::max<qreal>(0, m_cornerRadius - half);
    QPen pen(m_color, m_lineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (radius > 0) {
        painter.drawRoundedRect(inner, radius, radius);
    } else {
        painter.drawRect(inner);
    }
}

bool isDebug()
{
    return true;
}

QColor getBorderColor(const QColor& /*requested*/)
{
    return Platform::Style::withAlpha(
        Platform::Style::systemColor(Platform::Style::SystemColor::orange), 0.5);
}

QWidget* isDebugBordered(
    QWidget* view, qreal lineWidth, qreal cornerRadius, std::optional<QColor> borderColor)
{
    if (!view) {
        return view;
    }
    const QColor requested = borderColor.value_or(Platform::Style::withAlpha(
        Platform::Style::color(Platform::Style::SemanticColor::controlAccent), 0.5));
    const QColor color = isDebug() ? getBorderColor(requested) : Qt::transparent;
    const qreal width = isDebug() ? lineWidth : 0;
    for (auto* old : view->findChildren<DebugBorderOverlay*>(Qt::FindDirectChildrenOnly)) {
        // Deletion waits for the event loop, so the old overlay is also hidden; otherwise both
        // half-transparent outlines would overlap until then.
        old->deleteLater();
        old->hide();
    }
    new DebugBorderOverlay(view, width, cornerRadius, color);
    return view;
}
