#include "Platform/UserDefaults.h"

#include "Platform/Clock.h"
#include "Platform/CredentialStore.h"
#include "Platform/DefaultsFile.h"
#include "Platform/Log.h"
#include "Platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

// What reading the settings file gave: its bytes, nothing (no file), or why it cannot be used.
struct SettingsFileRead {
    enum class Outcome { missing, read, unusable };
    Outcome outcome = Outcome::missing;
    QByteArray bytes;
    QString problem;
    bool opened = false; // the problem is the file itself, not the way to it
};

namespace {

UserDefaults* installedForTesting = nullptr;

// The API key's account: it belongs in the Secret Service only, never in this file.
const QString kCredentialKey = QStringLiteral("searchBarKey");

// The value in one of the stored forms (bool, qint64, double, QString), or nullopt for any other
// type and for numbers JSON cannot hold.
std::optional<QVariant> storable(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return QVariant(value.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return QVariant(qint64(value.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
            return std::nullopt;
        }
        return QVariant(qint64(value.toULongLong()));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            return std::nullopt;
        }
        return QVariant(number);
    }
    case QMetaType::QString:
        return QVariant(value.toString());
    default:
        return std::nullopt;
    }
}

// A text read as a number: surrounding white space ignored, whole numbers and decimals accepted.
std::optional<double> numberInText(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

qint64 truncated(double number)
{
    // Out-of-range values saturate instead of overflowing.
    if (number >= 9223372036854775807.0) {
        return std::numeric_limits<qint64>::max();
    }
    if (number <= -9223372036854775808.0) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(std::trunc(number));
}

QString numberText(const QVariant& number)
{
    if (number.typeId() == QMetaType::LongLong) {
        return QString::number(number.toLongLong());
    }
    return QString::number(number.toDouble(), 'g', QLocale::FloatingPointShortest);
}

bool ensureFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir()) {
        return true;
    }
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // The folder is private to the user: settings say which sites they use.
    return QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString kindOfFile(mode_t mode)
{
    if (S_ISFIFO(mode)) {
        return QStringLiteral("a named pipe");
    }
    if (S_ISCHR(mode)) {
        return QStringLiteral("a character device");
    }
    if (S_ISBLK(mode)) {
        return QStringLiteral("a block device");
    }
    if (S_ISDIR(mode)) {
        return QStringLiteral("a folder");
    }
    if (S_ISSOCK(mode)) {
        return QStringLiteral("a socket");
    }
    return QStringLiteral("no regular file");
}

QString tooLarge()
{
    return QStringLiteral("is larger than %1 MiB").arg(UserDefaults::kMaxFileBytes / (1024 * 1024));
}

// Only a regular file is read, and only up to the size limit: a named pipe in its place would block
// start-up waiting for a writer, and a link to an endless device would fill the memory.
SettingsFileRead readSettingsBytes(const QString& path)
{
    SettingsFileRead result;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // A folder on the way that is now a plain file: there is no settings file either.
        if (errno != ENOENT && errno != ENOTDIR) {
            result.outcome = SettingsFileRead::Outcome::unusable;
            result.problem = QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        }
        return result;
    }
    result.outcome = SettingsFileRead::Outcome::unusable;
    result.opened = true;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.problem = QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (!S_ISREG(info.st_mode)) {
        result.problem = QStringLiteral("is %1, not a regular file").arg(kindOfFile(info.st_mode));
    } else if (info.st_size > UserDefaults::kMaxFileBytes) {
        result.problem = tooLarge();
    } else {
        QByteArray bytes;
        char chunk[65536];
        while (true) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                result.problem
                    = QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            if (n == 0) {
                result.outcome = SettingsFileRead::Outcome::read;
                result.bytes = bytes;
                break;
            }
            // The file may grow while it is read.
            if (bytes.size() + n > UserDefaults::kMaxFileBytes) {
                result.problem = tooLarge();
                break;
            }
            bytes.append(chunk, n);
        }
    }
    ::close(fd);
    return result;
}

// Editors on some desktops start UTF-8 files with a byte-order mark; it is no part of the JSON.
QByteArray withoutByteOrderMark(const QByteArray& bytes)
{
    static const QByteArray mark("\xEF\xBB\xBF");
    return bytes.startsWith(mark) ? bytes.mid(mark.size()) : bytes;
}

