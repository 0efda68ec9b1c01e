#include "Extensions/FittingScrollArea.h"

#include "Platform/Style.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace
{

// What a desktop's title bar and borders take above and below a window, until the window manager
// says how much they really take.
constexpr int kWindowFrameAllowance = 48;

// Drawn over the scrolling content, which covers the whole area: the ring around the area while it
// has the keyboard.
class RingOverlay : public QWidget
{
public:
    RingOverlay(std::function<bool()> shown, QWidget* parent)
        : QWidget(parent)
        , m_shown(std::move(shown))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_shown()) {
            return;
        }
        QPainter painter(this);
        Platform::Style::paintFocusRing(painter, QRectF(rect()), palette(), 6);
    }

private:
    std::function<bool()> m_shown;
};

bool takesTab(const QWidget* content)
{
    if (content == nullptr) {
        return false;
    }
    const auto children = content->findChildren<QWidget*>();
    return std::any_of(children.cbegin(), children.cend(), [content](const QWidget* child) {
        return (child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(content) && child->isEnabled();
    });
}

} // namespace

FittingScrollArea::FittingScrollArea(QWidget* content, QWidget* view, int minimumHeight)
    : QScrollArea(view)
    , m_view(view)
    , m_minimumHeight(minimumHeight)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    setFixedHeight(content->sizeHint().height());
    m_ring = new RingOverlay([this] { return m_showsRing && hasFocus(); }, this);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateKeyboardStop(); });
    updateKeyboardStop();
}

bool FittingScrollArea::eventFilter(QObject* watched, QEvent* event)
{
    // What the content holds changed (a note that came in late): the area fits it again, showing all of
    // it when the room allows. The area watches its content's events already.
    if (watched == widget() && event->type() == QEvent::LayoutRequest && m_room) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_room) {
                    fitInto(*m_room);
                }
            },
            Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
}

void FittingScrollArea::updateKeyboardStop()
{
    const bool stop = verticalScrollBar()->maximum() > 0 && !takesTab(widget());
    setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
}

void FittingScrollArea::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(event->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void FittingScrollArea::focusInEvent(QFocusEvent* event)
{
    m_showsRing = Platform::Style::focusReasonShowsRing(event->reason());
    m_ring->update();
    QScrollArea::focusInEvent(event);
}

void FittingScrollArea::focusOutEvent(QFocusEvent* event)
{
    m_ring->update();
    QScrollArea::focusOutEvent(event);
}

void FittingScrollArea::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    m_ring->setGeometry(rect());
    m_ring->raise();
}

void FittingScrollArea::fitInto(int height)
{
    if (widget() == nullptr || m_view->layout() == nullptr) {
        return;
    }
    // The view's height with all of the content shown (the area's height is always fixed, so it
    // counts in the view's layout as that height); the area gives up what is too much.
    m_room = height;
    const int whole = widget()->sizeHint().height();
    const int viewWithAll = m_view->layout()->sizeHint().height() - minimumHeight() + whole;
    const int excess = std::max(0, viewWithAll - height);
    setFixedHeight(std::max(std::min(whole, m_minimumHeight), whole - excess));
    m_view->adjustSize();
}

int FittingScrollArea::roomOnScreen(const QWidget* widget)
{
    const QScreen* shownOn = widget->screen();
    if (shownOn == nullptr) {
        return QWIDGETSIZE_MAX;
    }
    const QWidget* host = widget->window();
    const int frame = host->frameGeometry().height() - host->geometry().height();
    return shownOn->availableGeometry().height() - (frame > 0 ? frame : kWindowFrameAllowance);
}
