#include "Extensions/SectionScrollArea.h"

#include <QApplication>
#include <QGuiApplication>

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
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == nullptr || widget() == nullptr || !widget()->isAncestorOf(now) || !isVisible()) {
            return;
        }
        // A press moved it: the control is under the pointer, in sight already.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            return;
        }
        ensureWidgetVisible(now, 0, kFocusMargin);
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
