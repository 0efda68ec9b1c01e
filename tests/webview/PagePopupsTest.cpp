// Pages that try to flood the desktop with windows: a window.open loop, and bursts of addresses of
// other schemes opened and clicked many times a second. (The status menu during such a page is played
// by the pop-ups end-to-end test.)
#include "WebView/SiteWebView.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <optional>
#include <string>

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

    // Shows, served at `path`, a page whose every click runs `eachClick`, which keeps the window it
    // opens in `p`; the page counts the clicks that got a window.
    std::unique_ptr<SiteWebView> showOpener(const char* path, const char* eachClick)
    {
        server.setAnswer(path,
            { 200,
                floodingPage("",
                    (std::string(eachClick) + "; if (p) document.body.dataset.opened = clicks").c_str()) });
        return webtest::showAndLoad(server.url(path));
    }

    // Clicks the opener for the `nth` time and checks that the click got its window.
    void clickOpens(SiteWebView& view, int nth)
    {
        ASSERT_NO_FATAL_FAILURE(click(view));
        const auto opened = webtest::evaluate(view, QStringLiteral("document.body.dataset.opened"));
        ASSERT_TRUE(opened);
        ASSERT_EQ(opened->toString(), QString::number(nth)) << "click " << nth << " opened no pop-up";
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

// A click's pop-up sent where a page may not go shows nothing: it closes, and so never takes one of the
// places of the few a page may keep open. Each click below opens one more than that few.
TEST_F(PagePopupsTest, APopupSentToARefusedAddressCloses)
{
    const struct Case {
        const char* name;
        const char* eachClick;
    } cases[] = {
        { "blank, then a local file",
            "const p = window.open('about:blank'); p.location = 'file:///etc/hostname'" },
        { "blank with a fragment, then a local file",
            "const p = window.open('about:blank#x'); p.location = 'file:///etc/hostname'" },
        { "blank with a query, then a local file",
            "const p = window.open('about:blank?x'); p.location = 'file:///etc/hostname'" },
        { "no address, then a local file", "const p = window.open(''); p.location = 'file:///etc/hostname'" },
        { "a data address", "const p = window.open('data:text/html,<p>data page</p>')" },
        { "blank, then a data address",
            "const p = window.open('about:blank'); p.location = 'data:text/html,<p>data page</p>'" },
        { "no address, then one of the engine's own pages",
            "const p = window.open(''); p.location = 'about:version'" },
        { "an empty text node, then a local file",
            "const p = window.open(''); p.document.body.appendChild(p.document.createTextNode(''));"
            "p.location = 'file:///etc/hostname'" },
        { "empty elements, white space and hidden text, then a local file",
            "const p = window.open('');"
            "p.document.body.innerHTML = '<div></div> \\u00a0<span></span>\\n<p></p><img hidden>"
            "<b style=\\'display:none\\'>hidden</b><i style=\\'position:absolute\\'></i>';"
            "p.location = 'file:///etc/hostname'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = showOpener("/refused.html", c.eachClick);
        // Each case to its end or its first failure, then the next.
        [&] {
            for (int i = 1; i <= SiteWebView::kMostOpenPopups + 1; ++i) {
                ASSERT_NO_FATAL_FAILURE(clickOpens(*view, i));
                ASSERT_TRUE(waitUntil([&] { return view->popupWindows().isEmpty(); }, 30000))
                    << "the pop-up of click " << i << " stayed open";
            }
        }();
        EXPECT_EQ(view->url(), server.url("/refused.html")) << "the page itself was sent elsewhere";
    }
}

// A blank pop-up its page built something visible in shows it: the page's failed try at sending it to a
// local file leaves it open, while the next one, holding only an empty text node, closes.
TEST_F(PagePopupsTest, ABlankPopupWithSomethingVisibleBuiltInItStays)
{
    const struct Case {
        const char* name;
        const char* build;
    } cases[] = {
        { "a rule", "p.document.body.appendChild(p.document.createElement('hr'))" },
        { "a word", "p.document.body.append('word')" },
        { "a canvas", "p.document.body.appendChild(p.document.createElement('canvas'))" },
        { "an image that never loads",
            "const image = p.document.createElement('img'); image.src = '/missing.png';"
            "p.document.body.appendChild(image)" },
        { "a coloured page", "p.document.body.style.background = 'teal'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = showOpener("/built.html",
            (std::string("const p = window.open('');"
                         "if (clicks === 1) { ")
                + c.build
                + "; } else { p.document.body.appendChild(p.document.createTextNode('')); }"
                  "p.document.documentElement.dataset.click = clicks;"
                  "p.location = 'file:///etc/hostname'")
                .c_str());
        [&] {
            for (int i = 1; i <= 2; ++i) {
                ASSERT_NO_FATAL_FAILURE(clickOpens(*view, i));
            }
            ASSERT_TRUE(waitUntil([&] { return view->popupWindows().size() <= 1; }, 30000))
                << "the empty pop-up stayed";
            ASSERT_EQ(view->popupWindows().size(), 1) << "the pop-up with something visible closed";
            QPointer<QWidget> built(view->popupWindows().first());
            auto* popupView = built->findChild<QWebEngineView*>();
            ASSERT_NE(popupView, nullptr);
            // An answer from the pop-up's page comes after every answer it was asked for before.
            std::optional<QString> click;
            popupView->page()->runJavaScript(QStringLiteral("document.documentElement.dataset.click"),
                QWebEngineScript::ApplicationWorld,
                [&click](const QVariant& value) { click = value.toString(); });
            ASSERT_TRUE(waitUntil([&] { return click.has_value() || built.isNull(); }));
            ASSERT_FALSE(built.isNull()) << "the pop-up with something visible closed";
            EXPECT_EQ(click.value_or(QString()), QStringLiteral("1"));
            EXPECT_TRUE(built->isVisible());
        }();
    }
}

// A page that writes text into the blank pop-up it opens (as a sign-in window is filled in) gets the
// pop-up showing that text, its opener still reachable. The engine used to end the whole program the
// first time such a pop-up drew text, however it was written and however late.
TEST_F(PagePopupsTest, TextWrittenIntoABlankPopupShows)
{
    const struct Case {
        const char* name;
        const char* eachClick;
    } cases[] = {
        { "the body's text at once", "const p = window.open(''); p.document.body.textContent = 'written'" },
        { "a written document",
            "const p = window.open('about:blank');"
            "p.document.write('<title>Sign in</title><p>written</p>'); p.document.close()" },
        { "an element with text, a moment later",
            "const p = window.open(''); setTimeout(() => { const e = p.document.createElement('p');"
            "  e.textContent = 'written'; p.document.body.appendChild(e); }, 300)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = showOpener("/writer.html", c.eachClick);
        ASSERT_NO_FATAL_FAILURE(clickOpens(*view, 1));
        ASSERT_TRUE(waitUntil([&] { return view->popupWindows().size() == 1; })) << "no pop-up opened";
        QPointer<QWidget> popup(view->popupWindows().first());
        auto* popupView = popup->findChild<QWebEngineView*>();
        ASSERT_NE(popupView, nullptr);
        // Asked until the text is there (one question at a time), then given frames drawn with it: the
        // engine's fault came with the drawing.
        struct Answer {
            bool pending = false;
            QString text;
        };
        auto answer = std::make_shared<Answer>();
        ASSERT_TRUE(waitUntil([&] {
            if (popup.isNull() || answer->text.startsWith(QLatin1String("written"))) {
                return true;
            }
            if (!answer->pending) {
                answer->pending = true;
                popupView->page()->runJavaScript(
                    QStringLiteral(
                        "(document.body ? document.body.innerText.trim() : '') + '|' + !!window.opener"),
                    QWebEngineScript::ApplicationWorld, [answer](const QVariant& value) {
                        answer->text = value.toString();
                        answer->pending = false;
                    });
            }
            return false;
        }));
        ASSERT_FALSE(popup.isNull()) << "the pop-up with text closed";
        EXPECT_EQ(answer->text, QStringLiteral("written|true"));
        webtest::settle(popupView->page());
        ASSERT_NO_FATAL_FAILURE(letRun(*view, 25));
        ASSERT_FALSE(popup.isNull()) << "the pop-up with text closed";
        EXPECT_TRUE(popup->isVisible());
        delete popup.data();
    }
}

} // namespace
