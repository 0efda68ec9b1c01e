#include "Extensions/AppIconUIView.h"

#include "Platform/Symbols.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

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
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/images/Tolvane01.svg"));
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, pixels, pixels));
    painter.end();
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
