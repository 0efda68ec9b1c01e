#pragma once

#include <QPainterPath>
#include <QRegion>

class QWidget;

// Windows whose outline is not a rectangle (rounded corners, an arrow). Their see-through parts show
// the desktop only where a compositing manager draws window transparency; on a plain X11 desktop
// they come out black, so there the window is clipped to its shape instead.
namespace Platform::WindowShape
{

// Whether a compositing manager draws the see-through parts of windows. Outside X11 (Wayland
// always composites) true.
bool compositorDrawsTransparency();

// The pixels `shape` covers, its outline (up to half a pixel outside the path) included.
QRegion regionOf(const QPainterPath& shape, const QSize& size);

// Clips `window` to `shape` when no compositor draws its transparency (or when `always`, for a
// window that is opaque anyway); removes any clip otherwise.
void fit(QWidget& window, const QPainterPath& shape, bool always = false);

} // namespace Platform::WindowShape
