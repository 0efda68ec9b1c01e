/*
 * Writes notes to a fallback file, trying one candidate path after another until a save succeeds.
 * The path, the time stamp and the last text kept are remembered between calls, so later saves go
 * back to the same file and unchanged text is not written again. Success and failure are announced
 * by signals only when the outcome is news, while the return value and the error text report every
 * call.
 */
#include "Markdown/UnsavedNotesFile.h"

#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

UnsavedNotesFile& UnsavedNotesFile::shared()
{
    static UnsavedNotesFile file;
    return file;
}

QStringList UnsavedNotesFile::folders()
{
    QStringList result;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty()) {
        result << data + QStringLiteral("/Tolvane");
    }
    const QString home = QDir::homePath();
    // Qt gives the root path as home when no home directory is set, and that is no place for
    // notes.
    if (!home.isEmpty() && home != QDir::rootPath()) {
        result << home;
    }
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty()) {
        result << runtime;
    }
    return result;
}

std::optional<QString> UnsavedNotesFile::keep(const QString& text, QString* error)
{
    if (m_hasKeptText && !m_path.isEmpty() && m_keptText == text) {
        return m_path;
    }
    // The stamp is taken once and then reused, so later calls build the same file names however
    // much time has passed.
    if (m_stamp.isEmpty()) {
        m_stamp = Platform::Clock::now().toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    }
    const QByteArray bytes = text.toUtf8();
    QStringList reasons;
    QStringList candidates;
    // The file this run already uses comes first, so the notes stay in one place while they can.
    if (!m_path.isEmpty()) {
        candidates << m_path;
    }
    for (const QString& folder : folders()) {
        const bool home = folder == QDir::homePath();
        const QString name
            = home ? QStringLiteral("Tolvane unsaved notes %1.md") : QStringLiteral("Unsaved notes %1.md");
        QString path = folder + QLatin1Char('/') + name.arg(m_stamp);
        // Another run in the same second: its notes are not written over.
        for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n) {
            path = folder + QLatin1Char('/') + name.arg(m_stamp + QLatin1Char(' ') + QString::number(n));
        }
        // If this run's file has since been removed, its plain name is free again and equals
        // m_path, which is already first in the list.
        if (!candidates.contains(path)) {
            candidates << path;
        }
    }
    for (const QString& path : std::as_const(candidates)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            if (!QDir().mkpath(folder)) {
                reasons << QStringLiteral("%1: the folder cannot be made").arg(folder);
                continue;
            }
            // The notes are the user's own: the folder made for them is theirs alone.
            QFile::setPermissions(
                folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QString reason;
        if (Platform::saveFile(path, bytes, &reason)) {
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            m_keptText = text;
            m_hasKeptText = true;
            // A success rearms the failure report, so the next time no folder takes the notes it
            // is announced again.
            m_toldNotKept = false;
            if (path != m_path) {
                // The path is stored before the signal goes out, so a slot that calls path() gets
                // the new file.
                m_path = path;
                TOLVANE_REPORT(
                    QStringLiteral("the notes could not be saved with the settings; they are kept in %1")
                        .arg(path));
                emit kept(path);
            }
            return path;
        }
        reasons << QStringLiteral("%1: %2").arg(path, reason);
    }
    const QString all = reasons.isEmpty() ? QStringLiteral("there is no folder to keep them in")
                                          : reasons.join(QStringLiteral("; "));
    if (error) {
        *error = all;
    }
    // Repeated failures are reported once until a save succeeds; `error` above is filled each
    // time.
    if (!m_toldNotKept) {
        m_toldNotKept = true;
        TOLVANE_REPORT(QStringLiteral("the notes could not be saved anywhere: %1").arg(all));
        emit notKept(all);
    }
    return std::nullopt;
}

void UnsavedNotesFile::resetForTesting()
{
    m_path.clear();
    m_stamp.clear();
    m_keptText.clear();
    m_hasKeptText = false;
    m_toldNotKept = false;
}
