#pragma once

#include "Values/EasterEggItem.h"
#include "Values/SidebarGroup.h"
#include "Values/SearchBarSearch.h"
#include "Values/SearchModelEnum.h"
#include "UserData/UserDefault.h"
#include "Values/WebViewSwitchType.h"

#include "Platform/CredentialStore.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QObject;

namespace Platform
{
class UserDefaults;
}

// The one way settings are read and written. Holds no copy of any value: every read goes to the
// store and every write straight into it, so make an instance wherever one is needed.
// The API key (UserDefault::searchKey) never touches the defaults file: it lives in the credential
// store and is reached only through readSearchKey/setSearchKey, which answer later, because a keyring
// may take seconds or never answer. getString/set/setOptionally do not reach it (see below).
class UserDefaultsHelper
{
public:
    UserDefaultsHelper();

    // Typed getters, each with its fixed default. Numeric reads with a default treat a stored 0 as
    // unset; floating-point settings come back in single precision.
    bool experimentalEnabled() const;
    bool showToolBar() const;
    bool startAtLogin() const;
    bool hemingwayEnabled() const;
    QString onboardingChatURL() const;
    WebViewSwitchType lastVisibleWebView() const;
    UserDefault lastVisibleUserDefault() const;
    EasterEggItem lastVisibleEasterEgg() const;
    qint64 releaseNoteBuildVersion() const;
    std::optional<SidebarGroup> sideBarGroup1() const;
    std::optional<SidebarGroup> sideBarGroup2() const;
    std::optional<SidebarGroup> sideBarGroup3() const;
    std::optional<SidebarGroup> sideBarGroup4() const;
    SidebarGroup defaultSidebarGroup() const;
    bool stickyMenu() const;
    bool onboardingCompleted() const;
    double webViewFSToggleWidth() const;
    double webViewFSToggleHeight() const;
    double webViewHeight() const;
    double webViewWidth() const;
    // Rounded to two decimals, so it compares equal to the zoom presets.
    double webViewZoom() const;
    double sideBarMinWidth() const;
    double sideBarMinHeight() const;
    double sideBarMaxWidthPercent() const;
    double sideBarMaxHeightPercent() const;
    // The share of the window a side bar really takes for a stored percentage: none below 0 %, the
    // whole window above 100 % (a hand-made or imported file may hold anything).
    static double sideBarPercentInUse(double percent);
    qint64 searchBarHistoryCount() const;
    SearchModelEnum searchBarModel() const;
    bool allowEscToExitFS() const;
    bool allowCmdEscToEnterFS() const;
    bool markdownAutoSaveEnabled() const;
    qint64 markdownAutoSaveInterval() const;
    // The interval the notes really save at, in seconds: the stored one, at least 1 s and no longer
    // than a timer counting milliseconds can wait.
    qint64 markdownAutoSaveSecondsInUse() const;
    qint64 markdownCharCountState() const;
    QString markdownNotesDefaultText() const;
    QString markdownAutoSavedText() const;

    // Side-bar groups as four-character codes; none when nothing (or the empty text) is stored.
    std::optional<SidebarGroup> getSidebarGroup(UserDefault key) const;
    bool setSidebarGroup(const SidebarGroup& group, UserDefault key);
    static QString sidebarGroupCode(const SidebarGroup& group);
    static std::optional<SidebarGroup> sidebarGroupFromCode(const QString& code);

    // The search history; an empty list when none is stored or it cannot be read.
    QList<SearchBarSearch> getSearchBarSearches() const;
    bool setSearchBarSearches(const QList<SearchBarSearch>& searches);
    // The text the history is stored as (touches no setting: any thread).
    static QString searchBarSearchesText(const QList<SearchBarSearch>& searches);

    // Generic reads by setting. The API key is not read here (it would mean waiting for the keyring):
    // getString with `searchKey` gives the empty text or the default. A site address (and the
    // onboarding address) is read less any user name and password, as it is written, even before the
    // start-up clean-up (removeUserInfoFromStoredAddresses) has written the file again.
    QString getString(UserDefault key) const;
    QString getString(UserDefault key, const QString& defaultValue) const;
    // A true default is registered for the rest of the process before the read.
    bool getBool(UserDefault key, bool defaultValue = false) const;
    qint64 getInt(UserDefault key) const;
    qint64 getInt(UserDefault key, qint64 defaultValue) const;
    double getCGFloat(UserDefault key, double defaultValue) const;

    // Writes (bool, integer, floating point or text). False when the value could not be kept: the
    // defaults file could not be written. `searchKey` is refused here (false): see setSearchKey. A
    // site address (and the onboarding address) is written less any user name and password, so none
    // is kept whichever way an address comes: typed, taken from a page or imported.
    bool set(const QVariant& value, UserDefault key);
    template <typename T> bool setOptionally(const std::optional<T>& value, UserDefault key)
    {
        return !value.has_value() || set(QVariant::fromValue(*value), key);
    }
    // Several settings in one write, all or nothing; false with the reason in `problem` when none
    // could be kept. The API key is not one of them: it goes through set().
    bool setAll(const QList<std::pair<UserDefault, QVariant>>& values, QString* problem = nullptr);
    // Takes the user name and password out of addresses that were stored with them before every write
    // removed them (by an older version, or by hand in the file).
    void removeUserInfoFromStoredAddresses();
    // Why the last write to the settings file failed; empty when it succeeded.
    QString lastWriteProblem() const;
    // The last write failed because the settings cannot hold it: nothing changed, not even for this run.
    bool lastWriteRefused() const;

    // True when three hours or more have passed since the chat page was last shown (always so when
    // that moment was never stored).
    bool hasBeenThreeHoursSinceLGPTVisible() const;

    // The credential-store account of the API key.
    static QString searchKeyAccount();

    // The stored API key, told later to `done` on `context`'s thread: answered with the key, or
    // without a secret when none is stored; refused or not answered when the keyring could not say.
    static void readSearchKey(QObject* context, Platform::CredentialStore::Done done);
    // Stores `key` exactly as given as the API key (the empty text clears it); `done` is told whether
    // the keyring took it.
    static void setSearchKey(const QString& key, QObject* context, Platform::CredentialStore::Done done);

private:
    bool setViewZoom(double zoom);
    bool setViewHeight(double height);
    bool setViewWidth(double width);

    Platform::UserDefaults& defaults;
};
