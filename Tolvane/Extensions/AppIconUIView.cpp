#include "Extensions/AppIconUIView.h"

#include "Platform/Symbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QImageReader>

#include <cmath>

AppIconUIView::AppIconUIView(IconSize iconSize, Action action, int tapCounter, QWidget* parent)
    : QWidget(parent)
    , m_iconSize(iconSize)
    , m_tapCounter(tapCounter)
    , m_action(std::move(action))
{
    const int side = static_cast<int>(rawValue(iconSize));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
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
}

void AppIconUIView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
