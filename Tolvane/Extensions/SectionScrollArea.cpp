#include "Extensions/SectionScrollArea.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>

SectionScrollArea::SectionScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    // The keyboard may come from outside the area (a back button above it, a Done bar below it), where
    // the area's own Tab handling never sees it: so every move of the keyboard is looked at.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* before, QWidget* now) {
        if (now == nullptr || widget() == nullptr || !widget()->isAncestorOf(now) || !isVisible()) {
            return;
        }
        // A press moved it: the control is under the pointer, in sight already. Nothing had it, or a
        // widget of another window (another of the program's windows, a pop-up list): the window came
        // back, and the view stays where the user left it.
        if (QGuiApplication::mouseButtons() != Qt::NoButton || before == nullptr
            || before->window() != now->window()) {
            return;
        }
        // All of the control where the area is tall enough (a text field too, not only the line with
        // its caret); otherwise its top.
        const QRect place(now->mapTo(widget(), QPoint(0, 0)), now->size());
        const int half = std::min(place.height(), viewport()->height() - 2 * kFocusMargin) / 2;
        ensureVisible(
            place.center().x(), place.top() + std::max(half, 0), 0, std::max(half, 0) + kFocusMargin);
    });
}

void SectionScrollArea::setContent(QWidget* content)
{
    content->setAutoFillBackground(false);
    // Where the area is shorter than the content, the content scrolls at its full height: it is never
    // squeezed below it, which would cut or crowd its rows.
    content->setSizePolicy(content->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    setWidget(content);
}
