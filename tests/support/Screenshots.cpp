#include "Screenshots.h"

#include <QDir>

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

} // namespace screenshots
