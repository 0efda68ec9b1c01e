#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Platform
{

// Finds the picture files the desktop shows as wallpaper. Only settings files are read (GNOME's
// settings through GSettings, KDE's and Xfce's configuration files); nothing is ever run. Only local
// regular files come back; remote addresses and anything else are dropped.
class DesktopPicture
{
public:
    struct Sources {
        QString configHome; // the XDG configuration folder
        QString currentDesktop; // XDG_CURRENT_DESKTOP, decides the order
        bool dark = false; // prefer the dark variant where one exists
        std::function<std::optional<QString>(bool dark)> gnome; // GNOME's background setting
    };

    // The sources of the running session.
    static Sources systemSources();

    // Picture files, the main screen's first, then those of further screens; duplicates removed.
    static QStringList candidates(const Sources& sources);
    static QStringList candidates();

    static QStringList kdePictures(const QString& configHome, bool dark);
    static QStringList xfcePictures(const QString& configHome);
    // GNOME's "picture-uri" (or "picture-uri-dark" when dark and set), when the schema is installed.
    static std::optional<QString> gnomePicture(bool dark);

    // A local, existing regular file for a file address or absolute path; nullopt for anything else.
    static std::optional<QString> localFile(const QString& addressOrPath);
};

} // namespace Platform
