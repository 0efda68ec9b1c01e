// The yardstick for start-up time: the least a Qt program does to put an icon in the tray.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0xf2, 0x8c, 0x28));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(2, 2, 18, 18), 4, 4);
    }
    QSystemTrayIcon icon { QIcon(pixmap) };
    icon.show();
    return app.exec();
}
