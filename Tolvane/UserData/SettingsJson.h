#pragma once

#include <QJsonObject>
#include <QString>

#include <cmath>
#include <optional>

// Strict member-by-member reading and writing of the settings records' JSON objects. A missing or
// null member is absent; any value of another type stops the reading with a reason naming the key.
class SettingsJsonReader
{
public:
    explicit SettingsJsonReader(const QJsonObject& object, QString prefix = {})
        : m_object(object)
        , m_prefix(std::move(prefix))
    {
    }

    void read(const char* key, std::optional<bool>& out);
    void read(const char* key, std::optional<qint64>& out);
    void read(const char* key, std::optional<double>& out);
    void read(const char* key, std::optional<QString>& out);
    // The nested object of `key`, when present and an object; fails on any other type.
    std::optional<QJsonObject> readObject(const char* key);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    void fail(const QString& error);

private:
    // The member under `key`, or nullopt when missing, null, or an earlier member already failed.
    std::optional<QJsonValue> present(const char* key) const;
    void wrongType(const char* key, const char* expected);

    QJsonObject m_object;
    QString m_prefix;
    QString m_error;
};

class SettingsJsonWriter
{
public:
    template <typename T> void write(const char* key, const std::optional<T>& value)
    {
        if (value) {
            m_object.insert(QLatin1String(key), *value);
        }
    }
    void write(const char* key, const std::optional<double>& value);
    void writeObject(const char* key, const QJsonObject& object)
    {
        m_object.insert(QLatin1String(key), object);
    }

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    const QJsonObject& object() const { return m_object; }

private:
    QJsonObject m_object;
    QString m_error;
};
