#include "UserData/AdvancedTolvaneSettings.h"

#include "UserData/SettingsJson.h"

std::optional<QJsonObject> AdvancedTolvaneSettings::toJson(QString* error) const
{
    SettingsJsonWriter writer;
    writer.write("sideBarMinWidth", sideBarMinWidth);
    writer.write("sideBarMinHeight", sideBarMinHeight);
    writer.write("sideBarMaxWidthPercent", sideBarMaxWidthPercent);
    writer.write("sideBarMaxHeightPercent", sideBarMaxHeightPercent);
    writer.write("searchHistoryCount", searchHistoryCount);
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
    reader.read("sideBarMinWidth", settings.sideBarMinWidth);
    reader.read("sideBarMinHeight", settings.sideBarMinHeight);
    reader.read("sideBarMaxWidthPercent", settings.sideBarMaxWidthPercent);
    reader.read("sideBarMaxHeightPercent", settings.sideBarMaxHeightPercent);
    reader.read("searchHistoryCount", settings.searchHistoryCount);
    if (!reader.ok()) {
        if (error) {
            *error = reader.error();
        }
        return std::nullopt;
    }
    return settings;
}
