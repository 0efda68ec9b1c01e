#pragma once

#include "UserData/AdvancedTolvaneSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Everything a settings file carries; the member names are the file's JSON keys. Every member may be
// absent. `searchKey` is read from a file that carries it but never written to one.
struct TolvaneSettings {
    std::optional<bool> experimentalEnabled;
    std::optional<bool> showToolBar;
    std::optional<bool> startAtLogin;
    std::optional<bool> stickyMenu;
    std::optional<bool> hemingwayEnabled;
    std::optional<bool> isAlternateViewVisible;
    std::optional<bool> isDarkMode;
    std::optional<bool> onboardingCompleted;
    std::optional<QString> onboardingChatURL;
    std::optional<qint64> releaseNoteBuildVersion;
    std::optional<double> webViewHeight;
    std::optional<double> webViewWidth;
    std::optional<double> webViewFSToggleHeight;
    std::optional<double> webViewFSToggleWidth;
    std::optional<double> webViewZoom;
    std::optional<qint64> lastVisibleWebView;
    std::optional<qint64> lastTimeChatGPTVisible;
    std::optional<QString> sideBarGroup1;
    std::optional<QString> sideBarGroup2;
    std::optional<QString> sideBarGroup3;
    std::optional<QString> sideBarGroup4;
    std::optional<QString> chatUrl;
    std::optional<QString> bardUrl;
    std::optional<QString> bitUrl;
    std::optional<QString> gitUrl;
    std::optional<QString> hemingwayUrl;
    std::optional<QString> jiraUrl;
    std::optional<QString> searchKey;
    std::optional<QString> markdownString;
    std::optional<AdvancedTolvaneSettings> advancedSettings;

    bool operator==(const TolvaneSettings&) const = default;

    // The JSON object of the present members, without `searchKey`; nullopt (with the reason) when a
    // size or the zoom is not finite.
    std::optional<QJsonObject> toJson(QString* error = nullptr) const;
    // The same, as pretty-printed UTF-8 text.
    std::optional<QByteArray> toJsonText(QString* error = nullptr) const;

    // Strict reading of a whole settings file: the text must be one JSON object; a missing or null
    // member is absent; a member of another type (1 for a Boolean, 12.5 for an integer, a number for
    // a text) fails the whole record with the reason in `error`; unknown members are ignored.
    static std::optional<TolvaneSettings> fromJson(const QJsonObject& object, QString* error = nullptr);
    static std::optional<TolvaneSettings> fromJsonText(const QByteArray& text, QString* error = nullptr);

    // A one-line account of the present members for the log, leaving out the API key and the texts
    // that may carry private data (addresses, notes); those are shown only as present.
    QString description() const;
};
