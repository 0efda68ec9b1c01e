#pragma once

#include <QColor>

#include <functional>
#include <QFont>
#include <QPalette>
#include <QString>

// One table for the text styles and colours the pages are drawn with, so every control sizes its
// text and picks its colours the same way and follows the desktop's light or dark palette.
class QPainter;
class QPalette;
class QRectF;
class QWidget;

namespace Platform::Style
{

enum class TextStyle {
    body,
    callout,
    subheadline,
    footnote,
    caption,
    caption2,
    headline,
    title3,
    title2,
    title
};

int pixelSize(TextStyle style);
// The application font at the style's pixel size; headline is semibold.
QFont font(TextStyle style);
QFont font(TextStyle style, const QFont& base);

// Colours that follow the palette: each is a palette role, some at a fixed opacity.
enum class SemanticColor {
    label,
    secondaryLabel,
    tertiaryLabel,
    quaternaryLabel,
    text,
    textBackground,
    windowBackground,
    underPageBackground,
    controlAccent,
    disabledControlText,
    separator,
};

QColor color(SemanticColor role, const QPalette& palette);
// Against the application palette.
QColor color(SemanticColor role);

// Fixed system colours, each with a light and a dark value.
enum class SystemColor {
    red,
    orange,
    yellow,
    green,
    mint,
    teal,
    cyan,
    blue,
    indigo,
    purple,
    pink,
    brown,
    gray
};

QColor systemColor(SystemColor which, bool dark);
// In the desktop's current appearance.
QColor systemColor(SystemColor which);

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

// Runs `apply` now and again whenever `widget`'s palette changes, as it does when the desktop switches
// between light and dark: for colours a widget takes from the palette once and keeps.
void followPalette(QWidget* widget, std::function<void()> apply);

// The colour of the ring that shows which control has the keyboard: the accent colour, as far from
// `backdrop` (what the ring is drawn over) as a mark must be.
QColor focusRingColor(const QPalette& palette, const QColor& backdrop);
// A control that draws itself shows that it has the keyboard with this ring inside `rect`, drawn over
// `backdrop` (the window's colour when not given).
void paintFocusRing(QPainter& painter, const QRectF& rect, const QPalette& palette, qreal radius = 4,
    const QColor& backdrop = QColor());
// Whether focus that arrived for `reason` should show a ring: it came by the keyboard or was handed
// over by the program, not by a click or the window's activation.
bool focusReasonShowsRing(Qt::FocusReason reason);

// Tab goes through the controls under `root` that take it in reading order: row by row from the top,
// left to right within a row, and one box at a time: the controls of a box (a column beside another,
// a group of rows) are all visited before those of the box beside or below it.
void tabInReadingOrder(QWidget* root);

// The signs the program's texts show that the toolkit's default font may lack (the side-bar groups'
// full-screen mark, the release notes' section marks) come with the program in a font of its own:
// made known to the toolkit once (safe to call again) ...
void addBundledFonts();
// ... and, for a page the browser engine draws, as an @font-face rule for `bundledFontFamily`.
inline constexpr const char* bundledFontFamily = "Tolvane Marks";
QString bundledFontFaceRule();

// A tooltip that shows `text` exactly as given: text that Qt would take for rich text is escaped.
QString plainToolTip(const QString& text);

} // namespace Platform::Style
