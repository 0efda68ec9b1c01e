#include "UserData/UserDefault.h"

#include <QSet>

#include <gtest/gtest.h>

namespace
{

struct KeyCase {
    UserDefault setting;
    const char* key;
};

// The stored key of every setting: the on-disk format of the user's preferences.
const KeyCase kKeys[] = {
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

TEST(UserDefaultTest, EverySettingHasItsStoredKeyAndIsFoundByIt)
{
    ASSERT_EQ(allCases<UserDefault>().size(), std::size(kKeys));
    for (const KeyCase& c : kKeys) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(rawValue(c.setting), QString::fromLatin1(c.key));
        EXPECT_EQ(fromRawValue<UserDefault>(QString::fromLatin1(c.key)), c.setting);
    }
}

TEST(UserDefaultTest, AllCasesAreListedOnceInDeclarationOrder)
{
    QSet<QString> seen;
    for (size_t i = 0; i < allCases<UserDefault>().size(); ++i) {
        EXPECT_EQ(allCases<UserDefault>()[i], kKeys[i].setting);
        seen.insert(rawValue(allCases<UserDefault>()[i]));
    }
    EXPECT_EQ(seen.size(), qsizetype(std::size(kKeys)));
}

TEST(UserDefaultTest, TextThatIsNoStoredKeyNamesNoSetting)
{
    const char* unknown[] = { "webViewWidth", "viewwidth", "", " viewWidth", "markdownString", "searchKey",
        "releaseNoteBuildVersion", "GlobalShortcuts_popUpShortcut" };
    for (const char* text : unknown) {
        SCOPED_TRACE(text);
        EXPECT_EQ(fromRawValue<UserDefault>(QString::fromLatin1(text)), std::nullopt);
    }
}

} // namespace
