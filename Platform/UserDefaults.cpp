#include "Platform/UserDefaults.h"

#include "Platform/Clock.h"
#include "Platform/DefaultsFile.h"
#include "Platform/Log.h"
#include "Platform/RegularFile.h"
#include "Platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform {

namespace {

UserDefaults* installedForTesting = nullptr;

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

// The name under which a settings file names the file that holds a long text.
const char* const kKeptInFile = "keptInFile";

// Keys that can name a file: letters, digits and the underscore.
bool canKeepApart(const QString& key)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    return safe.match(key).hasMatch();
}

bool sameText(const QString& a, const QString& b)
{
    // Usually the very same shared text: no need to compare megabytes.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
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

UserDefaults::UserDefaults(const QString& filePath, QObject* parent, const UserDefaultsLimits& limits)
    : QObject(parent)
    , m_filePath(filePath)
    , m_limits(limits)
{
    load();
}

UserDefaults::~UserDefaults() = default;

void UserDefaults::load()
{
    const RegularFileRead read = readRegularFile(m_filePath, m_limits.fileBytes);
    if (read.outcome == RegularFileRead::Outcome::missing) {
        return;
    }
    if (auto values = parsedOrMovedAside(read)) {
        m_values = *values;
        m_readWhole = true;
    }
}

std::optional<QVariantMap> UserDefaults::parsedOrMovedAside(const RegularFileRead& read)
{
    QString problem = read.problem;
    if (read.outcome == RegularFileRead::Outcome::read) {
        QString error;
        if (auto values = DefaultsFile::parse(withoutByteOrderMark(read.bytes), &error)) {
            m_lastBytes = read.bytes;
            takeTextsKeptApart(*values);
            takeKeptOut(*values);
            return values;
        }
        problem = QStringLiteral("is not a settings file (%1)").arg(error);
    }
    moveAside(problem);
    return std::nullopt;
}

QString UserDefaults::folderPath() const
{
    return QFileInfo(m_filePath).absolutePath();
}

QString UserDefaults::apartFileName(const QString& key, int generation) const
{
    QString base = QFileInfo(m_filePath).fileName();
    if (base.endsWith(QLatin1String(".json"))) {
        base.chop(5);
    }
    return base + QLatin1Char('.') + key + QLatin1Char('.') + QString::number(generation) + QStringLiteral(".txt");
}

void UserDefaults::takeTextsKeptApart(QVariantMap& values)
{
    m_apartFiles.clear();
    m_apartTexts.clear();
    m_apartIdentities.clear();
    m_unresolvedApartFiles.clear();
    const QStringList keys = values.keys();
    for (const QString& key : keys) {
        const QVariant value = values.value(key);
        if (value.typeId() != QMetaType::QJsonValue) {
            continue;
        }
        const QJsonObject marker = value.value<QJsonValue>().toObject();
        const QString name = marker.value(QLatin1String(kKeptInFile)).toString();
        if (name.isEmpty()) {
            continue;
        }
        // Only the two names this key may use, in this folder: the file never sends a read elsewhere.
        if (!canKeepApart(key) || (name != apartFileName(key, 1) && name != apartFileName(key, 2))) {
            TOLVANE_REPORT(QStringLiteral("settings file %1: \"%2\" points at %3, which is not where settings keep "
                                          "it; the entry is left as it is")
                               .arg(m_filePath, key, name));
            // Whatever it names stays where it is, for whoever fixes the entry.
            m_unresolvedApartFiles << name;
            continue;
        }
        const QString path = folderPath() + QLatin1Char('/') + name;
        // A link there is never followed: the settings folder must not send a read anywhere else.
        const RegularFileRead read = readRegularFile(path, m_limits.valueBytes, FileLinks::refuse);
        QString problem = read.problem;
        if (read.outcome == RegularFileRead::Outcome::read) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
            QString text = decoder.decode(read.bytes);
            if (!decoder.hasError()) {
                values.insert(key, text);
                m_apartFiles.insert(key, name);
                m_apartTexts.insert(key, text);
                m_apartIdentities.insert(name, { read.device, read.inode });
                continue;
            }
            problem = QStringLiteral("is not UTF-8 text");
        }
        if (read.outcome == RegularFileRead::Outcome::missing) {
            TOLVANE_REPORT(QStringLiteral("the setting \"%1\" was kept in %2, which is missing; it reads as not set")
                               .arg(key, path));
            values.remove(key);
            continue;
        }
        // Keep the bytes: move the file aside as a broken settings file is.
        const QString aside = moveFileAside(path);
        if (!aside.isEmpty()) {
            TOLVANE_REPORT(QStringLiteral("the setting \"%1\" was kept in %2, which %3; moved it to %4, the setting "
                                          "reads as not set")
                               .arg(key, path, problem, aside));
            values.remove(key);
        } else {
            TOLVANE_REPORT(QStringLiteral("the setting \"%1\" was kept in %2, which %3; it reads as not set")
                               .arg(key, path, problem));
            m_unresolvedApartFiles << name;
        }
    }
}

