#include "PopOverBubble.h"

#include "Platform/EventMonitor.h"
#include "Platform/Style.h"
#include "Platform/WindowShape.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

namespace
{
constexpr qreal kCornerRadius = 8;
constexpr int kBorder = 1;
} // namespace

PopOverBubble::PopOverBubble(QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_anchor(anchor)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kArrowHeight + kBorder, kBorder, kBorder);
    layout->setSpacing(0);
}

void PopOverBubble::setContent(QWidget* content)
{
    if (m_content == content) {
        return;
    }
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        content->show();
    }
    adjustSize();
}

void PopOverBubble::present()
{
    if (!m_anchor) {
        return;
    }
    adjustSize();
    const QPoint attach = m_anchor->mapToGlobal(m_anchor->rect().center());
    QScreen* screen = m_anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(16384, 16384));
    move(placement(size(), attach, available));
    Platform::WindowShape::fit(*this, shape());
    show();
    raise();
}

QPoint PopOverBubble::placement(const QSize& size, const QPoint& attach, const QRect& available)
{
    QPoint topLeft(attach.x() - size.width() / 2, attach.y());
    const int right = available.x() + available.width();
    const int bottom = available.y() + available.height();
    topLeft.setX(std::clamp(topLeft.x(), available.left(), std::max(available.left(), right - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), available.top(), std::max(available.top(), bottom - size.height())));
    return topLeft;
}

void PopOverBubble::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible()) {
        Platform::WindowShape::fit(*this, shape());
    }
}

void PopOverBubble::mousePressEvent(QMouseEvent* event)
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

PopOverBubble::~PopOverBubble()
{
    Platform::EventMonitor::remove(m_escMonitor);
}

void PopOverBubble::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A drop-down list open over this one closes on Esc as the key is offered as a possible shortcut,
    // before it is typed. The typed key then arrives at whichever window the desktop hands keys to:
    // the list's own (now closed), or, under X, this one, which holds the keyboard for every pop-up
    // opened over it. Either way the toolkit gives it to the pop-up left on top: this one. One Esc
    // closes one thing, so the Esc whose offer closed a pop-up above this one is used up when it comes.
    Platform::EventMonitor::remove(m_escMonitor);
    m_escMonitor
        = Platform::EventMonitor::add(Platform::EventMonitor::KeyOffered | Platform::EventMonitor::KeyDown,
            [this](const Platform::EventMonitor::Event& monitored) {
                const auto* key = static_cast<QKeyEvent*>(monitored.event);
                const bool esc = key->matches(QKeySequence::Cancel);
                if (monitored.kind == Platform::EventMonitor::KeyOffered) {
                    QWidget* top = QApplication::activePopupWidget();
                    m_escOfferedAbove = esc && top != nullptr && top != this
                        ? std::optional<EscOffer> { EscOffer { key->timestamp(), top } }
                        : std::nullopt;
                    return false;
                }
                const std::optional<EscOffer> offer = std::exchange(m_escOfferedAbove, std::nullopt);
                const bool closedAboveOnItsOffer = offer && offer->timestamp == key->timestamp()
                    && (offer->popup.isNull() || !offer->popup->isVisible());
                // A key still sent to a pop-up window that has already closed was that pop-up's.
                const QWindow* window = monitored.window;
                const bool arrivedAtAClosedPopUp = window != nullptr && window != windowHandle()
                    && window->type() == Qt::Popup && !window->isVisible();
                return esc && (closedAboveOnItsOffer || arrivedAtAClosedPopUp);
            });
}

void PopOverBubble::hideEvent(QHideEvent* event)
{
    Platform::EventMonitor::remove(m_escMonitor);
    m_escMonitor = 0;
    m_escOfferedAbove.reset();
    QWidget::hideEvent(event);
    emit dismissed();
}

QPainterPath PopOverBubble::shape() const
{
    const QRectF body = QRectF(rect()).adjusted(0.5, kArrowHeight + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    // The arrow points at the anchor's centre, which may be off the bubble's centre near screen edges.
    qreal arrowX = width() / 2.0;
    if (m_anchor) {
        arrowX = mapFromGlobal(m_anchor->mapToGlobal(m_anchor->rect().center())).x();
        arrowX = std::clamp(arrowX, kCornerRadius + kArrowHeight, width() - kCornerRadius - kArrowHeight);
    }
    QPainterPath arrow;
    arrow.moveTo(arrowX - kArrowHeight, body.top() + 0.5);
    arrow.lineTo(arrowX, 0.5);
    arrow.lineTo(arrowX + kArrowHeight, body.top() + 0.5);
    arrow.closeSubpath();
    return path.united(arrow);
}

void PopOverBubble::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Platform::Style::color(Platform::Style::SemanticColor::separator, palette()), 1));
    painter.setBrush(Platform::Style::color(Platform::Style::SemanticColor::windowBackground, palette()));
    painter.drawPath(shape());
}

PopOverState::PopOverState(
    QWidget* face, bool open, std::function<void()> onFaceClicked, std::function<void(bool)> announce)
    : m_face(face)
    , m_open(open)
    , m_announce(std::move(announce))
    , m_window(new PopOverBubble(face))
{
    m_window->isOnFace
        = [face](const QPoint& global) { return face->rect().contains(face->mapFromGlobal(global)); };
    m_window->onFaceClicked = std::move(onFaceClicked);
    QObject::connect(m_window, &PopOverBubble::dismissed, face, [this] { write(false); });
}

PopOverState::~PopOverState()
{
    if (m_window) {
        // Going away is not the pop-over closing by the user's hand: report nothing.
        m_window->disconnect(m_face);
    }
}

void PopOverState::set(bool open)
{
    m_open = open;
    apply();
}

void PopOverState::write(bool open)
{
    if (m_open == open) {
        return;
    }
    m_open = open;
    apply();
    if (m_announce) {
        m_announce(open);
    }
}

QWidget* PopOverState::content() const
{
    return m_window ? m_window->content() : nullptr;
}

void PopOverState::setContent(QWidget* content)
{
    if (m_window) {
        m_window->setContent(content);
    }
}

void PopOverState::faceShown()
{
    apply();
}

void PopOverState::faceHidden()
{
    if (m_window && m_window->isVisible()) {
        // The face left the screen with its page; its pop-over goes too, and the caller hears of it.
        m_window->hide();
    }
}

void PopOverState::apply()
{
    if (!m_window) {
        return;
    }
    if (m_open && m_face->isVisible()) {
        if (!m_window->isVisible()) {
            m_window->present();
        }
    } else if (m_window->isVisible()) {
        m_window->hide();
    }
}
