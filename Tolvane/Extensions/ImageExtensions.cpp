/*
 * Recolours images and supplies a desktop picture. The desktop lookup tries candidate paths in
 * order and returns the first that decodes; if none does, it falls back to a bundled image and
 * then to a plain field. Tinting is independent of the lookup.
 */
#include "ImageExtensions.h"

#include "Platform/DesktopPicture.h"
#include "Platform/Log.h"
#include "Platform/Symbols.h"

#include <QImageReader>
#include <QPainter>

#include <cstdio>

namespace
{
void writeDebugLine(const char* prefix, const char* message)
{
    if (!Platform::debugOutputEnabled()) {
        return;
    }
    std::fprintf(stderr, "%s%s.%s%s\n", prefix, "ImageExtensions.cpp", "desktopPicture(ofSize:)", message);
}
} // namespace

QImage tintedImage(const QImage& image, const QColor& color)
{
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    // A new QImage holds uninitialised pixels, which would show through the transparent parts of
    // the image.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Painting uses logical units: 200 pixels at ratio 2 make a rectangle 100 wide, which still
    // covers the whole result.
    const QRectF whole(QPointF(0, 0), image.deviceIndependentSize());
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1.0);
    painter.drawImage(whole, image);
    // SourceAtop keeps the alpha already drawn, so the colour lands only where the image has
    // pixels; a half-transparent colour mixes with the original.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(whole, color);
    painter.end();
    return result;
}

QImage bundledDesktopPicture(bool dark)
{
    Platform::Symbols::ensureResources();
    QImage picture(dark ? QStringLiteral(":/images/Tolvane16x9_dark.png")
                        : QStringLiteral(":/images/Tolvane16x9_light.png"));
    if (picture.isNull()) {
        // The caller always gets a picture: a plain 16:9 field in the appearance's tone.
        picture = QImage(1600, 900, QImage::Format_RGB32);
        picture.fill(dark ? QColor(0x1E, 0x1E, 0x24) : QColor(0xEC, 0xEC, 0xF0));
    }
    return picture;
}

QImage desktopPicture(const QSize& size)
{
    return desktopPicture(size, Platform::DesktopPicture::systemSources());
}

// The size is not applied: the picture comes back in its own dimensions.
QImage desktopPicture(const QSize& /*size*/, const Platform::DesktopPicture::Sources& sources)
{
    const QStringList candidates = Platform::DesktopPicture::candidates(sources);
    for (int index = 0; index < candidates.size(); ++index) {
        QImageReader reader(candidates.at(index));
        // Applies the orientation stored in the file's metadata, which the reader ignores by
        // default.
        reader.setAutoTransform(true);
        const QImage picture = reader.read();
        if (picture.isNull()) {
            continue;
        }
        if (index == 0) {
            writeDebugLine("Q$: 1a Success!", " Got desktop pic from workspace.");
        } else {
            writeDebugLine("Q$: 1b  Success!", " Got desktop pic from screens.");
        }
        return picture;
    }
    return bundledDesktopPicture(sources.dark);
}