std::optional<QVariantMap> UserDefaults::changedOnDisk()
{
    if (m_blocked) {
        return std::nullopt;
    }
    const RegularFileRead read = readRegularFile(m_filePath, m_limits.fileBytes);
    // A file removed by hand gets this program's values back; one that cannot even be opened now is
    // left to the write, which reports it.
    if (read.outcome == RegularFileRead::Outcome::missing
        || (read.outcome == RegularFileRead::Outcome::unusable && !read.opened)
        || (read.outcome == RegularFileRead::Outcome::read && read.bytes == m_lastBytes)) {
        return std::nullopt;
    }
    return parsedOrMovedAside(read);
}

QString UserDefaults::asideName(const QString& path)
{
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n) {
        aside = path + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    return aside;
}

QString UserDefaults::moveFileAside(const QString& path)
{
    // A rename moves a link itself, never what it points at.
    const QString aside = asideName(path);
    return ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0 ? aside
                                                                                                   : QString();
}

void UserDefaults::moveUnnamedFileAside(const QString& name, const QString& why)
{
    const QString path = folderPath() + QLatin1Char('/') + name;
    const QString aside = moveFileAside(path);
    if (aside.isEmpty()) {
        TOLVANE_REPORT(QStringLiteral("%1 %2 and could not be moved aside (%3); it is left as it is")
                           .arg(path, why, QString::fromLocal8Bit(std::strerror(errno))));
    } else {
        TOLVANE_REPORT(QStringLiteral("%1 %2; moved it to %3").arg(path, why, aside));
    }
}

void UserDefaults::removeReplacedFile(const QString& name)
{
    const QString path = folderPath() + QLatin1Char('/') + name;
    const auto identity = m_apartIdentities.value(name);
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return;
    }
    // Only the very file this program read or wrote, whose text it has just replaced; anything put
    // under its name since holds something else.
    if (S_ISREG(info.st_mode) && quint64(info.st_dev) == identity.first && quint64(info.st_ino) == identity.second) {
        ::unlink(QFile::encodeName(path).constData());
    } else {
        moveUnnamedFileAside(name, QStringLiteral("took the place of a text the settings file no longer names"));
    }
}

void UserDefaults::moveAside(const QString& problem)
{
    m_lastBytes.clear();
    m_apartFiles.clear();
    m_apartTexts.clear();
    m_apartIdentities.clear();
    // Keep the user's bytes: move the file aside and start empty, never write over it.
    const QString aside = moveFileAside(m_filePath);
    if (!aside.isEmpty()) {
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2; moved it to %3 and started with default settings")
                        .arg(m_filePath, problem, aside));
    } else {
        m_blocked = true;
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2 and could not be moved aside; settings will not be "
                                   "saved this session")
                        .arg(m_filePath, problem));
    }
}

