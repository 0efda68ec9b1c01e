/*
 * Turns start at login on and off by writing or deleting one desktop entry file. That file is the
 * only record of the setting: isEnabled looks at the disk each time, so changes made elsewhere
 * show up. To enable it, setEnabled saves the text from entryText, which passes the launcher path
 * through execArgument.
 */
#include "Platform/Autostart.h"

#include "Platform/BundleInfo.h"
#include "Platform/Log.h"
#include "Platform/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace Platform
{

namespace
{

const QString kLauncherExecutable = QStringLiteral("Tolvane_AutoLauncher");

// Characters that force quoting of an Exec argument.
bool needsQuoting(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // Without quotes an empty argument would vanish from the command line.
    if (argument.isEmpty()) {
        return true;
    }
    for (const QChar c : argument) {
        if (reserved.contains(c)) {
            return true;
        }
    }
    return false;
}

} // namespace

Autostart::Autostart()
    : Autostart(defaultEntryPath(), defaultLauncherPath())
{
}

Autostart::Autostart(QString entryPath, QString launcherPath)
    : m_entryPath(std::move(entryPath))
    , m_launcherPath(std::move(launcherPath))
{
}

QString Autostart::defaultEntryPath()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The XDG rules tell programs to ignore a relative path here, so it counts as unset.
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart/") + BundleInfo::launcherBundleIdentifier()
        + QStringLiteral(".desktop");
}

QString Autostart::defaultLauncherPath()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kLauncherExecutable);
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable()) {
        return info.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(kLauncherExecutable);
}

// Quoting comes first, then percent signs, then the file's own string escapes. For example,
// /opt/my $app/run is quoted for its space and dollar sign as "/opt/my \$app/run", and the last
// pass doubles the backslash: "/opt/my \\$app/run".
QString Autostart::execArgument(const QString& argument)
{
    QString arg;
    if (needsQuoting(argument)) {
        arg = QStringLiteral("\"");
        for (const QChar c : argument) {
            // These four keep their meaning inside double quotes; for the other reserved
            // characters the quotes are enough.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
                arg += u'\\';
            }
            arg += c;
        }
        arg += u'"';
    } else {
        arg = argument;
    }
    // A literal percent sign would start a field code.
    arg.replace(u'%', QStringLiteral("%%"));
    // The Exec value is itself a string value: its backslashes and control characters are escaped.
    QString value;
    // Has to follow the quoting, whose backslashes need doubling too: one backslash in the path
    // becomes two there and four here.
    for (const QChar c : arg) {
        switch (c.unicode()) {
        case '\\':
            value += QStringLiteral("\\\\");
            break;
        case '\n':
            value += QStringLiteral("\\n");
            break;
        case '\t':
            value += QStringLiteral("\\t");
            break;
        case '\r':
            value += QStringLiteral("\\r");
            break;
        default:
            value += c;
        }
    }
    return value;
}

QString Autostart::entryText() const
{
    // Filled in by a single arg call, so percent signs in the path are not taken for placeholders.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Tolvane\n"
                          "Comment=Starts Tolvane at login\n"
                          "Exec=%1\n"
                          "Icon=tolvane\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(m_launcherPath));
}

bool Autostart::isEnabled() const
{
    // Only presence counts, the contents are not read. A link counts when it leads to a file.
    return QFileInfo(m_entryPath).isFile();
}

bool Autostart::setEnabled(bool enabled)
{
    if (!enabled) {
        // exists() follows links and reports a dangling one as missing; the second test lets that
        // link be removed too.
        if (!QFileInfo::exists(m_entryPath) && !QFileInfo(m_entryPath).isSymLink()) {
            return true;
        }
        if (!QFile::remove(m_entryPath)) {
            TOLVANE_REPORT(QStringLiteral("cannot remove %1").arg(m_entryPath));
            return false;
        }
        return true;
    }
    // Checked before the disk is touched, so a missing launcher leaves an existing entry alone.
    if (m_launcherPath.isEmpty()) {
        TOLVANE_REPORT(QStringLiteral("cannot find %1 beside Tolvane or on PATH").arg(kLauncherExecutable));
        return false;
    }
    const QString dir = QFileInfo(m_entryPath).absolutePath();
    // Also succeeds when the directory is already there.
    if (!QDir().mkpath(dir)) {
        TOLVANE_REPORT(QStringLiteral("cannot create %1").arg(dir));
        return false;
    }
    QString error;
    if (!saveFile(m_entryPath, entryText().toUtf8(), &error)) {
        TOLVANE_REPORT(QStringLiteral("cannot write %1: %2").arg(m_entryPath, error));
        return false;
    }
    return true;
}

} // namespace Platform
