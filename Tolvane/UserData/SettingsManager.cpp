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
    // Every present member goes into one write, so the settings file takes all of them or none.
    QList<std::pair<UserDefault, QVariant>> values;
    const auto add = [&values](const auto& value, UserDefault key) {
        if (value) {
            values.append({ key, QVariant::fromValue(*value) });
        }
    };
    add(settings.experimentalEnabled, UserDefault::experimentalEnabled);
    add(settings.showToolBar, UserDefault::showToolBar);
    add(settings.startAtLogin, UserDefault::startAtLogin);
    add(settings.stickyMenu, UserDefault::stickyMenu);
    add(settings.hemingwayEnabled, UserDefault::hemingwayEnabled);
    add(settings.isAlternateViewVisible, UserDefault::isAlternateViewVisible);
    add(settings.isDarkMode, UserDefault::isDarkMode);
    add(settings.onboardingCompleted, UserDefault::onboardingCompleted);
    add(settings.onboardingChatURL, UserDefault::onboardingChatURL);
    add(settings.releaseNoteBuildVersion, UserDefault::releaseNoteBuildVersion);
    add(settings.webViewHeight, UserDefault::webViewHeight);
    add(settings.webViewWidth, UserDefault::webViewWidth);
    add(settings.webViewFSToggleHeight, UserDefault::webViewFSToggleHeight);
    add(settings.webViewFSToggleWidth, UserDefault::webViewFSToggleWidth);
    add(settings.webViewZoom, UserDefault::webViewZoom);
    add(settings.lastVisibleWebView, UserDefault::lastVisibleWebView);
    add(settings.lastTimeChatGPTVisible, UserDefault::lastTimeChatGPTVisible);
    add(settings.sideBarGroup1, UserDefault::sideBarGroup1);
    add(settings.sideBarGroup2, UserDefault::sideBarGroup2);
    add(settings.sideBarGroup3, UserDefault::sideBarGroup3);
    add(settings.sideBarGroup4, UserDefault::sideBarGroup4);
    add(settings.chatUrl, UserDefault::chatUrl);
    add(settings.bardUrl, UserDefault::bardUrl);
    add(settings.bitUrl, UserDefault::bitUrl);
    add(settings.gitUrl, UserDefault::gitUrl);
    add(settings.hemingwayUrl, UserDefault::hemingwayUrl);
    add(settings.jiraUrl, UserDefault::jiraUrl);
    add(settings.markdownString, UserDefault::markdownString);
    if (const auto& advanced = settings.advancedSettings) {
        add(advanced->sideBarMinWidth, UserDefault::sideBarMinWidth);
        add(advanced->sideBarMinHeight, UserDefault::sideBarMinHeight);
        add(advanced->sideBarMaxWidthPercent, UserDefault::sideBarMaxWidthPercent);
        add(advanced->sideBarMaxHeightPercent, UserDefault::sideBarMaxHeightPercent);
        add(advanced->searchHistoryCount, UserDefault::searchBarHistoryCount);
    }
    QString problem;
    const bool settingsKept = values.isEmpty() || defaults.setAll(values, &problem);
    if (!settingsKept && defaults.lastWriteRefused()) {
        // What the settings cannot hold is refused whole.
        if (error) {
            *error = QStringLiteral("Nothing was imported: %1.").arg(problem);
        }
        return false;
    }
    if (settingsKept) {
        return true;
    }
    if (error) {
        *error = QStringLiteral("The settings apply now but could not be saved, so they last only until Tolvane "
                                "quits: %1.")
                     .arg(problem);
    }
    return false;
}

bool SettingsManager::setUserDefaultSettings(const TolvaneSettings& settings, QObject* context, Done done)
{
    QString error;
    const bool stored = setUserDefaultSettings(settings, &error);
    // Refused whole: not even the key is taken.
    const bool refused = !stored && defaults.lastWriteRefused();
    if (!settings.searchKey || refused) {
        QTimer::singleShot(0, context, [done = std::move(done), stored, error] { done(stored, error); });
        return !refused;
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
    return true;
}
