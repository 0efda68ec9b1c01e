/*
 * Converts the settings record to and from JSON and sums it up for the log. All three directions
 * walk the same field tables, so a member added to a table takes part in each of them. The nested
 * advanced record is not in the top-level table and is handled by hand beside it. Problems gather
 * in the writer or reader and are checked once after the walk, so a caller gets a whole result or
 * none.
 */
#include "UserData/TolvaneSettings.h"

#include "UserData/SettingsFields.h"
#include "UserData/SettingsJson.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>

#include <type_traits>

namespace
{

// The error pointer is optional throughout, so reasons are stored through this check.
void setError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

} // namespace

std::optional<QJsonObject> TolvaneSettings::toJson(QString* error) const
{
    SettingsJsonWriter writer;
    SettingsFields::forEach(SettingsFields::topLevel(), [&](const auto& field) {
        // No settings file carries the API key.
        if (field.role != SettingsFieldRole::importOnly) {
            writer.write(field.key, this->*field.member);
        }
    });
    if (!writer.ok()) {
        setError(error, writer.error());
        return std::nullopt;
    }
    QJsonObject object = writer.object();
    if (advancedSettings) {
        // The caller's error pointer goes straight down, so the nested record has already had its
        // chance to give the reason when this returns nothing.
        const auto nested = advancedSettings->toJson(error);
        if (!nested) {
            return std::nullopt;
        }
        // This key must stay the same as the one fromJson looks up, or an exported file would lose
        // its advanced part on import.
        object.insert(QStringLiteral("advancedSettings"), *nested);
    }
    return object;
}

std::optional<QByteArray> TolvaneSettings::toJsonText(QString* error) const
{
    const auto object = toJson(error);
    if (!object) {
        return std::nullopt;
    }
    return QJsonDocument(*object).toJson(QJsonDocument::Indented);
}

std::optional<TolvaneSettings> TolvaneSettings::fromJson(const QJsonObject& object, QString* error)
{
    TolvaneSettings settings;
    SettingsJsonReader reader(object);
    // Unlike toJson, this walk skips no role, which is how an API key in an imported file gets
    // into the record.
    SettingsFields::forEach(SettingsFields::topLevel(),
        [&](const auto& field) { reader.read(field.key, settings.*field.member); });
    if (const auto nested = reader.readObject("advancedSettings")) {
        QString nestedError;
        settings.advancedSettings = AdvancedTolvaneSettings::fromJson(*nested, &nestedError);
        if (!settings.advancedSettings) {
            // Without this, a bad nested object would look like an absent one and the rest would
            // be imported without a word.
            reader.fail(nestedError);
        }
    }
    if (!reader.ok()) {
        setError(error, reader.error());
        return std::nullopt;
    }
    return settings;
}

std::optional<TolvaneSettings> TolvaneSettings::fromJsonText(const QByteArray& text, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    // This comes before the object check, because a failed parse yields a null document and would
    // otherwise be reported as holding no settings object.
    if (parseError.error != QJsonParseError::NoError) {
        setError(error,
            QStringLiteral("not valid JSON (%1 at offset %2)")
                .arg(parseError.errorString())
                .arg(parseError.offset));
        return std::nullopt;
    }
    // Valid JSON can still be an array: [1] parses but stops here.
    if (!document.isObject()) {
        setError(error, QStringLiteral("the file holds no settings object"));
        return std::nullopt;
    }
    return fromJson(document.object(), error);
}

// Top-level and advanced members appear side by side in one pair of braces, for example
// {showToolBar=true, webViewZoom=0.85, chatUrl=set}.
QString TolvaneSettings::description() const
{
    QStringList parts;
    const auto describe = [&parts](const auto& field, const auto& value) {
        using Value = typename std::decay_t<decltype(field)>::Value;
        if (!value || field.role == SettingsFieldRole::importOnly) {
            return;
        }
        const QLatin1String name(field.key);
        if constexpr (std::is_same_v<Value, bool>) {
            parts << QStringLiteral("%1=%2").arg(name, *value ? "true" : "false");
        } else if constexpr (std::is_same_v<Value, QString>) {
            // A written group code has four characters; the cut at eight keeps a long imported
            // text from filling the log.
            if (field.role == SettingsFieldRole::group) {
                parts << QStringLiteral("%1=\"%2\"").arg(name, value->left(8));
            } else {
                // Free texts (addresses, notes) can carry private data; the log only says whether
                // they are set.
                parts << QStringLiteral("%1=%2").arg(name, value->isEmpty() ? "empty" : "set");
            }
        } else {
            // Integers and doubles end up here. The calls are chained because the form of arg that
            // takes several arguments accepts only strings.
            parts << QStringLiteral("%1=%2").arg(name).arg(*value);
        }
    };
    SettingsFields::forEach(
        SettingsFields::topLevel(), [&](const auto& field) { describe(field, this->*field.member); });
    if (advancedSettings) {
        SettingsFields::forEach(SettingsFields::advanced(),
            [&](const auto& field) { describe(field, *advancedSettings.*field.member); });
    }
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}
