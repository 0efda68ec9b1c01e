#include "UserData/SiteAddresses.h"

#include "UserData/UserDefaultsHelper.h"

#include <optional>

namespace
{

// Only http and https pages with a host are ever loaded; anything else (javascript:, file:, data:,
// a bare word) is treated as an address that does not parse, so the built-in one is used instead.
std::optional<QUrl> parseWebAddress(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return std::nullopt;
    }
    return url;
}

} // namespace

QUrl getUrl(WebViewSwitchType kind)
{
    QString text = defaultUrlString(kind);
    if (isSite(kind)) {
        text = UserDefaultsHelper().getString(getUserDefault(kind), text);
    }
    if (text.isEmpty()) {
        text = defaultUrlString(kind);
    }
    if (const auto url = parseWebAddress(text)) {
        return *url;
    }
    if (const auto fallback = parseWebAddress(defaultUrlString(kind))) {
        return *fallback;
    }
    // The onboarding prompt is no address; home then leads to the chat page rather than nowhere.
    return QUrl(defaultUrlString(WebViewSwitchType::chatgpt));
}

bool setUrl(WebViewSwitchType kind, const QString& url)
{
    if (isSite(kind)) {
        return UserDefaultsHelper().set(url, getUserDefault(kind));
    }
    if (kind == WebViewSwitchType::search) {
        // The API key goes to the keyring, which answers later: UserDefaultsHelper::setSearchKey.
        return false;
    }
    return true;
}

UserDefault getUserDefault(WebViewSwitchType kind)
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return UserDefault::bardUrl;
    case WebViewSwitchType::bitbucket:
        return UserDefault::bitUrl;
    case WebViewSwitchType::gitlab:
        return UserDefault::gitUrl;
    case WebViewSwitchType::hemingway:
        return UserDefault::hemingwayUrl;
    case WebViewSwitchType::jira:
        return UserDefault::jiraUrl;
    default:
        return UserDefault::chatUrl;
    }
}

QString url(EasterEggItem item)
{
    const WebViewSwitchType kind = webViewSwitchType(item);
    if (item == EasterEggItem::search) {
        // Never a site's address standing in for the key: the first "✓" would save it as the key.
        return QString();
    }
    return getUrl(kind).toString();
}

bool setUrl(EasterEggItem item, const QString& text)
{
    return setUrl(webViewSwitchType(item), text);
}
