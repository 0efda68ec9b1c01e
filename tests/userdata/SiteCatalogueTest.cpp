#include "UserData/SiteAddresses.h"
#include "Values/EasterEggItem.h"
#include "UserData/UserDefaultsHelper.h"
#include "Values/WebViewSwitchType.h"
#include "userdata/SettingsTestFixture.h"

namespace
{

using W = WebViewSwitchType;
using SiteCatalogueTest = SettingsTest;

struct KindCase {
    W kind;
    int raw;
    const char* viewName;
    UserDefault addressKey;
    EasterEggItem item;
};

const KindCase kKinds[] = {
    { W::chatgpt, 0, "ChatGPT", UserDefault::chatUrl, EasterEggItem::chatGPT },
    { W::bard, 1, "Bard", UserDefault::bardUrl, EasterEggItem::bard },
    { W::bitbucket, 2, "BitBucket", UserDefault::bitUrl, EasterEggItem::bitBucket },
    { W::gitlab, 3, "GitLab", UserDefault::gitUrl, EasterEggItem::gitLab },
    { W::hemingway, 4, "Hemingway", UserDefault::hemingwayUrl, EasterEggItem::hemingway },
    { W::jira, 5, "Jira", UserDefault::jiraUrl, EasterEggItem::jira },
    { W::markdown, 6, "Markdown", UserDefault::chatUrl, EasterEggItem::chatGPT },
    { W::onboarding, 7, "ChatGPT", UserDefault::chatUrl, EasterEggItem::chatGPT },
    { W::releaseNotes, 8, "ChatGPT", UserDefault::chatUrl, EasterEggItem::chatGPT },
    { W::editUrls, 9, "ChatGPT", UserDefault::chatUrl, EasterEggItem::chatGPT },
    { W::search, 10, "ChatGPT", UserDefault::chatUrl, EasterEggItem::chatGPT },
};

TEST_F(SiteCatalogueTest, KindsCarryTheirRawValuesNamesKeysAndRows)
{
    ASSERT_EQ(allCases<W>().size(), std::size(kKinds));
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        const KindCase& c = kKinds[i];
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(allCases<W>()[i], c.kind);
        EXPECT_EQ(rawValue(c.kind), c.raw);
        EXPECT_EQ(fromRawValue<W>(c.raw), c.kind);
        EXPECT_EQ(viewName(c.kind), QString::fromLatin1(c.viewName));
        EXPECT_EQ(getUserDefault(c.kind), c.addressKey);
        EXPECT_EQ(getEasterEgg(c.kind), c.item);
        EXPECT_EQ(isSite(c.kind), c.raw <= 5);
    }
    for (int raw : { 11, -1, 100, std::numeric_limits<int>::min() }) {
        EXPECT_EQ(fromRawValue<W>(raw), std::nullopt) << raw;
    }
}

TEST_F(SiteCatalogueTest, BuiltInAddressesAreHttpsWithTheirPaths)
{
    const QUrl chat(defaultUrlString(W::chatgpt));
    EXPECT_EQ(chat.scheme(), QStringLiteral("https"));
    EXPECT_EQ(chat.path(), QStringLiteral("/chat"));
    EXPECT_EQ(QUrl(defaultUrlString(W::jira)).path(), QStringLiteral("/software/jira"));
    for (W site : { W::bard, W::bitbucket, W::gitlab, W::hemingway }) {
        const QUrl url(defaultUrlString(site));
        EXPECT_EQ(url.scheme(), QStringLiteral("https")) << rawValue(site);
        EXPECT_FALSE(url.host().isEmpty());
        EXPECT_TRUE(url.path().isEmpty());
    }
    EXPECT_EQ(defaultUrlString(W::onboarding), QStringLiteral("Enter Url"));
    for (W other : { W::markdown, W::releaseNotes, W::editUrls, W::search }) {
        EXPECT_EQ(defaultUrlString(other), defaultUrlString(W::chatgpt));
    }
}

TEST_F(SiteCatalogueTest, NothingStoredLoadsTheBuiltInAddresses)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.raw);
        const QString expected = c.raw <= 5 ? defaultUrlString(c.kind) : defaultUrlString(W::chatgpt);
        EXPECT_EQ(getUrl(c.kind), QUrl(expected));
    }
}