void UserDefaults::keepOutOfFile(const QString& key, KeptOutFound found)
{
    m_keptOut.insert(key, KeptOut { std::move(found), std::nullopt });
    // A value read before the key was known to be kept out is taken out of the settings now.
    if (m_values.contains(key)) {
        QVariantMap values { { key, m_values.take(key) } };
        takeKeptOut(values);
    }
}

void UserDefaults::takeKeptOut(QVariantMap& values)
{
    for (auto it = m_keptOut.begin(); it != m_keptOut.end(); ++it) {
        if (!values.contains(it.key())) {
            it->value.reset();
            continue;
        }
        // It stays in the file until it is safe elsewhere, but the settings are needed now.
        const QVariant found = values.take(it.key());
        const std::optional<QVariant> before = std::exchange(it->value, found);
        if (it->found) {
            it->found(found, before);
        }
    }
}

UserDefaults::Release UserDefaults::releaseKeptOut(const QString& key, const QVariant& value, QString* problem)
{
    // An outside edit since the value was found is taken in first, as a change would.
    if (auto disk = changedOnDisk()) {
        m_values = *disk;
    }
    // The file meanwhile holds another value (on its own way elsewhere) or none at all.
    auto it = m_keptOut.find(key);
    if (it == m_keptOut.end() || it->value != value) {
        return Release::replaced;
    }
    it->value.reset();
    // Still in the file as it is on disk when this write fails; the next write that succeeds leaves it out.
    return persist(m_values, problem) == WriteOutcome::written ? Release::removed : Release::notWritten;
}

