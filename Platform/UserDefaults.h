#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace Platform {

struct SettingsFileRead;
enum class CredentialOutcome;

// The program's preferences domain: one JSON object file, typed values kept as typed (bool, integer,
// double, string), each change written to disk at once and atomically, plus an in-memory registration
// domain of defaults consulted by the typed reads.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // The program's own domain, $XDG_CONFIG_HOME/Tolvane/com.Merrowin.Tolvane.json, unless a test
    // installed another one.
    static UserDefaults& standard();
    static void setStandardForTesting(UserDefaults* defaults);

    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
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
    // when the value is of another type, when the key may not be stored here, or when the file could
    // not be written (the domain then keeps what is on disk).
    bool set(const QString& key, const QVariant& value);
    bool remove(const QString& key);
    void registerDefaults(const QVariantMap& values);

    // Far above any real settings file; a bigger one (or an endless device behind the name) is not read.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

    QStringList keys() const;
    QString filePath() const;

signals:
    void valueChanged(const QString& key);

private:
    QVariant storedOrRegistered(const QString& key) const;
    void load();
    // The file's values when it changed on disk since it was last read or written here; nullopt when it
    // did not (or is gone, or could not be read and was moved aside).
    std::optional<QVariantMap> changedOnDisk(bool* credentialMoved);
    std::optional<QVariantMap> parsedOrMovedAside(const SettingsFileRead& read, bool* credentialMoved);
    void moveAside(const QString& problem);
    // Takes an API key found in the file out of `values`: kept aside and written back with the file
    // until the Secret Service has taken it (asked in the background), then removed from the file.
    // False: the file need not be written again now.
    bool absorbCredential(QVariantMap& values);
    void finishCredentialMove(const QVariant& moved, CredentialOutcome outcome);
    bool change(const QString& key, const std::optional<QVariant>& value);
    bool persist(const QVariantMap& values);

    QString m_filePath;
    QVariantMap m_values;
    QVariantMap m_registered;
    // The bytes this object last read from or wrote to the file: anything else there is an outside edit.
    QByteArray m_lastBytes;
    // An API key found in the file that could not be moved into a Secret Service: written back as it
    // was, never read as a setting.
    std::optional<QVariant> m_strandedCredential;
    // The key on its way to the Secret Service.
    std::optional<QVariant> m_movingCredential;
    bool m_writeFailureLogged = false;
    bool m_blocked = false; // an unreadable file could not be moved aside: never write over it
};

} // namespace Platform
