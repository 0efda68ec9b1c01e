#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

#include "Platform/DesktopPicture.h"

// A copy of `image` painted in `color`: every pixel keeps its coverage and takes the colour, blended
// by the colour's own opacity; transparent pixels stay transparent. The receiver is not changed.
QImage tintedImage(const QImage& image, const QColor& color);

// The picture on the user's desktop (main screen first, then the others), or the bundled light or dark
// picture for the current appearance when none can be read. Always an image, at the size it was
// loaded; `size` does not change the result, the caller scales it.
QImage desktopPicture(const QSize& size);
// The same over the given settings sources; their `dark` flag picks the fallback picture.
QImage desktopPicture(const QSize& size, const Platform::DesktopPicture::Sources& sources);

// The bundled fallback picture for a dark or light appearance.
QImage bundledDesktopPicture(bool dark);
