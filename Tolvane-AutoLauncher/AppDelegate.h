#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <optional>

// The login-item launcher: started at login, it starts the main program unless that is already
// running, then waits for the main program's "killLauncher" signal and quits.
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

    explicit AutoLauncherAppDelegate(const QDBusConnection& bus, QObject* parent = nullptr);

    // The launch steps. Returns the exit status when the launcher has nothing left to do, or
    // nothing when it must stay and wait for "killLauncher".
    std::optional<int> applicationDidFinishLaunching();

    // Ends the event loop with status 0.
    void terminate();

    // The main program's executable: beside the launcher's own executable, else on PATH; empty
    // when neither exists.
    static QString mainProgramPath();

private slots:
    void onKillLauncher(const QDBusMessage& message);

private:
    QDBusConnection m_bus;
};
