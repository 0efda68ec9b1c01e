/*
 * Chooses between clipping a window to its shape and leaving transparency to the compositor. The
 * choice is made afresh on each call to fit(), by asking the X server who owns a selection. When
 * clipping is needed, the path is painted into an image whose opaque pixels become the window
 * mask.
 */
#include "Platform/WindowShape.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace Platform::WindowShape
{

namespace
{

// The freedesktop rule: a compositing manager owns the selection _NET_WM_CM_S<screen>.
bool x11CompositorRuns()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        // With no X11 connection to ask, assume a compositor, so fit() does not clip unless told
        // to.
        return true;
    }
    int screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    // Only a dot after the last colon starts a screen number: ":0.1" gives screen 1, while
    // "my.host:0" stays at 0.
    if (dot > display.lastIndexOf(':')) {
        screen = std::atoi(display.constData() + dot + 1);
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    if (atom == nullptr) {
        return false;
    }
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    // xcb replies belong to the caller; free() accepts the null owner of a failed request.
    std::free(owner);
    std::free(atom);
    return owned;
}

} // namespace

bool compositorDrawsTransparency()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return true;
    }
    return x11CompositorRuns();
}

QRegion regionOf(const QPainterPath& shape, const QSize& size)
{
    if (size.isEmpty()) {
        return {};
    }
    // Drawn without smoothing, fill and a one-pixel outline: exactly the pixels a painter touches
    // when it fills and strokes the shape.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, which would otherwise leak into the mask.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(shape);
    painter.end();
    return QRegion(QBitmap::fromImage(image.createAlphaMask()));
}

void fit(QWidget& window, const QPainterPath& shape, bool always)
{
    if (always || !compositorDrawsTransparency()) {
        // The mask is computed for the current size, so a resized window needs another call.
        window.setMask(regionOf(shape, window.size()));
    } else if (!window.mask().isEmpty()) {
        window.clearMask();
    }
}

} // namespace Platform::WindowShape
