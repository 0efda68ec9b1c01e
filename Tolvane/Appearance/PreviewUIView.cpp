#include "Appearance/PreviewUIView.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using Platform::Style::SemanticColor;

PreviewUIView::PreviewUIView(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight, QWidget* parent)
    : QWidget(parent)
    , m_width(selectedWidth)
    , m_height(selectedHeight)
{
    setFixedSize(miniatureSize());
}

void PreviewUIView::setSelection(AppearanceWidth selectedWidth, AppearanceHeight selectedHeight)
{
    m_width = selectedWidth;
    m_height = selectedHeight;
    setFixedSize(miniatureSize());
    update();
}

qreal PreviewUIView::getIconSize() const
{
    if (m_height == AppearanceHeight::short_ || m_width == AppearanceWidth::slim) {
        return iconSizeSmall;
    }
    return iconSize;
}

qreal PreviewUIView::getTextFieldHeight() const
{
    return m_height == AppearanceHeight::short_ ? 8 : 12;
}

QSize PreviewUIView::miniatureSize() const
{
    return QSize(static_cast<int>(std::lround(previewSize(m_width))),
        static_cast<int>(std::lround(previewSize(m_height))));
}

QRectF PreviewUIView::textFieldRect() const
{
    // Padded by 4 below and on both sides.
    const qreal fieldHeight = getTextFieldHeight();
    return QRectF(2 * iconPadding, height() - 2 * iconPadding - fieldHeight,
        std::max(0.0, width() - 4 * iconPadding), fieldHeight);
}

QRectF PreviewUIView::sendMarkRect() const
{
    const QRectF field = textFieldRect();
    const qreal icon = getIconSize();
    return QRectF(field.right() - iconPadding - icon, field.center().y() - icon / 2, icon, icon);
}

namespace
{

// A text drawn at `pixelSize`, shrunk (down to `minimumScale` of it) until it fits `width`.
void drawFittedText(
    QPainter& painter, const QRectF& box, const QString& text, qreal pixelSize, qreal minimumScale)
{
    QFont font = painter.font();
    qreal size = pixelSize;
    const qreal smallest = pixelSize * minimumScale;
    for (;;) {
        font.setPixelSize(std::max(1, static_cast<int>(std::round(size))));
        if (QFontMetricsF(font).horizontalAdvance(text) <= box.width() || size <= smallest) {
            break;
        }
        size = std::max(smallest, size * 0.9);
    }
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

void PreviewUIView::paintEvent(QPaintEvent*)
{
    const QColor backgroundColor = palette().color(QPalette::Base);
    // The tertiary label colour, in the shade that lets a symbol of a few pixels stand out as a mark.
    const QColor iconColor
        = Platform::Style::readableOn(Platform::Style::color(SemanticColor::tertiaryLabel, palette()),
            backgroundColor, Platform::Style::markContrast);
    const QColor textColor = Platform::Style::color(SemanticColor::secondaryLabel, palette());
    const QColor textFieldColor = Platform::Style::color(SemanticColor::quaternaryLabel, palette());
    const QColor dividerColor = Platform::Style::color(SemanticColor::label, palette());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), 2, 2);
    painter.setClipPath(outline);
    painter.fillRect(rect(), backgroundColor);

    const qreal w = width();
    const qreal icon = getIconSize();
    const qreal dpr = devicePixelRatioF();
    const auto drawIcon = [&](const QString& name, const QRectF& box, const QColor& color) {
        const QSize pixels(std::max(1, static_cast<int>(std::ceil(box.width()))),
            std::max(1, static_cast<int>(std::ceil(box.height()))));
        // Drawn at the size it shows (a drawing made larger and scaled down loses its thin strokes),
        // on whole pixels so that a drawing made for that pixel grid stays sharp.
        const QRectF onGrid(std::round(box.x()), std::round(box.y()), pixels.width(), pixels.height());
        painter.drawPixmap(onGrid, Platform::Symbols::pixmap(name, pixels, color, dpr),
            QRectF(0, 0, pixels.width() * dpr, pixels.height() * dpr));
    };

    // Top bar: as tall as the taller of the icons and the title.
    const qreal barHeight = std::max(icon, 8.0);
    drawIcon(QStringLiteral("line.3.horizontal"), QRectF(iconPadding, (barHeight - icon) / 2, icon, icon),
        iconColor);
    drawIcon(QStringLiteral("plus"), QRectF(w - iconPadding - icon, (barHeight - icon) / 2, icon, icon),
        iconColor);
    painter.setPen(textColor);
    drawFittedText(painter,
        QRectF(iconPadding + icon, 0, std::max(1.0, w - 2 * (iconPadding + icon)), barHeight),
        QStringLiteral("New Chat"), 6, 0.25);
    painter.fillRect(QRectF(0, barHeight, w, 1), dividerColor);
    const qreal top = barHeight + 1 + 2;

    const QRectF field = textFieldRect();
    const qreal bottomDivider = field.top() - 2 - 1;
    painter.fillRect(QRectF(0, bottomDivider, w, 1), dividerColor);
    QPainterPath fieldPath;
    fieldPath.addRoundedRect(field, 2, 2);
    painter.fillPath(fieldPath, textFieldColor);
    // On the input bar's shade, which leaves a symbol in the top bar's shade short of a mark's contrast.
    drawIcon(QStringLiteral("paperplane"), sendMarkRect(),
        Platform::Style::readableOn(iconColor, Platform::Style::composited(textFieldColor, backgroundColor),
            Platform::Style::markContrast));

    // The site name in the middle of the free space.
    painter.setPen(textColor);
    const QRectF middle(0, top, w, std::max(1.0, bottomDivider - top));
    drawFittedText(painter, middle, QStringLiteral("ChatGPT"),
        Platform::Style::pixelSize(Platform::Style::TextStyle::caption), 0.1);
}
