/*
 * Turns a picture's name into its place in the build tree's screenshot folder and saves it there,
 * and reduces pixels to plain numbers or colours that a test can compare.
 */
#include "Screenshots.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace screenshots
{

QString path(const QString& name)
{
    return QStringLiteral(TOLVANE_SCREENSHOT_DIR "/") + name;
}

bool save(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(TOLVANE_SCREENSHOT_DIR));
    return image.save(path(name));
}

int channelDistance(QRgb a, QRgb b)
{
    return std::max(
        { std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

QRgb dominant(const QImage& image, const QRect& area)
{
    // Alpha is forced to opaque, so pixels differing only there count together. An area outside
    // the picture leaves the table empty and returns 0.
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xff000000u];
        }
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

} // namespace screenshots
