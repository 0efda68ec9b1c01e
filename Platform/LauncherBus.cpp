/*
 * Asks the bus whether the launcher's name is owned and, if so, sends a signal carrying this
 * program's bundle identifier.
 */
#include "Platform/LauncherBus.h"

#include "Platform/BundleInfo.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace Platform
{

bool LauncherBus::launcherIsRunning(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        return false;
    }
    const auto registered = bus.interface()->isServiceRegistered(BundleInfo::launcherBundleIdentifier());
    return registered.isValid() && registered.value();
}

bool LauncherBus::killRunningLauncher(const QDBusConnection& bus)
{
    if (!launcherIsRunning(bus)) {
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, interfaceName, killLauncherSignal);
    signal << BundleInfo::bundleIdentifier();
    // send() is not const, hence the copy; it shares the underlying connection, so the signal
    // leaves under the same bus name.
    QDBusConnection connection(bus);
    return connection.send(signal);
}

} // namespace Platform
