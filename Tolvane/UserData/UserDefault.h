#pragma once

#include "Values/RawValue.h"

#include <QString>

#include <optional>

// One case per setting; the raw value is the key the setting is stored under.
enum class UserDefault {
    experimentalEnabled,
    showToolBar,
    startAtLogin,
    stickyMenu,
    hemingwayEnabled,
    isAlternateViewVisible,
    isDarkMode,
    onboardingCompleted,
    onboardingChatURL,
    releaseNoteBuildVersion,
    lastVisibleWebView,
    lastTimeChatGPTVisible,
    chatUrl,
    bardUrl,
    bitUrl,
    gitUrl,
    hemingwayUrl,
    jiraUrl,
    markdownString,
    sideBarGroup1,
    sideBarGroup2,
    sideBarGroup3,
    sideBarGroup4,
    sideBarMinWidth,
    sideBarMinHeight,
    sideBarMaxWidthPercent,
    sideBarMaxHeightPercent,
    searchBarHistoryCount,
    searchKey,
    searchBarSearches,
    searchBarModel,
    markdownAutoSaveEnabled,
    markdownAutoSaveInterval,
    markdownCharCountState,
    markdownNotesDefaultText,
    markdownAutoSavedText,
    allowEscapeToExitFS,
    allowCmdEscToEnterFS,
    webViewHeight,
    webViewWidth,
    webViewZoom,
    webViewFSToggleHeight,
    webViewFSToggleWidth,
};

template <> struct RawValueTraits<UserDefault> {
    using Raw = QString;
    using Result = std::optional<UserDefault>;
};

// The stored key of the setting.
QString rawValue(UserDefault key);

// The setting stored under the key text, or none.
template <> std::optional<UserDefault> fromRawValue<UserDefault>(const QString& raw);

template <> const std::vector<UserDefault>& allCases<UserDefault>();
