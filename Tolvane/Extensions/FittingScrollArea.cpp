#include "Extensions/FittingScrollArea.h"

#include <QLayout>
#include <QScreen>

#include <algorithm>

namespace
{

// What a desktop's title bar and borders take above and below a window, until the window manager
// says how much they really take.
constexpr int kWindowFrameAllowance = 48;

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
}

void FittingScrollArea::fitInto(int height)
{
    if (widget() == nullptr || m_view->layout() == nullptr) {
        return;
    }
    // The view's height with all of the content shown (the area's height is always fixed, so it
    // counts in the view's layout as that height); the area gives up what is too much.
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
