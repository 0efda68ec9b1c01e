/*
 * Ties every setting to the text it is stored under, through one table that serves lookups in both
 * directions and the list of all cases. The lookups themselves are done by the shared
 * RawValueTable helpers, which are handed pointers to the members of this table's entry type. A
 * new case needs a row here as well as in the enum.
 */
#include "UserData/UserDefault.h"

namespace
{

// One row of the table. The texts are on users' disks: changing one cuts the setting off from the
// value already saved under it.
struct Entry {
    UserDefault key;
    // Points at a string literal, which lives as long as the program.
    const char* raw;
};

// Declaration order; several cases are stored under a key that differs from their name.
const Entry kEntries[] = {
    { UserDefault::experimentalEnabled, "experimentalEnabled" },
    { UserDefault::showToolBar, "showToolBar" },
    { UserDefault::startAtLogin, "startAtLogin" },
    { UserDefault::stickyMenu, "stickyMenu" },
    { UserDefault::hemingwayEnabled, "hemingwayEnabled" },
    { UserDefault::isAlternateViewVisible, "isAlternateViewVisible" },
    { UserDefault::isDarkMode, "isDarkMode" },
    { UserDefault::onboardingCompleted, "onboardingCompleted" },
    { UserDefault::onboardingChatURL, "onboardingChatURL" },
    { UserDefault::releaseNoteBuildVersion, "releaseNoteVersion" },
    { UserDefault::lastVisibleWebView, "lastVisibleWebView" },
    { UserDefault::lastTimeChatGPTVisible, "lastTimeChatGPTVisible" },
    { UserDefault::chatUrl, "chatUrl" },
    { UserDefault::bardUrl, "bardUrl" },
    { UserDefault::bitUrl, "bitUrl" },
    { UserDefault::gitUrl, "gitUrl" },
    { UserDefault::hemingwayUrl, "hemingwayUrl" },
    { UserDefault::jiraUrl, "jiraUrl" },
    { UserDefault::markdownString, "markDownString" },
    { UserDefault::sideBarGroup1, "sideBarGroup1" },
    { UserDefault::sideBarGroup2, "sideBarGroup2" },
    { UserDefault::sideBarGroup3, "sideBarGroup3" },
    { UserDefault::sideBarGroup4, "sideBarGroup4" },
    { UserDefault::sideBarMinWidth, "sideBarMinWidth" },
    { UserDefault::sideBarMinHeight, "sideBarMinHeight" },
    { UserDefault::sideBarMaxWidthPercent, "sideBarMaxWidthPercent" },
    { UserDefault::sideBarMaxHeightPercent, "sideBarMaxHeightPercent" },
    { UserDefault::searchBarHistoryCount, "searchBarHistoryCount" },
    { UserDefault::searchKey, "searchBarKey" },
    { UserDefault::searchBarSearches, "searchBarRecentSearches" },
    { UserDefault::searchBarModel, "searchBarModel" },
    { UserDefault::markdownAutoSaveEnabled, "markdownAutoSaveEnabled" },
    { UserDefault::markdownAutoSaveInterval, "markdownAutoSaveInterval" },
    { UserDefault::markdownCharCountState, "markdownCharCountState" },
    { UserDefault::markdownNotesDefaultText, "markdownNotesDefaultText" },
    { UserDefault::markdownAutoSavedText, "markdownAutoSavedText" },
    { UserDefault::allowEscapeToExitFS, "allowEscapeToExitFS" },
    { UserDefault::allowCmdEscToEnterFS, "allowCmdEscToEnterFS" },
    { UserDefault::webViewHeight, "viewHeight" },
    { UserDefault::webViewWidth, "viewWidth" },
    { UserDefault::webViewZoom, "zoomLevel" },
    { UserDefault::webViewFSToggleHeight, "viewFSToggleHeight" },
    { UserDefault::webViewFSToggleWidth, "viewFSToggleWidth" },
};

} // namespace

// The result can differ from the case's name: webViewZoom gives "zoomLevel" and
// releaseNoteBuildVersion gives "releaseNoteVersion".
QString rawValue(UserDefault key)
{
    return RawValueTable::rawValueOf(kEntries, &Entry::key, &Entry::raw, key);
}

// Matches the stored text and not the case name, so "zoomLevel" finds webViewZoom, while the text
// "webViewZoom" stands in no row.
template <> std::optional<UserDefault> fromRawValue<UserDefault>(const QString& raw)
{
    return RawValueTable::caseOf(kEntries, &Entry::key, &Entry::raw, raw);
}

// The list is built on the first call and kept, so the returned reference stays valid and later
// calls cost nothing.
template <> const std::vector<UserDefault>& allCases<UserDefault>()
{
    static const std::vector<UserDefault> cases = RawValueTable::casesOf(kEntries, &Entry::key);
    return cases;
}
