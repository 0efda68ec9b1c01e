#pragma once

// What the screenshot tests share: where their pictures are written (under the build tree, for a
// person to look at) and how two pixels are compared.

#include <QImage>
#include <QRect>
#include <QString>

namespace screenshots
{

// The file `name` in the screenshot folder of the build tree.
QString path(const QString& name);

// Writes `image` there as `name`, making the folder when needed; whether it was written.
bool save(const QImage& image, const QString& name);

// The largest difference of one colour channel between `a` and `b` (alpha not counted).
int channelDistance(QRgb a, QRgb b);

// Whether `a` and `b` differ by at most `tolerance` in every colour channel.
inline bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return channelDistance(a, b) <= tolerance;
}

// The colour most pixels of `area` (clipped to the picture) have: the background of a control or a
// line of text.
QRgb dominant(const QImage& image, const QRect& area);

} // namespace screenshots
