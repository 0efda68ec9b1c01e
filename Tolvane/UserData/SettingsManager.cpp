#include "UserData/SettingsManager.h"

#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

SettingsManager::SettingsManager() = default;

TolvaneSettings SettingsManager::getUserDefaultSettings() const
{
    const auto group = [this](UserDefault key) -> std::optional<QString> {
        const QString code = defaults.getString(key);
        return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    };
    TolvaneSettings settings;
    settings.experimentalEnabled = defaults.getBool(UserDefault::experimentalEnabled);
    settings.showToolBar = defaults.getBool(UserDefault::showToolBar);
    settings.startAtLogin = defaults.getBool(UserDefault::startAtLogin);
    settings.stickyMenu = defaults.getBool(UserDefault::stickyMenu);
    settings.hemingwayEnabled = defaults.getBool(UserDefault::hemingwayEnabled);
    settings.isAlternateViewVisible = defaults.getBool(UserDefault::isAlternateViewVisible);
    settings.isDarkMode = defaults.getBool(UserDefault::isDarkMode);
    settings.onboardingCompleted = defaults.getBool(UserDefault::onboardingCompleted);
    settings.onboardingChatURL = defaults.getString(UserDefault::onboardingChatURL);
    settings.releaseNoteBuildVersion = defaults.getInt(UserDefault::releaseNoteBuildVersion);
    settings.webViewHeight
        = defaults.getCGFloat(UserDefault::webViewHeight, rawValue(AppearanceHeight::medium));
    settings.webViewWidth = defaults.getCGFloat(UserDefault::webViewWidth, rawValue(AppearanceWidth::medium));
    settings.webViewFSToggleHeight
        = defaults.getCGFloat(UserDefault::webViewFSToggleHeight, rawValue(AppearanceHeight::medium));
    settings.webViewFSToggleWidth
        = defaults.getCGFloat(UserDefault::webViewFSToggleWidth, rawValue(AppearanceWidth::medium));
    // Unrounded on purpose: the file carries the value exactly as the store gives it.
    settings.webViewZoom
        = defaults.getCGFloat(UserDefault::webViewZoom, rawValue(AppearanceFontSize::normal));
    settings.lastVisibleWebView = defaults.getInt(UserDefault::lastVisibleWebView);
    settings.lastTimeChatGPTVisible = defaults.getInt(UserDefault::lastTimeChatGPTVisible);
    settings.sideBarGroup1 = group(UserDefault::sideBarGroup1);
    settings.sideBarGroup2 = group(UserDefault::sideBarGroup2);
    settings.sideBarGroup3 = group(UserDefault::sideBarGroup3);
    settings.sideBarGroup4 = group(UserDefault::sideBarGroup4);
    settings.chatUrl = defaults.getString(UserDefault::chatUrl);
    settings.bardUrl = defaults.getString(UserDefault::bardUrl);
    settings.bitUrl = defaults.getString(UserDefault::bitUrl);
    settings.gitUrl = defaults.getString(UserDefault::gitUrl);
    settings.hemingwayUrl = defaults.getString(UserDefault::hemingwayUrl);
    settings.jiraUrl = defaults.getString(UserDefault::jiraUrl);
    // searchKey stays absent: the API key never leaves the credential store through the record.
    settings.markdownString = defaults.getString(UserDefault::markdownString);
    settings.advancedSettings = getAdvancedSettings();
    return settings;
}

AdvancedTolvaneSettings SettingsManager::getAdvancedSettings() const
{
    AdvancedTolvaneSettings advanced;
    advanced.sideBarMinWidth = defaults.sideBarMinWidth();
    advanced.sideBarMinHeight = defaults.sideBarMinHeight();
    advanced.sideBarMaxWidthPercent = defaults.sideBarMaxWidthPercent();
    advanced.sideBarMaxHeightPercent = defaults.sideBarMaxHeightPercent();
    advanced.searchHistoryCount = defaults.searchBarHistoryCount();
    return advanced;
}

