/*
 * Turns the advanced settings into JSON and back. Both directions walk the same field table, so a
 * member listed there is written and read under one key.
 */
#include "UserData/AdvancedTolvaneSettings.h"

#include "UserData/SettingsFields.h"
#include "UserData/SettingsJson.h"

std::optional<QJsonObject> AdvancedTolvaneSettings::toJson(QString* error) const
{
    SettingsJsonWriter writer;
    SettingsFields::forEach(
        SettingsFields::advanced(), [&](const auto& field) { writer.write(field.key, this->*field.member); });
    // Asked once, after the walk over all fields; one failure means no object at all.
    if (!writer.ok()) {
        if (error) {
            *error = writer.error();
        }
        return std::nullopt;
    }
    return writer.object();
}

std::optional<AdvancedTolvaneSettings> AdvancedTolvaneSettings::fromJson(
    const QJsonObject& object, QString* error)
{
    AdvancedTolvaneSettings settings;
    SettingsJsonReader reader(object, QStringLiteral("advancedSettings."));
    SettingsFields::forEach(SettingsFields::advanced(),
        [&](const auto& field) { reader.read(field.key, settings.*field.member); });
    // Settings filled in part are dropped here, never returned.
    if (!reader.ok()) {
        if (error) {
            *error = reader.error();
        }
        return std::nullopt;
    }
    return settings;
}