UserDefaults::WriteOutcome UserDefaults::persist(const QVariantMap& values, QString* problem)
{
    if (m_blocked) {
        *problem = QStringLiteral("the unreadable file there is kept untouched");
        return WriteOutcome::failed;
    }
    ensureFolder(folderPath());
    QVariantMap written = values;
    for (auto it = m_keptOut.constBegin(); it != m_keptOut.constEnd(); ++it) {
        if (it->value) {
            written.insert(it.key(), *it->value);
        }
    }

    // Long texts go to files of their own; one that did not change keeps its file.
    QMap<QString, QString> apartFiles;
    QMap<QString, QString> apartTexts;
    QList<std::pair<QString, QByteArray>> newFiles;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QString || !canKeepApart(it.key())) {
            continue;
        }
        const QString text = it.value().toString();
        const QString& key = it.key();
        const QString previousFile = m_apartFiles.value(key);
        QString file;
        if (!previousFile.isEmpty() && sameText(m_apartTexts.value(key), text)) {
            file = previousFile;
        } else {
            // Each UTF-16 unit takes one to three bytes of UTF-8.
            if (text.size() * 3 <= m_limits.inlineBytes) {
                continue;
            }
            QByteArray utf8 = text.toUtf8();
            if (utf8.size() <= m_limits.inlineBytes) {
                continue;
            }
            if (utf8.size() > m_limits.valueBytes) {
                *problem = QStringLiteral("the setting \"%1\" is %2, more than the %3 one setting may hold")
                               .arg(key, byteCount(utf8.size()), byteCount(m_limits.valueBytes));
                return WriteOutcome::tooLarge;
            }
            file = apartFileName(key, previousFile == apartFileName(key, 1) ? 2 : 1);
            newFiles.append({ file, std::move(utf8) });
        }
        apartFiles.insert(key, file);
        apartTexts.insert(key, text);
        written.insert(key, QVariant::fromValue(QJsonValue(QJsonObject { { QLatin1String(kKeptInFile), file } })));
    }

    const QByteArray bytes = DefaultsFile::serialize(written);
    if (bytes.size() > m_limits.fileBytes) {
        *problem = QStringLiteral("the settings would come to %1, more than the %2 a settings file may hold")
                       .arg(byteCount(bytes.size()), byteCount(m_limits.fileBytes));
        return WriteOutcome::tooLarge;
    }

    // The texts first, under names the file on disk does not use, then the file that names them: a
    // crash or a full disk at any point leaves the old settings or the new ones, never half of them.
    // Each text goes into a file made new, so nothing at its name (a link, a file of someone else's)
    // is followed or written over.
    QStringList savedNow;
    QMap<QString, std::pair<quint64, quint64>> identities;
    const auto dropNewFiles = [this, &savedNow] {
        for (const QString& name : std::as_const(savedNow)) {
            QFile::remove(folderPath() + QLatin1Char('/') + name);
        }
    };
    QString error;
    for (const auto& [name, utf8] : std::as_const(newFiles)) {
        const QString path = folderPath() + QLatin1Char('/') + name;
        NewFileOutcome saved = saveNewFile(path, utf8, &error);
        if (saved == NewFileOutcome::nameTaken) {
            moveUnnamedFileAside(name, QStringLiteral("was in the way of a new text and is not named by the settings "
                                                      "file"));
            saved = saveNewFile(path, utf8, &error);
        }
        struct stat info {};
        if (saved != NewFileOutcome::saved || ::lstat(QFile::encodeName(path).constData(), &info) != 0) {
            dropNewFiles();
            *problem = QStringLiteral("%1: %2").arg(path, error);
            return WriteOutcome::failed;
        }
        savedNow << name;
        identities.insert(name, { quint64(info.st_dev), quint64(info.st_ino) });
    }
    if (!saveFile(m_filePath, bytes, &error)) {
        dropNewFiles();
        *problem = error;
        return WriteOutcome::failed;
    }
    for (auto it = m_apartFiles.constBegin(); it != m_apartFiles.constEnd(); ++it) {
        if (apartFiles.value(it.key()) != it.value()) {
            removeReplacedFile(it.value());
        }
    }
    for (auto it = apartFiles.constBegin(); it != apartFiles.constEnd(); ++it) {
        identities.insert(it.value(), identities.value(it.value(), m_apartIdentities.value(it.value())));
    }
    m_apartFiles = apartFiles;
    m_apartTexts = apartTexts;
    m_apartIdentities = identities;
    m_lastBytes = bytes;
    return WriteOutcome::written;
}

void UserDefaults::reportFailure(const QString& problem)
{
    m_lastWriteProblem = problem;
    // One line and one notice per run of failures: a full disk must not flood the log on every change.
    if (m_writeFailureLogged) {
        return;
    }
    m_writeFailureLogged = true;
    TOLVANE_REPORT(QStringLiteral("could not save settings to %1: %2").arg(m_filePath, problem));
    emit writeFailed(m_filePath, problem);
}

void UserDefaults::removeLeftoversOfInterruptedWrites()
{
    const QDir folder(folderPath());
    const QString fileName = QFileInfo(m_filePath).fileName();
    QString base = fileName;
    if (base.endsWith(QLatin1String(".json"))) {
        base.chop(5);
    }
    const QRegularExpression apart(QLatin1Char('^') + QRegularExpression::escape(base)
        + QStringLiteral("\\.[A-Za-z0-9_]{1,64}\\.[12]\\.txt$"));
    const QStringList referenced = QStringList(m_apartFiles.values()) + m_unresolvedApartFiles;
    int removed = 0;
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const bool sideFile = apart.match(name).hasMatch();
        // A text file nobody points at is moved aside only when the settings file was read: after a
        // broken one was moved aside, its texts stay with it. It may hold the only copy of a note (the
        // settings file restored alone from a backup), so it is kept, never removed.
        if (sideFile && m_readWhole && !referenced.contains(name)) {
            moveUnnamedFileAside(name, QStringLiteral("is not named by the settings file"));
            continue;
        }
        // Only the temporary files of this program's own writer are removed; nothing else is.
        const QString target = targetOfTemporaryFile(name);
        const bool temporary = target == fileName || apart.match(target).hasMatch();
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        struct stat info {};
        if (temporary && ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode)
            && ::unlink(path.constData()) == 0) {
            ++removed;
        }
    }
    if (removed > 0) {
        TOLVANE_LOG(QStringLiteral("removed %1 files left beside %2 by a write that was cut short")
                        .arg(removed)
                        .arg(m_filePath));
    }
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
    if (m_keptOut.contains(key)) {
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
    return change({ { key, stored } }, nullptr);
}

