#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace Platform
{

// Window placement in one place. Positions the program computes "from the bottom-left" (origin
// at the bottom-left corner of the primary screen, y growing upwards) are converted here into
// the desktop's own coordinates (origin at the top-left, y growing downwards).
class ScreenGeometry
{
public:
    // A rectangle given by its bottom-left corner in bottom-left coordinates, as a desktop
    // rectangle. `primary` is the primary screen's geometry in desktop coordinates.
    static QRect fromBottomLeft(const QRectF& rect, const QRect& primary);

    // A desktop rectangle in bottom-left coordinates (the inverse of fromBottomLeft).
    static QRectF toBottomLeft(const QRect& rect, const QRect& primary);

    // A window of `size` whose bottom-left corner sits `left` to the left of and `down` below the
    // centre of `screen` (both in desktop coordinates), then kept fully on `screen`.
    static QRect placeByCentreOffset(const QSize& size, const QRect& screen, int left, int down);

    // `rect` moved (never resized) so that it lies fully on `area`; a rectangle larger than the
    // area keeps its top-left corner on the area's top-left so the title and top edge stay
    // reachable.
    static QRect clampToScreen(const QRect& rect, const QRect& area);

    // The window rectangle (`client`, inside a frame of `decoration` that a window manager draws
    // around it) moved, and made smaller when it must, so that its whole frame, title bar included,
    // lies on `area`.
    static QRect fitFrame(const QRect& client, const QMargins& decoration, const QRect& area);
};

} // namespace Platform
