// Floor (a): a bare Qt tray-icon program doing nothing else.
#include "TrayIcon.h"

#include <QApplication>
#include <QSystemTrayIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QSystemTrayIcon tray(footprintTrayIcon());
    tray.show();
    return QApplication::exec();
}
