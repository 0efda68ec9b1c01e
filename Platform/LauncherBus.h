#pragma once

#include <QDBusConnection>
#include <QString>

namespace Platform
{

// The main program's side of the login-item hand-off: at start-up it asks a running launcher to
// quit with the "killLauncher" signal. The launcher accepts the signal only from the owner of the
// main program's bus name, so call this after SingleInstance::claim() on the same connection.
class LauncherBus
{
public:
    static constexpr const char* objectPath = "/com/Merrowin/Tolvane";
    static constexpr const char* interfaceName = "com.Merrowin.Tolvane";
    static constexpr const char* killLauncherSignal = "killLauncher";

    // Whether a launcher owns its bus name now.
    static bool launcherIsRunning(const QDBusConnection& bus = QDBusConnection::sessionBus());

    // When a launcher runs, sends "killLauncher" with the main program's bundle identifier.
    // True when the signal was sent; false when no launcher runs or there is no bus.
    static bool killRunningLauncher(const QDBusConnection& bus = QDBusConnection::sessionBus());
};

} // namespace Platform
