#include "Extensions/AppIconUIView.h"

#include "Platform/Style.h"
#include "Platform/Symbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QImageReader>

#include <cmath>

namespace
{
// The artwork's ground at its top and bottom edge.
constexpr QRgb kArtworkTop = 0x2c3e63;
constexpr QRgb kArtworkBottom = 0x141b2d;
} // namespace

AppIconUIView::AppIconUIView(IconSize iconSize, Action action, int tapCounter, QWidget* parent)
    : QAbstractButton(parent)
    , m_iconSize(iconSize)
    , m_tapCounter(tapCounter)
    , m_action(std::move(action))
{
    const int side = static_cast<int>(rawValue(iconSize));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    // A click leaves the keyboard where it was (in the search field beside it, say).
    setFocusPolicy(m_action ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(QStringLiteral("Tolvane"));
    connect(this, &QAbstractButton::clicked, this, &AppIconUIView::tap);
}

void AppIconUIView::tap()
{
    ++m_tapCounter;
    if (m_tapCounter < tapLimit) {
        return;
    }
    m_tapCounter = 0;
    if (m_action) {
        m_action();
    }
}

QImage AppIconUIView::iconImage(int side, qreal devicePixelRatio)
{
    Platform::Symbols::ensureResources();
    const int pixels = static_cast<int>(std::ceil(side * devicePixelRatio));
    // Read through Qt's SVG image-format plug-in, loaded on first use, so that Qt Svg is not mapped
    // by a program that never shows this icon.
    QImageReader reader(QStringLiteral(":/images/Tolvane01.svg"), "svg");
    reader.setScaledSize(QSize(pixels, pixels));
    QImage image = reader.read();
    if (image.isNull()) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void AppIconUIView::paintEvent(QPaintEvent*)
{
    const QRectF square(rect());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath rounded;
    rounded.addRoundedRect(square, cornerRadius(m_iconSize), cornerRadius(m_iconSize));
    painter.setClipPath(rounded);
    painter.drawImage(square, iconImage(width(), devicePixelRatioF()));
    if (m_ring->shows()) {
        // The artwork's dark ground and the panel around it are too far apart for one colour to stand
        // out from both, so the ring has two bands: the outer one against the panel, the inner one
        // (the wider, as most of the ring lies on the artwork) against the ground, lighter at the top
        // than at the bottom.
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        const QColor backdrop = m_backdrop ? m_backdrop() : QColor();
        const QColor outer = Platform::Style::focusRingColor(palette(), backdrop);
        QColor inner = Platform::Style::focusRingColor(palette(), QColor(kArtworkTop));
        inner = Platform::Style::readableOn(inner, QColor(kArtworkBottom), Platform::Style::markContrast);
        inner = Platform::Style::readableOn(inner, QColor(kArtworkTop), Platform::Style::markContrast);
        const qreal radius = cornerRadius(m_iconSize);
        painter.setPen(QPen(inner, 3.0));
        painter.drawRoundedRect(square.adjusted(3.5, 3.5, -3.5, -3.5), radius - 3.5, radius - 3.5);
        painter.setPen(QPen(outer, 2.0));
        painter.drawRoundedRect(square.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    }
}

// The press and the moves after it go on to the window as well: a panel that moves when dragged by
// its background moves when dragged by the icon too, and the release on the icon still counts.
void AppIconUIView::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    event->ignore();
}

void AppIconUIView::mouseMoveEvent(QMouseEvent* event)
{
    QAbstractButton::mouseMoveEvent(event);
    event->ignore();
}
