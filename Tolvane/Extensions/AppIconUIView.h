#pragma once

#include "Platform/FocusRing.h"
#include "Extensions/IconSize.h"

#include <QAbstractButton>

#include <functional>

// The application's icon as a square with rounded corners that counts the clicks on it: every
// seventh click runs the owner's action and the count starts again. The count lives only as long as
// the view; it is never stored or shown. The view has no hover look, tooltip or text. An icon with an
// action is a button the keyboard reaches by Tab: Space or Return counts as a click; one without an
// action takes no keyboard.
//
// Usage: `new AppIconUIView(IconSize::large, [] { ... }, 0, parent)`; the widget takes exactly the
// icon's side as its fixed size, so a layout only needs to place it.
class AppIconUIView : public QAbstractButton
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    static constexpr int tapLimit = 7;

    explicit AppIconUIView(IconSize iconSize, Action action, int tapCounter = 0, QWidget* parent = nullptr);

    IconSize iconSize() const { return m_iconSize; }
    int tapCounter() const { return m_tapCounter; }

    // One tap, as a click on the icon does: counts it and runs the action on reaching the limit.
    void tap();

    // The icon artwork at the given side, unclipped.
    static QImage iconImage(int side, qreal devicePixelRatio = 1.0);

    // What the view is drawn on, when not the window's colour: the focus ring's outer edge must stand
    // out from it.
    void setBackdrop(std::function<QColor()> backdrop) { m_backdrop = std::move(backdrop); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    IconSize m_iconSize;
    int m_tapCounter;
    Action m_action;
    std::function<QColor()> m_backdrop;
    // Whether the ring shows, and what a key does while it does not.
    Platform::FocusRing* m_ring = new Platform::FocusRing(this);
};
