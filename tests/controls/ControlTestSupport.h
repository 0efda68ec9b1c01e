#pragma once

// Small helpers shared by the control tests: pointer enter/leave and reading back painted pixels.
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>

inline void pointerEnters(QWidget& widget)
{
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent enter(inside, widget.mapToGlobal(inside), widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &enter);
}

inline void pointerLeaves(QWidget& widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&widget, &leave);
}

inline QImage painted(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// True when two colours differ clearly (more than rounding noise).
inline bool differs(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) > tolerance || std::abs(qGreen(a) - qGreen(b)) > tolerance
        || std::abs(qBlue(a) - qBlue(b)) > tolerance || std::abs(qAlpha(a) - qAlpha(b)) > tolerance;
}
