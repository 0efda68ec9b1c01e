#pragma once

#include <QColor>
#include <QPalette>

// How far colours stand apart for the eye, and colours chosen so that text and marks read on what is
// behind them. Apart from the style's table of colours, so that the desktop's palettes can use it.
namespace Platform::Style
{

QColor withAlpha(QColor color, qreal alpha);

// `color` as it looks drawn over the opaque `background`: an opaque colour.
QColor composited(const QColor& color, const QColor& background);
// How far apart two opaque colours are for the eye, from 1 (the same) to 21 (black on white), by the
// relative luminance the web's accessibility guidelines use.
qreal contrastRatio(const QColor& a, const QColor& b);
// How far text and marks stand from what is behind them. Text must reach 4.5:1 and marks 3:1; small
// text drawn with smoothed edges never shows its full colour in any one pixel, so text colours aim
// above the floor, as far as a person sampling a screenshot would find them.
inline constexpr qreal textContrast = 5.0;
inline constexpr qreal markContrast = 3.4;

// `color` over `background`, made darker on a light background or lighter on a dark one, keeping its
// hue, until it stands at least `ratio` apart from the background (or as far as it can go).
QColor readableOn(const QColor& color, const QColor& background, qreal ratio);

// The desktop's colours for the roles a palette leaves to the style, chosen so that they read: the
// selection behind a chosen row (white text on it at 4.5:1), and the placeholder of an empty field
// (4.5:1 on the field and on the window around it), each set into `palette`.
void applyReadableRoles(QPalette& palette);

} // namespace Platform::Style
