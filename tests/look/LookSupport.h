#pragma once

// What the look tests measure on a picture of a screen: the contrast of text and marks against what
// lies behind them, the way a person checking a screenshot samples it.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;
class QMenu;

namespace look
{

// The WCAG contrast ratio of two opaque colours (1 to 21).
double contrast(QRgb a, QRgb b);

// What lies behind the text or mark in `area`: the pixel of middle brightness inside its border.
QRgb background(const QImage& image, const QRect& area);

// The strongest contrast any pixel of `area` has against `background`: the ink of text or a mark.
double inkContrast(const QImage& image, const QRect& area, QRgb background);

// One measured thing that fell short: what it is, where, and the ratio found.
struct Shortfall {
    QString what;
    double ratio;
    double needed;
};

// Walks the visible, enabled controls of `root` (whose picture is `image`, drawn at the root's
// origin): text must reach 4.5:1 and marks (check boxes ticked or not, radio rings, icon-only buttons,
// scroll bar handles, the frame of a chosen tile) 3:1.
QList<Shortfall> measure(QWidget* root, const QImage& image);
// The same for an open menu: each item's text, and the check box of each item that has one.
QList<Shortfall> measure(QMenu* menu, const QImage& image);

// The share of pixels (0 to 1) that differ by more than a trace between two pictures of one size.
double differingShare(const QImage& a, const QImage& b);

QString describe(const QList<Shortfall>& shortfalls);

} // namespace look
