// Its own program: it must see the process before any page was ever shown.
#include "WebEngine/SiteProfile.h"
#include "WebView/FindableWebView.h"
#include "WebView/WebViewHelper.h"
#include "../WebTestSupport.h"

#include <QWebEngineView>

#include <gtest/gtest.h>

namespace
{

TEST(LazyEngine, NothingStartsUntilAPageIsShown)
{
    webtest::ScopedDefaults settings;
    WebViewHelper helper;
    std::vector<WebView> pages;
    for (WebViewSwitchType kind :
        { WebViewSwitchType::bard, WebViewSwitchType::bitbucket, WebViewSwitchType::chatgpt,
            WebViewSwitchType::gitlab, WebViewSwitchType::hemingway, WebViewSwitchType::jira }) {
        pages.push_back(helper.getWebUIView(kind));
    }
    // Index 2 is chatgpt: the indexes here and below follow the order of the kind list above, so
    // reordering it would hand pages to the wrong parameters. The reference holds because nothing
    // is added to the vector afterwards.
    const WebView& chat = pages[2];
    SharedState state(pages[0], pages[1], chat, pages[3], pages[4], pages[5], chat);
    // Built and installed as the popover's content, and the chat page asked to load, as at launch.
    QWidget popover;
    auto* root = new FindableWebView(
        nullptr, chat, pages[0], pages[1], chat, pages[3], pages[4], pages[5], nullptr, &state, &popover);
    chat.webView->load(webtest::fixtureUrl("site.html"));
    // An absence gives no condition to wait for, so the loop runs a fixed 300 ms, giving queued
    // work a chance to start an engine wrongly.
    webtest::spin(300);
    EXPECT_FALSE(SiteProfile::exists());
    for (const WebView& page : pages) {
        EXPECT_FALSE(page.webView->hasEngine());
    }
    EXPECT_TRUE(root->findChildren<QWebEngineView*>().isEmpty());

    popover.resize(600, 600);
    popover.show();
    ASSERT_TRUE(webtest::waitUntil([&] { return chat.webView->hasEngine(); }));
    EXPECT_TRUE(SiteProfile::exists());
    // The title shows that the load requested before any engine existed was carried out once the
    // popover appeared.
    ASSERT_TRUE(webtest::waitUntil(
        [&] { return webtest::engineViewOf(*chat.webView)->title() == QStringLiteral("site fixture"); }));
    for (const WebView& page : pages) {
        // Expects true for the chat page alone and false for the other five, which stay without an
        // engine even though the popover is visible.
        EXPECT_EQ(page.webView->hasEngine(), page.webView == chat.webView);
    }
    // Deleted while the state and popover it was given pointers to are still alive.
    delete root;
}

} // namespace
