/*
 * Converts rectangles between bottom-left and desktop coordinates and keeps windows on a screen,
 * by arithmetic alone and without state. Both placing by an offset and fitting a frame end in
 * clampToScreen(), so its preference for the top-left corner holds for them too.
 */
#include "Platform/ScreenGeometry.h"

#include <algorithm>
#include <cmath>

namespace Platform
{

QRect ScreenGeometry::fromBottomLeft(const QRectF& rect, const QRect& primary)
{
    // The primary screen's bottom edge is y = 0 going up; QRect::bottom() is the last pixel row.
    const double primaryBottom = primary.top() + primary.height();
    const int x = static_cast<int>(std::lround(primary.left() + rect.x()));
    // On a primary screen at 0,0 that is 1080 high, a rectangle at y = 100 with height 200 gets
    // its top at 1080 - 100 - 200 = 780.
    const int y = static_cast<int>(std::lround(primaryBottom - rect.y() - rect.height()));
    return QRect(
        x, y, static_cast<int>(std::lround(rect.width())), static_cast<int>(std::lround(rect.height())));
}

QRectF ScreenGeometry::toBottomLeft(const QRect& rect, const QRect& primary)
{
    const double primaryBottom = primary.top() + primary.height();
    return QRectF(
        rect.x() - primary.left(), primaryBottom - rect.y() - rect.height(), rect.width(), rect.height());
}

QRect ScreenGeometry::placeByCentreOffset(const QSize& size, const QRect& screen, int left, int down)
{
    const int centreX = screen.x() + screen.width() / 2;
    const int centreY = screen.y() + screen.height() / 2;
    const int bottomEdge = centreY + down; // y grows downwards here
    // On a 1920x1080 screen at 0,0, a 400x300 window with left 200 and down 100 lands at x = 960 -
    // 200 = 760, y = 640 - 300 = 340.
    const QRect placed(centreX - left, bottomEdge - size.height(), size.width(), size.height());
    return clampToScreen(placed, screen);
}

QRect ScreenGeometry::clampToScreen(const QRect& rect, const QRect& area)
{
    QRect result = rect;
    // Right and bottom first, then left and top, so an oversized window ends at the top-left.
    const int areaRight = area.x() + area.width();
    const int areaBottom = area.y() + area.height();
    if (result.x() + result.width() > areaRight) {
        result.moveLeft(areaRight - result.width());
    }
    if (result.y() + result.height() > areaBottom) {
        result.moveTop(areaBottom - result.height());
    }
    result.moveLeft(std::max(result.x(), area.x()));
    result.moveTop(std::max(result.y(), area.y()));
    return result;
}

QRect ScreenGeometry::fitFrame(const QRect& client, const QMargins& decoration, const QRect& area)
{
    // What remains of the area for the client once the frame has its margins; a client inside it
    // has its whole frame inside the area.
    const QRect room = area.marginsRemoved(decoration);
    // The 1x1 floor keeps the size limit positive when the margins use up the whole area.
    const QRect sized(client.topLeft(), client.size().boundedTo(room.size().expandedTo(QSize(1, 1))));
    return clampToScreen(sized, room);
}

} // namespace Platform
