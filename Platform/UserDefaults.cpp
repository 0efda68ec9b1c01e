#include "Platform/UserDefaults.h"

#include "Platform/DefaultsFile.h"
#include "Platform/Log.h"
#include "Platform/RegularFile.h"
#include "Platform/SaveFile.h"
#include "Platform/UnreadableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Platform
{

namespace
{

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

// In single precision, as the store has always handed numbers back. A number beyond its range (a
// hand-edited 1e308) becomes the largest single-precision number of its sign: the conversion itself
// would be undefined, and an infinite size or zoom could not be written to a settings file again.
float singlePrecision(double number)
{
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(number, -largest, largest));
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
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/Tolvane");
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
    , m_texts(filePath, limits.inlineBytes, limits.valueBytes)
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
    QString problem;
    auto values = settingsInFile(read, &problem);
    if (!values) {
        moveAside(problem);
        return std::nullopt;
    }
    m_lastBytes = read.bytes;
    m_texts.take(*values);
    takeKeptOut(*values);
    return values;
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

void UserDefaults::moveAside(const QString& problem)
{
    m_lastBytes.clear();
    m_texts.forget();
    // Keep the user's bytes: move the file aside and start empty, never write over it.
    const QString aside = moveUnreadableFileAside(m_filePath);
    if (!aside.isEmpty()) {
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2; moved it to %3 and started with default settings")
                           .arg(m_filePath, problem, aside));
    } else {
        m_blocked = true;
        TOLVANE_REPORT(
            QStringLiteral("settings file %1 %2 and could not be moved aside; settings will not be "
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

UserDefaults::Release UserDefaults::releaseKeptOut(
    const QString& key, const QVariant& value, QString* problem)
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
    ensureFolder(QFileInfo(m_filePath).absolutePath());
    QVariantMap written = values;
    for (auto it = m_keptOut.constBegin(); it != m_keptOut.constEnd(); ++it) {
        if (it->value) {
            written.insert(it.key(), *it->value);
        }
    }
    auto texts = m_texts.plan(values, written, problem);
    if (!texts) {
        return WriteOutcome::tooLarge;
    }
    const QByteArray bytes = DefaultsFile::serialize(written);
    if (bytes.size() > m_limits.fileBytes) {
        *problem = QStringLiteral("the settings would come to %1, more than the %2 a settings file may hold")
                       .arg(byteCount(bytes.size()), byteCount(m_limits.fileBytes));
        return WriteOutcome::tooLarge;
    }

    // The texts first, then the file that names them: a crash or a full disk at any point leaves the
    // old settings or the new ones, never half of them.
    if (!m_texts.writeNewFiles(*texts, problem)) {
        return WriteOutcome::failed;
    }
    QString error;
    if (!saveFile(m_filePath, bytes, &error)) {
        m_texts.dropNewFiles(*texts);
        *problem = error;
        return WriteOutcome::failed;
    }
    m_texts.commit(*texts);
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
    m_texts.tidyFolder(m_readWhole);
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
        return singlePrecision(value.toDouble());
    case QMetaType::QString: {
        const auto number = numberInText(value.toString());
        return number ? singlePrecision(*number) : 0.0f;
    }
    default:
        return 0.0f;
    }
}

bool UserDefaults::set(const QString& key, const QVariant& value)
{
    if (m_keptOut.contains(key)) {
        TOLVANE_REPORT(
            QStringLiteral("refused to store %1 in the settings file; it belongs in the keyring").arg(key));
        return false;
    }
    if (!value.isValid()) {
        return remove(key);
    }
    const auto stored = storable(value);
    if (!stored) {
        TOLVANE_REPORT(
            QStringLiteral("refused to store %1: a value of type %2 cannot be kept in the settings file")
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
                    ? QStringLiteral("the setting \"%1\" belongs in the keyring, not in the settings file")
                          .arg(it.key())
                    : QStringLiteral(
                        "the setting \"%1\" holds a value of a type the settings file cannot keep")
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
