/*
 * Queues the launch steps as an event instead of calling them directly, because exit() only works
 * once exec() is running.
 */
#include "AppDelegate.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AutoLauncherAppDelegate delegate(QDBusConnection::sessionBus());
    QTimer::singleShot(0, &delegate, [&delegate] {
        if (const auto status = delegate.applicationDidFinishLaunching()) {
            QCoreApplication::exit(*status);
        }
    });
    return app.exec();
}
