#pragma once

#include "Platform/Contrast.h"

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
// a group of rows) are all visited before those of the box beside or below it. Controls that Tab passes
// by for now but may stop at later (a click-only member of a choice group) get their place too.
void tabInReadingOrder(QWidget* root);

// The signs the program's texts show that the toolkit's default font may lack (the side-bar groups'
// full-screen mark, the release notes' section marks) come with the program in a font of its own:
// made known to the toolkit once (safe to call again) by the first screen that draws one, not at
// start: adding a font loads the desktop's whole font list, which the idle program has no use for ...
void addBundledFonts();
// ... and, for a page the browser engine draws, as an @font-face rule for `bundledFontFamily`.
inline constexpr const char* bundledFontFamily = "Tolvane Marks";
QString bundledFontFaceRule();

// A tooltip that shows `text` exactly as given: text that Qt would take for rich text is escaped.
QString plainToolTip(const QString& text);

} // namespace Platform::Style
