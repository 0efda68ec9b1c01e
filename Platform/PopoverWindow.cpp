#include "Platform/PopoverWindow.h"

#include "Platform/ScreenGeometry.h"
#include "Platform/WindowShape.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace Platform
{

PopoverWindow::PopoverWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_confirmActivation(new QTimer(this))
    , m_layout(new QVBoxLayout(this))
{
    // Qt waits 400 ms after the window system takes the keyboard from a window before it counts the
    // window unfocused (a focus-out is often followed at once by a focus-in); well past that, a
    // popover still active was not merely waiting for that verdict.
    m_confirmActivation->setSingleShot(true);
    m_confirmActivation->setInterval(1000);
    connect(m_confirmActivation, &QTimer::timeout, this, [this] {
        if (isVisible() && isActiveWindow()) {
            m_activeSinceShown = true;
        }
    });
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setFixedSize(m_contentSize);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &PopoverWindow::onApplicationStateChanged);
}

void PopoverWindow::setBehavior(Behavior behavior)
{
    m_behavior = behavior;
}

void PopoverWindow::setContentSize(const QSize& size)
{
    m_contentSize = size;
    if (isVisible()) {
        place();
    } else {
        setFixedSize(size);
    }
}

void PopoverWindow::place()
{
    const QRect anchor = m_iconGeometry.value_or(QRect(m_cursorAnchor, QSize(1, 1)));
    const QRect frame = placement(m_contentSize, m_iconGeometry, m_cursorAnchor, availableAreaFor(anchor));
    setFixedSize(frame.size());
    setGeometry(frame);
}

void PopoverWindow::setContentWidget(QWidget* widget)
{
    if (widget == m_content) {
        return;
    }
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = widget;
    if (widget) {
        m_layout->addWidget(widget);
        widget->show();
    }
}

QRect PopoverWindow::availableAreaFor(const QRect& anchor) const
{
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), m_contentSize);
}

void PopoverWindow::showAt(const std::optional<QRect>& iconGeometry)
{
    m_iconGeometry = iconGeometry;
    m_cursorAnchor = QCursor::pos();
    place();
    if (!isVisible()) {
        m_activeSinceShown = false;
    }
    show();
    raise();
    activateWindow();
    if (QGuiApplication::focusWindow() == windowHandle() && !isActiveWindow()) {
        // Hidden and shown again within Qt's grace time for focus changes: the window system gives the
        // popover the keyboard back before Qt counted it lost, so Qt announces no change, and its
        // widgets, which dropped the active window on hiding, would never get it back. Keys would
        // still reach the page, but its focused field would never hear that it has them (a shortcut
        // recorder would not record). The page is made active here instead.
        m_reactivating = true;
        QApplication::setActiveWindow(this);
        m_reactivating = false;
        m_confirmActivation->start();
    }
}

void PopoverWindow::performClose()
{
    hide();
}

QRect PopoverWindow::placement(const QSize& wanted, const std::optional<QRect>& iconGeometry,
    const QPoint& cursor, const QRect& available)
{
    // A size larger than the screen (full screen is stored as 3840 by 2160) fills the available area
    // instead: the popover's own controls must stay on screen.
    const QSize size = wanted.boundedTo(available.size());
    const QRect anchor = iconGeometry.value_or(QRect(cursor, QSize(1, 1)));
    const int anchorBottom = anchor.y() + anchor.height();
    const int x = anchor.x() + anchor.width() / 2 - size.width() / 2;
    int y = anchorBottom + anchorGap;
    // A tray at the bottom of the screen: open upwards instead of covering the icon.
    const int roomBelow = available.y() + available.height() - anchorBottom - anchorGap;
    const int roomAbove = anchor.y() - anchorGap - available.y();
    if (size.height() > roomBelow && roomAbove > roomBelow) {
        y = anchor.y() - anchorGap - size.height();
    }
    return ScreenGeometry::clampToScreen(QRect(QPoint(x, y), size), available);
}

void PopoverWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A square window would show its corners around the rounded content: clip it to that shape.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    WindowShape::fit(*this, outline, true);
}

void PopoverWindow::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (m_behavior == Behavior::Transient && state != Qt::ApplicationActive && isVisible()
        && m_activeSinceShown) {
        performClose();
    }
}

void PopoverWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_reactivating) {
        m_activeSinceShown = true;
    }
}

void PopoverWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    emit shown();
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    m_confirmActivation->stop();
    QWidget::hideEvent(event);
    emit closed();
}

} // namespace Platform
