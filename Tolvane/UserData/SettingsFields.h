#pragma once

#include "UserData/AdvancedTolvaneSettings.h"
#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "UserData/TolvaneSettings.h"
#include "UserData/UserDefault.h"
#include "UserData/UserDefaultsHelper.h"

#include <optional>
#include <tuple>

// The members of the settings records, one line each: the JSON key (also the member's name in the
// log), the member, and the setting it is stored under. Everything that walks a record (reading it
// from the store, writing it into the store, JSON both ways, the log line) walks these tables, so a
// new setting is one new line here and cannot be forgotten in one of those places.
enum class SettingsFieldRole {
    plain,
    // A side-bar group code: an empty stored text reads as absent; the log shows its beginning.
    group,
    // The API key: read from a file that carries it, but never written to one, never read from the
    // store through the record (it lives in the credential store) and never logged.
    importOnly,
};

template <typename Record, typename T> struct SettingsField {
    using Value = T;
    const char* key;
    std::optional<T> Record::*member;
    UserDefault stored;
    SettingsFieldRole role = SettingsFieldRole::plain;
    // What a floating-point setting reads as when nothing is stored.
    double storedDefault = 0;
    // Reads the setting through the store's own typed getter (which knows its default) instead.
    T (UserDefaultsHelper::*read)() const = nullptr;
};

namespace SettingsFields
{

// Calls `visit` with each field of the table, in its order.
template <typename Table, typename Visit> void forEach(const Table& table, Visit&& visit)
{
    std::apply([&visit](const auto&... field) { (visit(field), ...); }, table);
}

template <typename T> using Top = SettingsField<TolvaneSettings, T>;
template <typename T> using Advanced = SettingsField<AdvancedTolvaneSettings, T>;

inline const auto& topLevel()
{
    using S = TolvaneSettings;
    using D = UserDefault;
    static const auto table = std::make_tuple( //
        Top<bool> { "experimentalEnabled", &S::experimentalEnabled, D::experimentalEnabled },
        Top<bool> { "showToolBar", &S::showToolBar, D::showToolBar },
        Top<bool> { "startAtLogin", &S::startAtLogin, D::startAtLogin },
        Top<bool> { "stickyMenu", &S::stickyMenu, D::stickyMenu },
        Top<bool> { "hemingwayEnabled", &S::hemingwayEnabled, D::hemingwayEnabled },
        Top<bool> { "isAlternateViewVisible", &S::isAlternateViewVisible, D::isAlternateViewVisible },
        Top<bool> { "isDarkMode", &S::isDarkMode, D::isDarkMode },
        Top<bool> { "onboardingCompleted", &S::onboardingCompleted, D::onboardingCompleted },
        Top<QString> { "onboardingChatURL", &S::onboardingChatURL, D::onboardingChatURL },
        Top<qint64> { "releaseNoteBuildVersion", &S::releaseNoteBuildVersion, D::releaseNoteBuildVersion },
        Top<double> { "webViewHeight", &S::webViewHeight, D::webViewHeight, SettingsFieldRole::plain,
            rawValue(AppearanceHeight::medium) },
        Top<double> { "webViewWidth", &S::webViewWidth, D::webViewWidth, SettingsFieldRole::plain,
            rawValue(AppearanceWidth::medium) },
        Top<double> { "webViewFSToggleHeight", &S::webViewFSToggleHeight, D::webViewFSToggleHeight,
            SettingsFieldRole::plain, rawValue(AppearanceHeight::medium) },
        Top<double> { "webViewFSToggleWidth", &S::webViewFSToggleWidth, D::webViewFSToggleWidth,
            SettingsFieldRole::plain, rawValue(AppearanceWidth::medium) },
        // Read unrounded on purpose: the file carries the value exactly as the store gives it.
        Top<double> { "webViewZoom", &S::webViewZoom, D::webViewZoom, SettingsFieldRole::plain,
            rawValue(AppearanceFontSize::normal) },
        Top<qint64> { "lastVisibleWebView", &S::lastVisibleWebView, D::lastVisibleWebView },
        Top<qint64> { "lastTimeChatGPTVisible", &S::lastTimeChatGPTVisible, D::lastTimeChatGPTVisible },
        Top<QString> { "sideBarGroup1", &S::sideBarGroup1, D::sideBarGroup1, SettingsFieldRole::group },
        Top<QString> { "sideBarGroup2", &S::sideBarGroup2, D::sideBarGroup2, SettingsFieldRole::group },
        Top<QString> { "sideBarGroup3", &S::sideBarGroup3, D::sideBarGroup3, SettingsFieldRole::group },
        Top<QString> { "sideBarGroup4", &S::sideBarGroup4, D::sideBarGroup4, SettingsFieldRole::group },
        Top<QString> { "chatUrl", &S::chatUrl, D::chatUrl },
        Top<QString> { "bardUrl", &S::bardUrl, D::bardUrl }, Top<QString> { "bitUrl", &S::bitUrl, D::bitUrl },
        Top<QString> { "gitUrl", &S::gitUrl, D::gitUrl },
        Top<QString> { "hemingwayUrl", &S::hemingwayUrl, D::hemingwayUrl },
        Top<QString> { "jiraUrl", &S::jiraUrl, D::jiraUrl },
        Top<QString> { "searchKey", &S::searchKey, D::searchKey, SettingsFieldRole::importOnly },
        Top<QString> { "markdownString", &S::markdownString, D::markdownString });
    return table;
}

// The members nested under "advancedSettings".
inline const auto& advanced()
{
    using A = AdvancedTolvaneSettings;
    using D = UserDefault;
    using H = UserDefaultsHelper;
    constexpr auto plain = SettingsFieldRole::plain;
    static const auto table = std::make_tuple( //
        Advanced<double> {
            "sideBarMinWidth", &A::sideBarMinWidth, D::sideBarMinWidth, plain, 0, &H::sideBarMinWidth },
        Advanced<double> {
            "sideBarMinHeight", &A::sideBarMinHeight, D::sideBarMinHeight, plain, 0, &H::sideBarMinHeight },
        Advanced<double> { "sideBarMaxWidthPercent", &A::sideBarMaxWidthPercent, D::sideBarMaxWidthPercent,
            plain, 0, &H::sideBarMaxWidthPercent },
        Advanced<double> { "sideBarMaxHeightPercent", &A::sideBarMaxHeightPercent, D::sideBarMaxHeightPercent,
            plain, 0, &H::sideBarMaxHeightPercent },
        Advanced<qint64> { "searchHistoryCount", &A::searchHistoryCount, D::searchBarHistoryCount, plain, 0,
            &H::searchBarHistoryCount });
    return table;
}

} // namespace SettingsFields
