#pragma once

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

// The same small drawn icon for every measured program, so the icon costs the same everywhere.
inline QIcon footprintTrayIcon()
{
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 149, 0, 191));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 16, 16);
    return QIcon(pixmap);
}