TEST_F(SiteCatalogueTest, OnlyHttpAddressesWithAHostAreLoaded)
{
    const QUrl builtIn(defaultUrlString(W::chatgpt));
    const struct {
        const char* stored;
        const char* expected; // nullptr: the built-in address
    } cases[] = {
        { "", nullptr },
        { "not an address", nullptr },
        { "example.org", nullptr },
        { "javascript:alert(document.cookie)", nullptr },
        { "JavaScript:alert(1)", nullptr },
        { "file:///etc/passwd", nullptr },
        { "data:text/html,<script>alert(1)</script>", nullptr },
        { "ftp://files.example.org/x", nullptr },
        { "https://", nullptr },
        { "https://exa mple.org", nullptr },
        { "http://intranet.local:8080/chat?x=1#top", "http://intranet.local:8080/chat?x=1#top" },
        { "https://chat.example.org/c/abc", "https://chat.example.org/c/abc" },
        { "HTTPS://Chat.Example.org/A", "https://chat.example.org/A" },
    };
    UserDefaultsHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(helper.set(QString::fromUtf8(c.stored), UserDefault::chatUrl));
        EXPECT_EQ(getUrl(W::chatgpt), c.expected ? QUrl(QString::fromUtf8(c.expected)) : builtIn);
        // The hidden-feature row shows what would be loaded.
        EXPECT_EQ(url(EasterEggItem::chatGPT), getUrl(W::chatgpt).toString());
    }
}

TEST_F(SiteCatalogueTest, SettingAnAddressChangesOnlyThatSite)
{
    EXPECT_TRUE(setUrl(W::bard, QStringLiteral("https://bard.example.org/x")));
    EXPECT_EQ(getUrl(W::bard), QUrl(QStringLiteral("https://bard.example.org/x")));
    EXPECT_EQ(getUrl(W::chatgpt), QUrl(defaultUrlString(W::chatgpt)));
    EXPECT_EQ(defaultsFileObject().value(QStringLiteral("bardUrl")).toString(),
        QStringLiteral("https://bard.example.org/x"));
    // Stored unchanged, even when it is no address.
    EXPECT_TRUE(setUrl(EasterEggItem::gitLab, QStringLiteral("  gitlab ")));
    EXPECT_EQ(defaultsFileObject().value(QStringLiteral("gitUrl")).toString(), QStringLiteral("  gitlab "));
    EXPECT_EQ(url(EasterEggItem::gitLab), defaultUrlString(W::gitlab));
}

TEST_F(SiteCatalogueTest, TheSearchRowEditsTheApiKeyAndOtherKindsStoreNothing)
{
    // No key ever stored reads as no key, never as a site's address that "✓" would then save as the key.
    EXPECT_EQ(url(EasterEggItem::search), QString());
    const QByteArray before = defaultsFileBytes();
    EXPECT_TRUE(setUrl(W::editUrls, QStringLiteral("https://x.example.org")));
    EXPECT_TRUE(setUrl(W::markdown, QStringLiteral("https://x.example.org")));
    EXPECT_EQ(keyring().writeCount(), 0);
    EXPECT_EQ(defaultsFileBytes(), before);

    // The key goes to the keyring only through the accessor's own call, which answers later: the
    // address calls neither wait for the keyring nor put the key anywhere.
    keyring().setItem(QStringLiteral("searchBarKey"), QStringLiteral("sk-row-key"));
    keyring().setBehaviour(FakeCredentialStore::Behaviour::silent);
    EXPECT_EQ(url(EasterEggItem::search), QString());
    EXPECT_FALSE(setUrl(EasterEggItem::search, QStringLiteral("sk-other")));
    EXPECT_FALSE(setUrl(W::search, QString()));
    EXPECT_EQ(keyring().pendingCount(), 0);
    EXPECT_EQ(keyring().item(QStringLiteral("searchBarKey")), QStringLiteral("sk-row-key"));
    EXPECT_EQ(defaultsFileBytes(), before);
}

TEST_F(SiteCatalogueTest, HiddenFeatureRowsHaveTheirTitlesKeysAndKinds)
{
    const struct {
        EasterEggItem item;
        const char* title;
        const char* key;
        W kind;
    } cases[] = {
        { EasterEggItem::chatGPT, "AI", "Ctrl+T", W::chatgpt },
        { EasterEggItem::bard, "Bard", "Ctrl+D", W::bard },
        { EasterEggItem::bitBucket, "BitBucket", "Ctrl+B", W::bitbucket },
        { EasterEggItem::gitLab, "GitLab", "Ctrl+G", W::gitlab },
        { EasterEggItem::hemingway, "Hemingway", "Ctrl+H", W::hemingway },
        { EasterEggItem::jira, "Jira", "Ctrl+J", W::jira },
        { EasterEggItem::search, "Search Bar (ApiKey)", "Ctrl+Shift+P", W::search },
    };
    ASSERT_EQ(allCases<EasterEggItem>().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(allCases<EasterEggItem>()[i], c.item);
        EXPECT_EQ(title(c.item), QString::fromUtf8(c.title));
        EXPECT_EQ(keyString(c.item), QString::fromUtf8(c.key));
        EXPECT_EQ(webViewSwitchType(c.item), c.kind);
    }
}

} // namespace
