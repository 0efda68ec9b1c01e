#pragma once

#include <QString>

namespace Platform
{

// Start at login: the XDG autostart entry that makes the desktop start the login-item launcher.
class Autostart
{
public:
    // Default entry and launcher paths.
    Autostart();
    Autostart(QString entryPath, QString launcherPath);

    // $XDG_CONFIG_HOME/autostart/com.Merrowin.Tolvane-AutoLauncher.desktop
    static QString defaultEntryPath();
    // Tolvane_AutoLauncher beside the running executable, else on PATH; empty when not found.
    static QString defaultLauncherPath();

    // The entry exists now (what the "Start at Login" tick shows).
    bool isEnabled() const;

    // Writes (true) or removes (false) the entry. False when that failed; the entry is then as
    // before. Removing an entry that does not exist succeeds.
    bool setEnabled(bool enabled);

    // The entry file's text.
    QString entryText() const;

    // One argument quoted for an Exec line: quoted and escaped as the Desktop Entry rules ask,
    // then escaped once more as a string value of the file.
    static QString execArgument(const QString& argument);

    QString entryPath() const { return m_entryPath; }
    QString launcherPath() const { return m_launcherPath; }

private:
    QString m_entryPath;
    QString m_launcherPath;
};

} // namespace Platform