bool UserDefaults::remove(const QString& key)
{
    return change({ { key, std::nullopt } }, nullptr);
}

bool UserDefaults::setValues(const QVariantMap& values, QString* problem)
{
    Changes changes;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const auto stored = storable(it.value());
        const bool keptOut = m_keptOut.contains(it.key());
        if (keptOut || !stored) {
            if (problem) {
                *problem = keptOut
                    ? QStringLiteral("the setting \"%1\" belongs in the keyring, not in the settings file").arg(it.key())
                    : QStringLiteral("the setting \"%1\" holds a value of a type the settings file cannot keep")
                          .arg(it.key());
            }
            return false;
        }
        changes.append({ it.key(), stored });
    }
    return change(changes, problem);
}

bool UserDefaults::change(const Changes& changes, QString* problem)
{
    // Someone edited the file while we ran: their keys stay, this program's changes win for their keys.
    QStringList announced;
    if (auto disk = changedOnDisk()) {
        // Changes that never reached the disk stay as they are in memory.
        for (auto it = m_unsaved.constBegin(); it != m_unsaved.constEnd(); ++it) {
            if (it.value()) {
                disk->insert(it.key(), *it.value());
            } else {
                disk->remove(it.key());
            }
        }
        announced = differingKeys(m_values, *disk);
        m_values = *disk;
    }
    QVariantMap next = m_values;
    QStringList changedKeys;
    // A value the file already holds is not written again (an fsync each time); while a failed
    // write's changes wait, any change is a chance to store them.
    const bool fileCurrent = m_unsaved.isEmpty() && !m_blocked;
    for (const auto& [key, value] : changes) {
        if (value) {
            if (fileCurrent && m_values.value(key) == *value) {
                continue;
            }
            next.insert(key, *value);
            changedKeys << key;
        } else if (next.remove(key) > 0) {
            changedKeys << key;
        }
    }
    if (changedKeys.isEmpty()) {
        for (const QString& key : std::as_const(announced)) {
            emit valueChanged(key);
        }
        return true;
    }
    QString why;
    const WriteOutcome outcome = persist(next, &why);
    if (outcome == WriteOutcome::tooLarge) {
        // The limits cannot hold it, now or later: nothing changes, so the next write is not refused too.
        reportFailure(why);
        m_lastWriteRefused = true;
        if (problem) {
            *problem = why;
        }
        for (const QString& key : std::as_const(announced)) {
            emit valueChanged(key);
        }
        return false;
    }
    // Written or not, the change holds for this run; a later write that succeeds stores it.
    for (const auto& [key, value] : changes) {
        if (outcome == WriteOutcome::written) {
            break;
        }
        m_unsaved.insert(key, value);
    }
    m_lastWriteRefused = false;
    if (outcome == WriteOutcome::written) {
        m_unsaved.clear();
        m_writeFailureLogged = false;
        m_lastWriteProblem.clear();
    }
    m_values = std::move(next);
    for (const QString& key : std::as_const(changedKeys)) {
        announced.removeAll(key);
        announced << key;
    }
    if (outcome == WriteOutcome::failed) {
        reportFailure(why);
        if (problem) {
            *problem = why;
        }
    }
    for (const QString& key : std::as_const(announced)) {
        emit valueChanged(key);
    }
    return outcome == WriteOutcome::written;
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
