#include "Platform/UserDefaults.h"

#include "Platform/Clock.h"
#include "Platform/DefaultsFile.h"
#include "Platform/Log.h"
#include "Platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <limits>

namespace Platform {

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
    QFile file(m_filePath);
    if (!file.exists()) {
        return;
    }
    QString problem;
    if (!file.open(QIODevice::ReadOnly)) {
        problem = QStringLiteral("cannot be read (%1)").arg(file.errorString());
    } else {
        const QByteArray bytes = file.readAll();
        file.close();
        QString error;
        if (auto values = DefaultsFile::parse(bytes, &error)) {
            if (values->remove(kCredentialKey) > 0) {
                TOLVANE_REPORT(QStringLiteral("ignoring an API key found in %1; it is dropped at the next save")
                                .arg(m_filePath));
            }
            m_values = *values;
            return;
        }
        problem = QStringLiteral("is not a settings file (%1)").arg(error);
    }

    // Keep the user's bytes: move the file aside and start empty, never write over it.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_filePath + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n) {
        aside = m_filePath + QStringLiteral(".corrupt-") + stamp + QLatin1Char('-') + QString::number(n);
    }
    if (QFile::rename(m_filePath, aside)) {
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2; moved it to %3 and started with default settings")
                        .arg(m_filePath, problem, aside));
    } else {
        m_blocked = true;
        TOLVANE_REPORT(QStringLiteral("settings file %1 %2 and could not be moved aside; settings will not be "
                                   "saved this session")
                        .arg(m_filePath, problem));
    }
}

bool UserDefaults::persist(const QVariantMap& values)
{
    QString error;
    if (m_blocked) {
        error = QStringLiteral("the unreadable file there is kept untouched");
    } else {
        ensureFolder(QFileInfo(m_filePath).absolutePath());
        // A crash or a full disk leaves either the old file or the new one, never half of one.
        if (saveFile(m_filePath, DefaultsFile::serialize(values), &error)) {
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
    QVariantMap next = m_values;
    next.insert(key, *stored);
    if (!persist(next)) {
        return false;
    }
    m_values = std::move(next);
    emit valueChanged(key);
    return true;
}

bool UserDefaults::remove(const QString& key)
{
    if (!m_values.contains(key)) {
        return true;
    }
    QVariantMap next = m_values;
    next.remove(key);
    if (!persist(next)) {
        return false;
    }
    m_values = std::move(next);
    emit valueChanged(key);
    return true;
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
