/*
 * Maps each web view kind to its display name, addresses, settings key and easter egg, and
 * converts kinds to and from integers. An address is resolved in getUrl, which starts from the
 * built-in text, lets a stored setting replace it for site kinds, and accepts the result only if
 * it parses as a web address. setUrl writes through the same settings key, so both directions
 * depend on isSite and getUserDefault agreeing about which kinds have a setting.
 */
#include "WebView/WebViewSwitchType.h"

#include "About/EasterEggItem.h"
#include "Helpers/UserDefaultsHelper.h"
#include "UserData/UserDefault.h"

namespace
{

// getUrl returns this as its last resort without checking it, so it must stay a complete http or
// https address.
const QString kChatUrl = QStringLiteral("https://chat.openai.com/chat");

// Only http and https pages with a host are ever loaded; anything else (javascript:, file:, data:,
// a bare word) is treated as an address that does not parse, so the built-in one is used instead.
std::optional<QUrl> parseWebAddress(const QString& text)
{
    // Strict mode rejects malformed text instead of repairing it. Text such as "example.com" is
    // read as a relative path, so its host is empty and it is refused below.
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

int rawValue(WebViewSwitchType kind)
{
    return static_cast<int>(kind);
}

template <> std::optional<WebViewSwitchType> fromRawValue<WebViewSwitchType>(const int& raw)
{
    // These bounds must match the enum and the loop in allCases: 10 converts, while 11 and -1 give
    // no value.
    if (raw < 0 || raw > 10) {
        return std::nullopt;
    }
    return static_cast<WebViewSwitchType>(raw);
}

template <> const std::vector<WebViewSwitchType>& allCases<WebViewSwitchType>()
{
    // Built once on first use, so the returned reference stays valid for later callers. Each kind
    // sits at the index equal to its raw value.
    static const std::vector<WebViewSwitchType> cases = [] {
        std::vector<WebViewSwitchType> all;
        for (int raw = 0; raw <= 10; ++raw) {
            all.push_back(static_cast<WebViewSwitchType>(raw));
        }
        return all;
    }();
    return cases;
}

bool isSite(WebViewSwitchType kind)
{
    // Relies on declaration order: a kind placed at or before jira becomes a site with a stored
    // address, and without its own case in getUserDefault it would share the chat setting.
    return rawValue(kind) <= rawValue(WebViewSwitchType::jira);
}

QString viewName(WebViewSwitchType kind)
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return QStringLiteral("Bard");
    case WebViewSwitchType::bitbucket:
        return QStringLiteral("BitBucket");
    case WebViewSwitchType::gitlab:
        return QStringLiteral("GitLab");
    case WebViewSwitchType::hemingway:
        return QStringLiteral("Hemingway");
    case WebViewSwitchType::jira:
        return QStringLiteral("Jira");
    case WebViewSwitchType::markdown:
        return QStringLiteral("Markdown");
    case WebViewSwitchType::chatgpt:
    case WebViewSwitchType::onboarding:
    case WebViewSwitchType::releaseNotes:
    case WebViewSwitchType::editUrls:
    case WebViewSwitchType::search:
        return QStringLiteral("ChatGPT");
    }
    return QStringLiteral("ChatGPT");
}

QString defaultUrlString(WebViewSwitchType kind)
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return QStringLiteral("https://bard.google.com");
    case WebViewSwitchType::bitbucket:
        return QStringLiteral("https://bitbucket.org");
    case WebViewSwitchType::gitlab:
        return QStringLiteral("https://gitlab.com");
    case WebViewSwitchType::hemingway:
        return QStringLiteral("https://hemingwayapp.com");
    case WebViewSwitchType::jira:
        return QStringLiteral("https://www.atlassian.com/software/jira");
    case WebViewSwitchType::onboarding:
        // Prompt text, not an address: it has no host, so parseWebAddress refuses it.
        return QStringLiteral("Enter Url");
    case WebViewSwitchType::chatgpt:
    case WebViewSwitchType::markdown:
    case WebViewSwitchType::releaseNotes:
    case WebViewSwitchType::editUrls:
    case WebViewSwitchType::search:
        return kChatUrl;
    }
    return kChatUrl;
}

QUrl getUrl(WebViewSwitchType kind)
{
    QString text = defaultUrlString(kind);
    // Other kinds must skip the settings, because getUserDefault would hand them the chat key and
    // they would pick up the user's chat address.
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
    return QUrl(kChatUrl);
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
    // The remaining kinds have no setting of their own, so nothing is written and the call still
    // reports success.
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
    // Also reached by kinds that are not sites, which is why getUrl and setUrl check isSite before
    // asking for a key.
    default:
        return UserDefault::chatUrl;
    }
}

EasterEggItem getEasterEgg(WebViewSwitchType kind)
{
    switch (kind) {
    case WebViewSwitchType::bard:
        return EasterEggItem::bard;
    case WebViewSwitchType::bitbucket:
        return EasterEggItem::bitBucket;
    case WebViewSwitchType::gitlab:
        return EasterEggItem::gitLab;
    case WebViewSwitchType::hemingway:
        return EasterEggItem::hemingway;
    case WebViewSwitchType::jira:
        return EasterEggItem::jira;
    default:
        return EasterEggItem::chatGPT;
    }
}