bool SettingsManager::setUserDefaultSettings(const TolvaneSettings& settings, QString* error)
{
    QStringList failed;
    const auto write = [this, &failed](const auto& value, UserDefault key) {
        if (!defaults.setOptionally(value, key)) {
            failed << rawValue(key);
        }
    };
    write(settings.experimentalEnabled, UserDefault::experimentalEnabled);
    write(settings.showToolBar, UserDefault::showToolBar);
    write(settings.startAtLogin, UserDefault::startAtLogin);
    write(settings.stickyMenu, UserDefault::stickyMenu);
    write(settings.hemingwayEnabled, UserDefault::hemingwayEnabled);
    write(settings.isAlternateViewVisible, UserDefault::isAlternateViewVisible);
    write(settings.isDarkMode, UserDefault::isDarkMode);
    write(settings.onboardingCompleted, UserDefault::onboardingCompleted);
    write(settings.onboardingChatURL, UserDefault::onboardingChatURL);
    write(settings.releaseNoteBuildVersion, UserDefault::releaseNoteBuildVersion);
    write(settings.webViewHeight, UserDefault::webViewHeight);
    write(settings.webViewWidth, UserDefault::webViewWidth);
    write(settings.webViewFSToggleHeight, UserDefault::webViewFSToggleHeight);
    write(settings.webViewFSToggleWidth, UserDefault::webViewFSToggleWidth);
    write(settings.webViewZoom, UserDefault::webViewZoom);
    write(settings.lastVisibleWebView, UserDefault::lastVisibleWebView);
    write(settings.lastTimeChatGPTVisible, UserDefault::lastTimeChatGPTVisible);
    write(settings.sideBarGroup1, UserDefault::sideBarGroup1);
    write(settings.sideBarGroup2, UserDefault::sideBarGroup2);
    write(settings.sideBarGroup3, UserDefault::sideBarGroup3);
    write(settings.sideBarGroup4, UserDefault::sideBarGroup4);
    write(settings.chatUrl, UserDefault::chatUrl);
    write(settings.bardUrl, UserDefault::bardUrl);
    write(settings.bitUrl, UserDefault::bitUrl);
    write(settings.gitUrl, UserDefault::gitUrl);
    write(settings.hemingwayUrl, UserDefault::hemingwayUrl);
    write(settings.jiraUrl, UserDefault::jiraUrl);
    write(settings.markdownString, UserDefault::markdownString);
    if (const auto& advanced = settings.advancedSettings) {
        write(advanced->sideBarMinWidth, UserDefault::sideBarMinWidth);
        write(advanced->sideBarMinHeight, UserDefault::sideBarMinHeight);
        write(advanced->sideBarMaxWidthPercent, UserDefault::sideBarMaxWidthPercent);
        write(advanced->sideBarMaxHeightPercent, UserDefault::sideBarMaxHeightPercent);
        write(advanced->searchHistoryCount, UserDefault::searchBarHistoryCount);
    }
    if (failed.isEmpty()) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("These settings could not be saved: %1.").arg(failed.join(QStringLiteral(", ")));
    }
    return false;
}

void SettingsManager::setUserDefaultSettings(const TolvaneSettings& settings, QObject* context, Done done)
{
    QString error;
    const bool stored = setUserDefaultSettings(settings, &error);
    if (!settings.searchKey) {
        QTimer::singleShot(0, context, [done = std::move(done), stored, error] { done(stored, error); });
        return;
    }
    UserDefaultsHelper::setSearchKey(*settings.searchKey, context,
        [done = std::move(done), stored, error](const Platform::CredentialResult& result) {
            if (result.answered()) {
                done(stored, error);
                return;
            }
            QStringList reasons;
            reasons << (result.outcome == Platform::CredentialOutcome::refused
                    ? QStringLiteral("The API key could not be saved: the keyring refused it (it may be locked).")
                    : QStringLiteral("The API key could not be saved: no keyring answered."));
            if (!error.isEmpty()) {
                reasons << error;
            }
            done(false, reasons.join(QLatin1Char(' ')));
        });
}
