/*
 * Turns the kinds of view into their stored integers and back, and gives each its label, built-in
 * address and hidden-feature row. Everything rests on the raw values running from 0 to 10 without
 * a gap: fromRawValue and allCases each spell out that range, so a new kind has to be added to
 * both as well as to the switches.
 */
#include "Values/WebViewSwitchType.h"

#include "Values/EasterEggItem.h"

int rawValue(WebViewSwitchType kind)
{
    return static_cast<int>(kind);
}

template <> std::optional<WebViewSwitchType> fromRawValue<WebViewSwitchType>(const int& raw)
{
    // Checked before the cast, which would accept any integer: a stored 11 would become a value no
    // enumerator names, and viewName would label it "ChatGPT".
    if (raw < 0 || raw > 10) {
        return std::nullopt;
    }
    return static_cast<WebViewSwitchType>(raw);
}

template <> const std::vector<WebViewSwitchType>& allCases<WebViewSwitchType>()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order is that of the raw values, chatgpt first and search last.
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
    // Holds only while the sites have the lowest raw values: gitlab (3) is not above jira (5) and
    // passes, markdown (6) does not.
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
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn about a kind left out.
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
        return QStringLiteral("Enter Url");
    case WebViewSwitchType::chatgpt:
    case WebViewSwitchType::markdown:
    case WebViewSwitchType::releaseNotes:
    case WebViewSwitchType::editUrls:
    case WebViewSwitchType::search:
        return QStringLiteral("https://chat.openai.com/chat");
    }
    return QStringLiteral("https://chat.openai.com/chat");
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
    // A site without a case of its own would end up here and share the chatGPT row.
    default:
        return EasterEggItem::chatGPT;
    }
}
