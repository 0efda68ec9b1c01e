#include "Platform/Contrast.h"

#include <algorithm>
#include <cmath>

namespace Platform::Style
{

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

QColor composited(const QColor& color, const QColor& background)
{
    const qreal a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + background.redF() * (1 - a),
        color.greenF() * a + background.greenF() * (1 - a), color.blueF() * a + background.blueF() * (1 - a));
}

namespace
{

qreal relativeLuminance(const QColor& color)
{
    auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

qreal contrastRatio(const QColor& a, const QColor& b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& color, const QColor& background, qreal ratio)
{
    const QColor opaqueBackground = composited(background, Qt::white);
    QColor result = composited(color, opaqueBackground);
    // A hair more than asked: drawn in 8-bit channels, either colour may round a step the wrong way.
    ratio += 0.05;
    if (contrastRatio(result, opaqueBackground) >= ratio) {
        return result;
    }
    // Towards whichever end (black or white) stands further from the background.
    const bool darken
        = contrastRatio(Qt::black, opaqueBackground) >= contrastRatio(Qt::white, opaqueBackground);
    const QColor hsl = result.toHsl();
    const qreal hue = hsl.hslHueF();
    const qreal saturation = hsl.hslSaturationF();
    qreal lightness = hsl.lightnessF();
    // (Black may still be lightened and white darkened: only the end it moves towards stops it.)
    while (contrastRatio(result, opaqueBackground) < ratio && (darken ? lightness > 0 : lightness < 1)) {
        lightness = std::clamp(lightness + (darken ? -0.01 : 0.01), 0.0, 1.0);
        result = QColor::fromHslF(hue, saturation, lightness).toRgb();
    }
    return result;
}

void applyReadableRoles(QPalette& palette)
{
    // The desktop's accent blue, in the shade that carries white text (the lighter accent shades
    // leave it at about 3.7:1), the same in both schemes.
    const QColor selection(0x1c, 0x71, 0xd8);
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        palette.setColor(group, QPalette::Highlight, selection);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    // Half the text colour, as placeholders are drawn, then as far from the field and from the window
    // as text must be.
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        const QColor base = composited(palette.color(group, QPalette::Base), Qt::white);
        const QColor window = composited(palette.color(group, QPalette::Window), Qt::white);
        QColor placeholder = composited(withAlpha(palette.color(group, QPalette::Text), 0.5), base);
        placeholder = readableOn(readableOn(placeholder, base, textContrast), window, textContrast);
        palette.setColor(group, QPalette::PlaceholderText, placeholder);
    }
}

} // namespace Platform::Style
