/*
 * Reads and writes optional members of a JSON object, keeping the first failure as the result. In
 * the reader, each read goes through present(), which yields nothing once an error is set, so a
 * caller can read all members in a row and check ok() once at the end. An absent member leaves its
 * output as it was.
 */
#include "UserData/SettingsJson.h"

#include <QJsonValue>

std::optional<QJsonValue> SettingsJsonReader::present(const char* key) const
{
    if (!ok()) {
        return std::nullopt;
    }
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    return value;
}

void SettingsJsonReader::fail(const QString& error)
{
    // The first reason wins. ok() tests for an empty text, so a failure needs a non-empty one.
    if (ok()) {
        m_error = error;
    }
}

void SettingsJsonReader::wrongType(const char* key, const char* expected)
{
    // The prefix lets a nested reader name the full path of the member in its message.
    fail(QStringLiteral("\"%1%2\" must be %3").arg(m_prefix, QLatin1String(key), QLatin1String(expected)));
}

void SettingsJsonReader::read(const char* key, std::optional<bool>& out)
{
    const auto value = present(key);
    if (!value) {
        return;
    }
    if (!value->isBool()) {
        return wrongType(key, "true or false");
    }
    out = value->toBool();
}

void SettingsJsonReader::read(const char* key, std::optional<qint64>& out)
{
    const auto value = present(key);
    if (!value) {
        return;
    }
    // toInteger() falls back to its argument for anything that is no whole number in the 64-bit
    // range; two different fallbacks tell a real value from the fallback.
    if (!value->isDouble() || value->toInteger(0) != value->toInteger(1)) {
        return wrongType(key, "a whole number");
    }
    // 7 gives 7 with both fallbacks and gets here; 2.5 gives 0 and then 1, and is refused above.
    out = value->toInteger();
}

void SettingsJsonReader::read(const char* key, std::optional<double>& out)
{
    const auto value = present(key);
    if (!value) {
        return;
    }
    if (!value->isDouble()) {
        return wrongType(key, "a number");
    }
    out = value->toDouble();
}

void SettingsJsonReader::read(const char* key, std::optional<QString>& out)
{
    const auto value = present(key);
    if (!value) {
        return;
    }
    if (!value->isString()) {
        return wrongType(key, "text");
    }
    out = value->toString();
}

// nullopt means either absent or of the wrong type; ok() tells the two apart.
std::optional<QJsonObject> SettingsJsonReader::readObject(const char* key)
{
    const auto value = present(key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->isObject()) {
        wrongType(key, "an object");
        return std::nullopt;
    }
    return value->toObject();
}

// Chosen over the template for doubles, since a non-template overload wins an equal match.
void SettingsJsonWriter::write(const char* key, const std::optional<double>& value)
{
    if (!value) {
        return;
    }
    // JSON has no infinity or NaN; Qt would write null, which reads back as an absent setting.
    if (!std::isfinite(*value)) {
        if (ok()) {
            m_error = QStringLiteral("\"%1\" is not a finite number").arg(QLatin1String(key));
        }
        // The member is left out but later ones are still added, so check ok() before using
        // object().
        return;
    }
    m_object.insert(QLatin1String(key), *value);
}