QStringList differingKeys(const QVariantMap& a, const QVariantMap& b)
{
    QStringList keys;
    for (auto it = a.constBegin(); it != a.constEnd(); ++it) {
        if (!b.contains(it.key()) || b.value(it.key()) != it.value()) {
            keys << it.key();
        }
    }
    for (auto it = b.constBegin(); it != b.constEnd(); ++it) {
        if (!a.contains(it.key())) {
            keys << it.key();
        }
    }
    return keys;
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    if (installedForTesting) {
        return *installedForTesting;
    }
    static UserDefaults* defaults = [] {
        const QString folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tolvane");
        ensureFolder(folder);
        return new UserDefaults(folder + QStringLiteral("/com.Merrowin.Tolvane.json"));
    }();
    return *defaults;
}

void UserDefaults::setStandardForTesting(UserDefaults* defaults)
{
    installedForTesting = defaults;
}

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    load();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::load()
{
    const SettingsFileRead read = readSettingsBytes(m_filePath);
    if (read.outcome == SettingsFileRead::Outcome::missing) {
        return;
    }
    bool credentialMoved = false;
    if (auto values = parsedOrMovedAside(read, &credentialMoved)) {
        m_values = *values;
        if (credentialMoved) {
            persist(m_values);
        }
    }
}

std::optional<QVariantMap> UserDefaults::parsedOrMovedAside(const SettingsFileRead& read, bool* credentialMoved)
{
    QString problem = read.problem;
    if (read.outcome == SettingsFileRead::Outcome::read) {
        QString error;
        if (auto values = DefaultsFile::parse(withoutByteOrderMark(read.bytes), &error)) {
            m_lastBytes = read.bytes;
            *credentialMoved = absorbCredential(*values);
            return values;
        }
        problem = QStringLiteral("is not a settings file (%1)").arg(error);
    }
    moveAside(problem);
    return std::nullopt;
}

std::optional<QVariantMap> UserDefaults::changedOnDisk(bool* credentialMoved)
{
    if (m_blocked) {
        return std::nullopt;
    }
    const SettingsFileRead read = readSettingsBytes(m_filePath);
    // A file removed by hand gets this program's values back; one that cannot even be opened now is
    // left to the write, which reports it.
    if (read.outcome == SettingsFileRead::Outcome::missing
        || (read.outcome == SettingsFileRead::Outcome::unusable && !read.opened)
        || (read.outcome == SettingsFileRead::Outcome::read && read.bytes == m_lastBytes)) {
        return std::nullopt;
    }
    return parsedOrMovedAside(read, credentialMoved);
}

void UserDefaults::moveAside(const QString& problem)
{
    m_lastBytes.clear();
    // Keep the user's bytes: move the file aside and start empty, never write over it.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = m_filePath + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    if (::rename(QFile::encodeName(m_filePath).constData(), QFile::encodeName(aside).constData()) == 0) {
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2; moved it to %3 and started with default settings")
                        .arg(m_filePath, problem, aside));
    } else {
        m_blocked = true;
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2 and could not be moved aside; settings will not be "
                                   "saved this session")
                        .arg(m_filePath, problem));
    }
}

bool UserDefaults::absorbCredential(QVariantMap& values)
{
    if (!values.contains(kCredentialKey)) {
        m_strandedCredential.reset();
        return false;
    }
    const QVariant found = values.take(kCredentialKey);
    const QString secret = found.typeId() == QMetaType::QString ? found.toString() : QString();
    if (secret.isEmpty() && m_strandedCredential != found) {
        TOLVANE_REPORT(QStringLiteral("the API key entry in %1 holds no key; it is left in the file").arg(m_filePath));
    }
    // The key stays in the file until the Secret Service has it; the keyring answers later (or never),
    // and the settings are needed now.
    m_strandedCredential = found;
    if (!secret.isEmpty() && m_movingCredential != found) {
        m_movingCredential = found;
        CredentialStore::shared().write(kCredentialKey, secret, this, [this, found](const CredentialResult& result) {
            m_movingCredential.reset();
            finishCredentialMove(found, result.outcome);
        });
    }
    return false;
}

void UserDefaults::finishCredentialMove(const QVariant& moved, CredentialOutcome outcome)
{
    if (outcome != CredentialOutcome::answered) {
        TOLVANE_REPORT(QStringLiteral("an API key was found in %1, but %2; it stays in the file until the keyring "
                                      "takes it")
                           .arg(m_filePath,
                               outcome == CredentialOutcome::refused ? QStringLiteral("the keyring refused it")
                                                                     : QStringLiteral("no keyring answered")));
        return;
    }
    // An outside edit since the key was found is taken in first, as a change would.
    bool unused = false;
    if (auto disk = changedOnDisk(&unused)) {
        m_values = *disk;
    }
    // The file meanwhile holds another key (on its own way to the keyring) or none at all.
    if (m_strandedCredential != moved) {
        return;
    }
    m_strandedCredential.reset();
    if (persist(m_values)) {
        TOLVANE_REPORT(QStringLiteral("moved the API key found in %1 into the Secret Service and removed it from "
                                      "the file")
                           .arg(m_filePath));
    }
}

