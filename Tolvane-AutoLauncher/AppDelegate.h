#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <optional>

// The login-item launcher: started at login, it starts the main program unless that is already
// running, then quits once the main program's bus name appears (or its "killLauncher" signal comes),
// or after a time-out when the main program never comes up.
class AutoLauncherAppDelegate : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* mainAppBundleId = "com.Merrowin.Tolvane";
    static constexpr const char* launcherBundleId = "com.Merrowin.Tolvane-AutoLauncher";
    static constexpr const char* signalPath = "/com/Merrowin/Tolvane";
    static constexpr const char* signalInterface = "com.Merrowin.Tolvane";
    static constexpr const char* killLauncher = "killLauncher";
    static constexpr const char* mainExecutableName = "tolvane";
    // How long the launcher waits for the main program to come up before it gives up.
    static constexpr int defaultTimeoutSeconds = 60;
    // Overrides the time-out (whole seconds, at least 1); the launcher's test uses it.
    static constexpr const char* timeoutVariable = "TOLVANE_LAUNCHER_TIMEOUT";

    explicit AutoLauncherAppDelegate(const QDBusConnection& bus, QObject* parent = nullptr);

    // The launch steps. Returns the exit status when the launcher has nothing left to do, or
    // nothing when it must stay and wait for the main program.
    std::optional<int> applicationDidFinishLaunching();

    // Ends the event loop with status 0.
    void terminate();

    static int timeoutSeconds();

    // The main program's executable: beside the launcher's own executable, else on PATH; empty
    // when neither exists.
    static QString mainProgramPath();

private slots:
    void onKillLauncher(const QDBusMessage& message);
    void onMainProgramRegistered();

private:
    QDBusConnection m_bus;
};
