#include "UserData/SettingsImportRules.h"

#include <QUrl>

#include <array>

namespace SettingsImportRules
{

std::optional<QString> refusal(const TolvaneSettings& s)
{
    const std::array<std::pair<const char*, const std::optional<QString>*>, 7> addresses { {
        { "chatUrl", &s.chatUrl },
        { "bardUrl", &s.bardUrl },
        { "bitUrl", &s.bitUrl },
        { "gitUrl", &s.gitUrl },
        { "hemingwayUrl", &s.hemingwayUrl },
        { "jiraUrl", &s.jiraUrl },
        { "onboardingChatURL", &s.onboardingChatURL },
    } };
    for (const auto& [key, value] : addresses) {
        // An empty address stands for "not set", as an export of untouched settings writes it.
        if (!value->has_value() || (*value)->isEmpty()) {
            continue;
        }
        const QUrl url((**value), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            || url.host().isEmpty()) {
            return QStringLiteral("\"%1\" is not a web address (http or https with a host).")
                .arg(QString::fromLatin1(key));
        }
    }
    return std::nullopt;
}

bool carriesNothing(const TolvaneSettings& settings)
{
    TolvaneSettings record = settings;
    if (record.advancedSettings && *record.advancedSettings == AdvancedTolvaneSettings {}) {
        record.advancedSettings.reset();
    }
    return record == TolvaneSettings {};
}

TolvaneSettings prepared(const TolvaneSettings& settings)
{
    TolvaneSettings result = settings;
    if (result.searchKey && result.searchKey->trimmed().isEmpty()) {
        result.searchKey.reset();
    }
    return result;
}

} // namespace SettingsImportRules
