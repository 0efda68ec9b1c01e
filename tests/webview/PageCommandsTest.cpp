#include "Platform/UrlOpener.h"
#include "WebView/PageCommands.h"
#include "WebTestSupport.h"

#include <gtest/gtest.h>

namespace
{

class RecordingOpener final : public Platform::UrlOpener
{
public:
    QList<QUrl> opened;
    bool open(const QUrl& url) override
    {
        opened << url;
        return true;
    }
};

class PageCommandsTest : public ::testing::Test
{
protected:
    PageCommandsTest() { Platform::UrlOpener::setSharedForTesting(&opener); }
    ~PageCommandsTest() override { Platform::UrlOpener::setSharedForTesting(nullptr); }

    WebView page(WebViewSwitchType kind = WebViewSwitchType::gitlab)
    {
        return WebView { QUrl(),
            std::make_shared<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(100, 100)) };
    }

    webtest::ScopedDefaults settings;
    RecordingOpener opener;
};

TEST_F(PageCommandsTest, OpenInBrowserHandsOverOnlyWebAddresses)
{
    struct Case {
        QString shown;
        bool handedOver;
        QString handed = shown;
    };
    const std::vector<Case> cases = {
        { "https://gitlab.example.com/group/project", true },
        { "http://intranet.example/page", true },
        // A page may lead to an address with a password: the browser gets it without.
        { "https://bob:hunter2@gitlab.example.com/x?a@b", true, "https://gitlab.example.com/x?a@b" },
        { "", false }, // nothing loaded yet
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "data:text/html,<b>x</b>", false },
        { "ms-settings:display", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        const WebView current = page();
        if (!c.shown.isEmpty()) {
            current.webView->load(QUrl(c.shown)); // remembered without starting the engine
        }
        opener.opened.clear();
        EXPECT_EQ(PageCommands::openInBrowser(current), c.handedOver);
        EXPECT_EQ(opener.opened.size(), c.handedOver ? 1 : 0);
        if (c.handedOver) {
            EXPECT_EQ(opener.opened.first(), QUrl(c.handed));
        }
    }
}

TEST_F(PageCommandsTest, HomeLoadsOnlyWebAddresses)
{
    struct Case {
        WebViewSwitchType kind;
        const char* key;
        QString stored;
        std::optional<QUrl> loaded;
    };
    const std::vector<Case> cases = {
        { WebViewSwitchType::jira, "jiraUrl", "https://jira.example.com/board",
            QUrl("https://jira.example.com/board") },
        { WebViewSwitchType::bard, "bardUrl", "", QUrl(defaultUrlString(WebViewSwitchType::bard)) },
        // Anything but a web address gives way to the built-in one.
        { WebViewSwitchType::gitlab, "gitUrl", "javascript:alert(document.cookie)",
            QUrl(defaultUrlString(WebViewSwitchType::gitlab)) },
        { WebViewSwitchType::hemingway, "hemingwayUrl", "file:///home/user/secret.txt",
            QUrl(defaultUrlString(WebViewSwitchType::hemingway)) },
        // The onboarding kind has a prompt, not an address: home leads to the chat page.
        { WebViewSwitchType::onboarding, "chatUrl", "https://chat.example.com/",
            QUrl(defaultUrlString(WebViewSwitchType::chatgpt)) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        settings.defaults().set(QString::fromLatin1(c.key), c.stored);
        const WebView current = page();
        EXPECT_EQ(PageCommands::loadHome(current, c.kind), c.loaded.has_value());
        EXPECT_EQ(current.webView->url(), c.loaded.value_or(QUrl()));
        EXPECT_TRUE(current.webView->url().scheme().startsWith(QLatin1String("http")));
        EXPECT_TRUE(opener.opened.isEmpty());
    }
    EXPECT_FALSE(PageCommands::loadHome(WebView {}, WebViewSwitchType::jira));
    EXPECT_FALSE(PageCommands::openInBrowser(WebView {}));
}

} // namespace
