#pragma once

#include "Platform/TextsKeptApart.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>

namespace Platform
{

struct RegularFileRead;

// How much the settings may hold. The same limits apply when writing and when reading, so whatever
// the program writes it can read back at the next start.
struct UserDefaultsLimits {
    // The settings file itself; a bigger one (or an endless device behind the name) is not read.
    qint64 fileBytes = 16 * 1024 * 1024;
    // A text longer than this (in UTF-8) is kept whole in a file of its own beside the settings file,
    // which names it; it reads back through the same key.
    qint64 inlineBytes = 256 * 1024;
    // The most one text kept in its own file may hold.
    qint64 valueBytes = 256 * 1024 * 1024;
};

// The program's preferences domain: one JSON object file, typed values kept as typed (bool, integer,
// double, string), each change written to disk at once and atomically, plus an in-memory registration
// domain of defaults consulted by the typed reads.
//
// A long text (the notes, a history of long answers) is kept in a file of its own beside the settings
// file (see TextsKeptApart); it reads back through the same key. A settings file that cannot be used
// is moved aside (see UnreadableFile) and the defaults apply.
//
// A write that cannot reach the disk (read-only file, full disk) still changes the value in memory for
// the rest of the run, so the program goes on working, and writeFailed() says so once; the next write
// that succeeds stores everything. A value the limits cannot hold is refused and changes nothing.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    // The program's own domain, $XDG_CONFIG_HOME/Tolvane/com.Merrowin.Tolvane.json, unless a test
    // installed another one.
    static UserDefaults& standard();
    static void setStandardForTesting(UserDefaults* defaults);

    explicit UserDefaults(
        const QString& filePath, QObject* parent = nullptr, const UserDefaultsLimits& limits = {});
    ~UserDefaults() override;

    // The stored value (bool, qint64, double or QString), else the registered one, else invalid.
    QVariant object(const QString& key) const;

    // Text as stored; a number as its text; else nullopt.
    std::optional<QString> string(const QString& key) const;
    // The stored value read as a truth value, else the registered default, else false.
    bool boolValue(const QString& key) const;
    // An integer as is, a double truncated toward zero, a bool as 1 or 0, a numeric text parsed; else 0.
    qint64 integer(const QString& key) const;
    // The number in single precision, a bool as 1 or 0, a numeric text parsed; else 0.
    float floatValue(const QString& key) const;

    // Stores and persists the value at once. Accepts bool, integers, floating point and text; false
    // when the value is of another type, when the key may not be stored here, when the limits cannot
    // hold it (nothing changes), or when the file could not be written (the value is kept in memory
    // for this run); lastWriteProblem() then says why.
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);
    // Several values in one write, all or nothing: when one of them cannot be stored, or all of them
    // together would not fit, none is, and `problem` says why.
    bool setValues(const QVariantMap& values, QString* problem = nullptr);
    void registerDefaults(const QVariantMap& values);

    // A key whose value belongs in a keyring, never in this file: set() and setValues() refuse it and
    // no read gives its value. A value found under it in the file stays there as it was, written back
    // with every write, until releaseKeptOut() says it is safe elsewhere. `found` hears of it at every
    // read of a file that holds it, with the value found there before, if any.
    using KeptOutFound = std::function<void(const QVariant& found, const std::optional<QVariant>& before)>;
    void keepOutOfFile(const QString& key, KeptOutFound found);
    enum class Release { removed, replaced, notWritten };
    // Removes `value` from the file now that it is safe elsewhere. `replaced` when the file meanwhile
    // holds another value under `key`, or none; `notWritten` (with `problem`) when the file could not
    // be written, so the value stays there for now.
    Release releaseKeptOut(const QString& key, const QVariant& value, QString* problem);

    static constexpr qint64 kMaxFileBytes = UserDefaultsLimits().fileBytes;
    static constexpr qint64 kMaxValueBytes = UserDefaultsLimits().valueBytes;
    const UserDefaultsLimits& limits() const { return m_limits; }

    // Why the last write failed, in words for the user; empty after a write that succeeded.
    QString lastWriteProblem() const { return m_lastWriteProblem; }
    // The last write failed because the limits cannot hold it, so nothing changed, not even in memory.
    bool lastWriteRefused() const { return m_lastWriteRefused; }

    // Tidies what a write cut short by a kill leaves beside the settings file: the writer's temporary
    // files ("….tolvane-temp-" and six letters or digits) are removed, and nothing else is; a file of a
    // long text that the settings file does not name is moved aside as "<name>.corrupt-<stamp>" and
    // reported, since it may hold the only copy of a note. Call it once at start, when no other copy of
    // the program can be writing.
    void removeLeftoversOfInterruptedWrites();

    QStringList keys() const;
    QString filePath() const;

signals:
    void valueChanged(const QString& key);
    // The first write that failed after one that succeeded (or after the start): `problem` says why.
    void writeFailed(const QString& filePath, const QString& problem);

private:
    QVariant storedOrRegistered(const QString& key) const;
    void load();
    // The file's values when it changed on disk since it was last read or written here; nullopt when it
    // did not (or is gone, or could not be read and was moved aside).
    std::optional<QVariantMap> changedOnDisk();
    std::optional<QVariantMap> parsedOrMovedAside(const RegularFileRead& read);
    void moveAside(const QString& problem);
    // Takes the values of keys kept out of the file out of `values`, to be written back as they were.
    void takeKeptOut(QVariantMap& values);
    using Changes = QList<std::pair<QString, std::optional<QVariant>>>;
    bool change(const Changes& changes, QString* problem);
    enum class WriteOutcome { written, failed, tooLarge };
    WriteOutcome persist(const QVariantMap& values, QString* problem);
    void reportFailure(const QString& problem);

    QString m_filePath;
    UserDefaultsLimits m_limits;
    QVariantMap m_values;
    // The long texts kept in files beside the settings file.
    TextsKeptApart m_texts;
    // Changes kept in memory that did not reach the disk (nullopt: removed).
    QMap<QString, std::optional<QVariant>> m_unsaved;
    QString m_lastWriteProblem;
    bool m_lastWriteRefused = false;
    bool m_readWhole = false; // the settings file was there and read without trouble
    QVariantMap m_registered;
    // The bytes this object last read from or wrote to the file: anything else there is an outside edit.
    QByteArray m_lastBytes;
    // Keys kept out of the file, with the value found under each in the file (written back as it was,
    // never read as a setting).
    struct KeptOut {
        KeptOutFound found;
        std::optional<QVariant> value;
    };
    QMap<QString, KeptOut> m_keptOut;
    bool m_writeFailureLogged = false;
    bool m_blocked = false; // an unreadable file could not be moved aside: never write over it
};

} // namespace Platform
