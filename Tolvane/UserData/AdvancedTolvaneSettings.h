#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The side-bar size limits and the search-history size, nested in the settings file as
// "advancedSettings". Every member may be absent; absent is not the same as 0.
struct AdvancedTolvaneSettings {
    std::optional<double> sideBarMinWidth;
    std::optional<double> sideBarMinHeight;
    std::optional<double> sideBarMaxWidthPercent;
    std::optional<double> sideBarMaxHeightPercent;
    std::optional<qint64> searchHistoryCount;

    bool operator==(const AdvancedTolvaneSettings&) const = default;

    // The JSON object of the present members; nullopt (with the reason) when a size is not finite.
    std::optional<QJsonObject> toJson(QString* error = nullptr) const;
    // Strict reading: a missing or null member is absent, a member of another type fails the whole
    // record (reason in `error`), unknown members are ignored.
    static std::optional<AdvancedTolvaneSettings> fromJson(
        const QJsonObject& object, QString* error = nullptr);
};
