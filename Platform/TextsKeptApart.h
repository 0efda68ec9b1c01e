#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace Platform
{

// The long texts of a settings file, each kept whole in a file of its own beside it
// ("<name>.<key>.1.txt" or ".2.txt"); the settings file holds {"keptInFile": "<that name>"} under the
// key. A new text goes to the other of the two names and the settings file is switched over to it, so
// a kill at any moment leaves the old text or the new one, never a mix.
//
// Such a file is only ever read or written as a plain file of the settings folder: a link there is
// never followed, and a new text is written to a file made new, never through whatever has its name.
// A file of a text that cannot be used, or that the settings file does not name, is moved aside and
// reported, never deleted; only the file of a text this program has just replaced is removed, and one in
// the way whose very text is kept elsewhere already (in the settings file as now read, or in a copy moved
// aside before): another program that keeps putting the texts back into the settings file (a sync tool,
// a dotfiles manager) then costs no new copy each time, and at most one copy of each text is kept.
class TextsKeptApart
{
public:
    // `inlineBytes`: a text longer than this (in UTF-8) goes to a file of its own; `valueBytes`: the
    // most such a file may hold.
    TextsKeptApart(const QString& settingsPath, qint64 inlineBytes, qint64 valueBytes);

    // Replaces each {"keptInFile": ...} in `values`, as read from the settings file, by the text of that
    // file. One that cannot be read reads as not set and is reported (and moved aside when it is there).
    void take(QVariantMap& values);
    // The settings file was moved aside: its texts stay with it, named by nothing here.
    void forget();

    // What a write of the settings file puts beside it.
    struct Plan {
        QMap<QString, QString> files; // key -> name of its file
        QMap<QString, QString> texts; // key -> the text in that file
        QList<std::pair<QString, QByteArray>> newFiles; // files still to write: name and bytes
        QMap<QString, std::pair<quint64, quint64>> identities; // name -> device and inode, once written
        QList<QString> allTexts; // every text of the settings once written, kept apart or not
    };
    // Puts a marker naming its file in place of each long text of `values` into `written`; a text that
    // did not change keeps its file. Nullopt (and `problem`) when a text is larger than a file may hold.
    std::optional<Plan> plan(const QVariantMap& values, QVariantMap& written, QString* problem) const;
    // Writes the plan's new files; on failure none of them is left and `problem` says why.
    bool writeNewFiles(Plan& plan, QString* problem);
    // Removes the files writeNewFiles made, when the settings file could not be written to name them.
    void dropNewFiles(const Plan& plan);
    // The settings file now names the plan's files: the files of the texts it replaced are removed.
    void commit(const Plan& plan);

    // At start: a file of a text that the settings file does not name is moved aside (it may hold the
    // only copy of a note), and the temporary files a writer cut short left for such files or the
    // settings file are removed; nothing else is touched. `settingsRead`: the settings file was there
    // and read, so what it does not name is known.
    void tidyFolder(bool settingsRead);

private:
    QString folderPath() const;
    QString pathOf(const QString& name) const;
    QString fileName(const QString& key, int generation) const;
    void moveUnnamedFileAside(const QString& name, const QString& why);
    // A file of this program's naming that is in the way: removed when its text is kept elsewhere
    // already, else moved aside.
    void clearUnnamedFile(const QString& name, const QString& why);
    bool isKeptElsewhere(const QString& name) const;
    void removeReplacedFile(const QString& name);
    static void removeIfSame(const QString& path, const std::pair<quint64, quint64>& identity);

    QString m_settingsPath;
    qint64 m_inlineBytes;
    qint64 m_valueBytes;
    // Keys whose text is in a file of its own, as the settings file on disk has it: the file's name and
    // the text it holds.
    QMap<QString, QString> m_files;
    QMap<QString, QString> m_texts;
    // The device and inode of each such file, as read or written here.
    QMap<QString, std::pair<quint64, quint64>> m_identities;
    // Every text of the settings file as last read or written here (shared with the values, no copy).
    QList<QString> m_knownTexts;
    // Names of files the settings file points at but that could not be read, or that are not where
    // settings keep their texts: left where they are.
    QStringList m_unresolved;
};

} // namespace Platform
