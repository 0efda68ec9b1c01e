// Pages that try to flood the desktop with windows: a window.open loop, and bursts of addresses of
// other schemes opened and clicked many times a second. (The status menu during such a page is played
// by the pop-ups end-to-end test.)
#include "WebView/SiteWebView.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace
{

using httptest::FakeHttpServer;
using webtest::clickPage;
using webtest::waitUntil;

// What a flooding page counts in its title, "<rounds> <clicks>": the rounds of its timer, each asking
// for windows, and the clicks it got (each also asking for one).
struct Counts {
    int rounds = -1;
    int clicks = -1;
};

Counts countsOf(QWebEnginePage* page)
{
    const QStringList parts = page->title().split(QLatin1Char(' '));
    if (parts.size() != 2) {
        return {};
    }
    return { parts.at(0).toInt(), parts.at(1).toInt() };
}

// The page's click target covers the top of the view, where clickPage clicks.
QByteArray floodingPage(const char* eachRound, const char* eachClick, const char* body = "")
{
    return QByteArray("<!doctype html><title>0 0</title><body style='margin:0'>"
                      "<div id='go' style='width:700px;height:400px'>go</div>")
        + body
        + "<script>let rounds = 0, clicks = 0;"
          "const show = () => { document.title = rounds + ' ' + clicks; };"
          "setInterval(() => { rounds++; "
        + eachRound
        + "; show(); }, 20);"
          "document.getElementById('go').onclick = () => { clicks++; "
        + eachClick + "; show(); };</script></body>";
}

class PagePopupsTest : public ::testing::Test
{
protected:
    PagePopupsTest()
    {
        server.setAnswer("/popup.html", { 200, "<!doctype html><title>popup</title><body>popup</body>" });
    }

    // Clicks the page and waits until the page saw the click.
    void click(SiteWebView& view)
    {
        QWebEnginePage* page = webtest::pageOf(view);
        const int before = countsOf(page).clicks;
        clickPage(webtest::engineViewOf(view));
        ASSERT_TRUE(waitUntil([&] { return countsOf(page).clicks == before + 1; }));
    }

    // Waits until the page's timer went round `rounds` more times.
    void letRun(SiteWebView& view, int rounds)
    {
        QWebEnginePage* page = webtest::pageOf(view);
        const int until = countsOf(page).rounds + rounds;
        ASSERT_TRUE(waitUntil([&] { return countsOf(page).rounds >= until; }));
    }

    webtest::ScopedDefaults settings;
    FakeHttpServer server;
};

TEST_F(PagePopupsTest, AWindowOpenLoopOpensOnlyWhatTheUserClickedAndAFewAtMost)
{
    server.setAnswer("/loop.html",
        { 200,
            floodingPage("window.open('/popup.html', '_blank')", "window.open('/popup.html', '_blank')") });
    auto view = webtest::showAndLoad(server.url("/loop.html"));
    ASSERT_NO_FATAL_FAILURE(letRun(*view, 50));
    EXPECT_TRUE(view->popupWindows().isEmpty()) << "the page's own timer opened windows";

    // Each click opens its pop-up, showing its page, until a few are open; more clicks open no more.
    constexpr int bound = SiteWebView::kMostOpenPopups;
    for (int i = 0; i < bound + 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(click(*view));
        if (i < bound) {
            ASSERT_TRUE(waitUntil([&] { return view->popupWindows().size() == i + 1; }))
                << "click " << i + 1 << " opened no pop-up";
        }
    }
    ASSERT_NO_FATAL_FAILURE(letRun(*view, 50));
    ASSERT_EQ(view->popupWindows().size(), bound);
    for (QWidget* popup : view->popupWindows()) {
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(waitUntil([&] { return popup->windowTitle() == QLatin1String("popup"); }));
    }

    // A pop-up the user closes makes room for the next click's.
    QPointer<QWidget> oldest(view->popupWindows().first());
    QTimer::singleShot(0, oldest, [oldest] { oldest->close(); });
    ASSERT_TRUE(waitUntil([&] { return oldest.isNull(); }));
    EXPECT_EQ(view->popupWindows().size(), bound - 1);
    ASSERT_NO_FATAL_FAILURE(click(*view));
    EXPECT_TRUE(waitUntil([&] { return view->popupWindows().size() == bound; }));
    ASSERT_NO_FATAL_FAILURE(letRun(*view, 20));
    EXPECT_EQ(view->popupWindows().size(), bound);
}

TEST_F(PagePopupsTest, BurstsOfOddAddressesLeaveNoEmptyWindow)
{
    // Every round clicks links of other schemes and opens windows on them; every click opens a blank
    // pop-up with a fragment and sends it to an address it may not reach.
    server.setAnswer("/burst.html",
        { 200,
            floodingPage("for (const link of document.links) link.click();"
                         "for (const address of ['mailto:someone@example.com', 'file:///etc/hostname', "
                         "'tolvane-test:x', 'web+tolvane:x', 'about:blank#x']) window.open(address)",
                "const popup = window.open('about:blank#' + clicks);"
                "if (popup) { document.body.dataset.opened = clicks;"
                "  popup.location = clicks % 2 ? 'mailto:someone@example.com' : 'tolvane-test:x'; }",
                "<a href='mailto:someone@example.com'>mail</a>"
                "<a href='tolvane-test:x' target='_blank'>custom</a>"
                "<a href='file:///etc/hostname' target='_blank'>file</a>"
                "<a href='about:blank#x' target='_blank'>blank</a>") });
    auto view = webtest::showAndLoad(server.url("/burst.html"));
    ASSERT_NO_FATAL_FAILURE(letRun(*view, 20));
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(click(*view));
    }
    ASSERT_NO_FATAL_FAILURE(letRun(*view, 20));
    EXPECT_TRUE(waitUntil([&] { return view->popupWindows().isEmpty(); }))
        << view->popupWindows().size() << " pop-up windows are left open";
    const auto opened = webtest::evaluate(*view, QStringLiteral("document.body.dataset.opened"));
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->toString(), QStringLiteral("4")) << "a click's pop-up did not open";
    EXPECT_EQ(view->url(), server.url("/burst.html")) << "the page itself was sent elsewhere";
}

} // namespace