bool UserDefaults::persist(const QVariantMap& values)
{
    QString error;
    if (m_blocked) {
        error = QStringLiteral("the unreadable file there is kept untouched");
    } else {
        ensureFolder(QFileInfo(m_filePath).absolutePath());
        QVariantMap written = values;
        if (m_strandedCredential) {
            written.insert(kCredentialKey, *m_strandedCredential);
        }
        const QByteArray bytes = DefaultsFile::serialize(written);
        // A crash or a full disk leaves either the old file or the new one, never half of one.
        if (saveFile(m_filePath, bytes, &error)) {
            m_lastBytes = bytes;
            m_writeFailureLogged = false;
            return true;
        }
    }
    // One line per run of failures: a full disk must not flood the log on every change.
    if (!m_writeFailureLogged) {
        m_writeFailureLogged = true;
        TOLVANE_REPORT(QStringLiteral("could not save settings to %1: %2").arg(m_filePath, error));
    }
    return false;
}

QVariant UserDefaults::storedOrRegistered(const QString& key) const
{
    auto it = m_values.constFind(key);
    if (it != m_values.constEnd()) {
        return *it;
    }
    return m_registered.value(key);
}

QVariant UserDefaults::object(const QString& key) const
{
    const QVariant value = storedOrRegistered(key);
    return storable(value) ? value : QVariant();
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QVariant value = storedOrRegistered(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::LongLong:
    case QMetaType::Double:
        return numberText(value);
    default:
        return std::nullopt;
    }
}

bool UserDefaults::boolValue(const QString& key) const
{
    const QVariant value = storedOrRegistered(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0.0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
            || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        const auto number = numberInText(text);
        return number && *number != 0.0;
    }
    default:
        return false;
    }
}

qint64 UserDefaults::integer(const QString& key) const
{
    const QVariant value = storedOrRegistered(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return truncated(value.toDouble());
    case QMetaType::QString: {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return whole;
        }
        const auto number = numberInText(value.toString());
        return number ? truncated(*number) : 0;
    }
    default:
        return 0;
    }
}

float UserDefaults::floatValue(const QString& key) const
{
    const QVariant value = storedOrRegistered(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1.0f : 0.0f;
    case QMetaType::LongLong:
        return static_cast<float>(value.toLongLong());
    case QMetaType::Double:
        return static_cast<float>(value.toDouble());
    case QMetaType::QString: {
        const auto number = numberInText(value.toString());
        return number ? static_cast<float>(*number) : 0.0f;
    }
    default:
        return 0.0f;
    }
}

bool UserDefaults::set(const QString& key, const QVariant& value)
{
    if (key == kCredentialKey) {
        TOLVANE_REPORT(QStringLiteral("refused to store %1 in the settings file; it belongs in the keyring").arg(key));
        return false;
    }
    if (!value.isValid()) {
        return remove(key);
    }
    const auto stored = storable(value);
    if (!stored) {
        TOLVANE_REPORT(QStringLiteral("refused to store %1: a value of type %2 cannot be kept in the settings file")
                        .arg(key, QString::fromLatin1(value.typeName())));
        return false;
    }
    return change(key, stored);
}

bool UserDefaults::remove(const QString& key)
{
    return change(key, std::nullopt);
}

bool UserDefaults::change(const QString& key, const std::optional<QVariant>& value)
{
    // Someone edited the file while we ran: their keys stay, this change wins for its own key.
    bool credentialMoved = false;
    QStringList announced;
    if (auto disk = changedOnDisk(&credentialMoved)) {
        announced = differingKeys(m_values, *disk);
        m_values = *disk;
    }
    bool saved = true;
    if (value || m_values.contains(key)) {
        QVariantMap next = m_values;
        if (value) {
            next.insert(key, *value);
        } else {
            next.remove(key);
        }
        saved = persist(next);
        if (saved) {
            announced.removeAll(key);
            announced << key;
            m_values = std::move(next);
        }
    } else if (credentialMoved) {
        persist(m_values);
    }
    for (const QString& changed : announced) {
        emit valueChanged(changed);
    }
    return saved;
}

void UserDefaults::registerDefaults(const QVariantMap& values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (const auto value = storable(it.value())) {
            m_registered.insert(it.key(), *value);
        }
    }
}

QStringList UserDefaults::keys() const
{
    return m_values.keys();
}

QString UserDefaults::filePath() const
{
    return m_filePath;
}

} // namespace Platform
