#include "Extensions/SidewaysScrollRow.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

SidewaysScrollRow::SidewaysScrollRow(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar's own colours show through, as they did under the row before it could scroll.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    setWidget(content);
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitHeight(); });
    // The keyboard moving to a button scrolled out of sight brings it into view, by Tab from outside
    // the row as well as from a button beside it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now != nullptr && widget() != nullptr && widget()->isAncestorOf(now)) {
            ensureWidgetVisible(now, 0, 0);
        }
    });
    fitHeight();
}

bool SidewaysScrollRow::scrolls() const
{
    return horizontalScrollBar()->maximum() > 0;
}

void SidewaysScrollRow::fitHeight()
{
    if (widget() == nullptr) {
        return;
    }
    const int row = std::max(widget()->minimumHeight(), widget()->minimumSizeHint().height());
    setFixedHeight(row + (scrolls() ? horizontalScrollBar()->sizeHint().height() : 0));
}

void SidewaysScrollRow::wheelEvent(QWheelEvent* event)
{
    // The row has no height to scroll: a wheel turned up or down moves it sideways.
    if (scrolls()) {
        QCoreApplication::sendEvent(horizontalScrollBar(), event);
        return;
    }
    event->ignore();
}
