#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// Where the notes go when the settings cannot take them (a read-only settings file, a full disk): a
// file of this run, "Unsaved notes <date and time>.md", in the first of these folders that takes it:
// the program's data folder (~/.local/share/Tolvane), the home folder, the session's runtime folder
// (in memory, so it works on a full disk until the session ends). Each run has its own file, so the
// notes kept by an earlier run are never written over.
class UnsavedNotesFile : public QObject
{
    Q_OBJECT

public:
    static UnsavedNotesFile& shared();

    // Writes `text` to this run's file (again only when it changed since the last time); the file's
    // path, or nullopt with the reasons in `error` when no folder took it.
    std::optional<QString> keep(const QString& text, QString* error = nullptr);

    // This run's file; empty until notes were kept.
    QString path() const { return m_path; }

    // The folders tried, in order.
    static QStringList folders();

    // Forgets this run's file, so the next keep starts a new one (for tests).
    void resetForTesting();

signals:
    // Notes were kept in a file for the first time, or in another file than before.
    void kept(const QString& path);
    // No folder took the notes; they are only in the notes page until the program ends.
    void notKept(const QString& reasons);

private:
    QString m_path;
    QString m_stamp;
    QString m_keptText;
    bool m_hasKeptText = false;
    bool m_toldNotKept = false;
};
