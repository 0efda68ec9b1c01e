#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// The program's own line icons, looked up by the same dotted names the pages use ("gearshape",
// "x.circle", "checkmark.rectangle" ...). Each is drawn from an SVG under resources/icons/ in one colour.
namespace Platform::Symbols
{

// Side of a symbol shown at its natural size, in pixels: the size it has beside body text.
constexpr int kNaturalSize = 16;

bool exists(const QString& name);
QStringList names();

// The symbol in `color` at any size; a null icon for an unknown name.
QIcon icon(const QString& name, const QColor& color);

// The symbol rendered into `size` pixels (stretched to it, aspect not kept) in `color`;
// a null pixmap for an unknown name.
QPixmap pixmap(const QString& name, const QSize& size, const QColor& color, qreal devicePixelRatio = 1.0);

// Draws the symbol stretched over `target`; nothing for an unknown name.
void paint(QPainter& painter, const QRectF& target, const QString& name, const QColor& color);

// Makes the bundled resources reachable; called by every lookup, safe to call again.
void ensureResources();

} // namespace Platform::Symbols
