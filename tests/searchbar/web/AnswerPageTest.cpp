#include "Markdown/Engine/MarkdownParser.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "WebView/LocalPageLoader.h"
#include "fakes/FakeUrlOpener.h"
#include "support/webpage/PageTestSupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace
{

constexpr int kWaitMs = 30000;

QVariant evaluate(QWebEngineView* view, const QString& script)
{
    return pagetest::evaluate(view->page(), script, kWaitMs);
}

// An answer from the endpoint is text from outside: whatever HTML it holds, its page runs nothing
// and fetches nothing.
TEST(AnswerPageTest, AHostileAnswerRunsNoScriptAndLoadsNothing)
{
    pagetest::CountingServer server;
    ASSERT_TRUE(server.isListening());
    const QString remote = server.base();
    const QString answer
        = QStringLiteral("Here is **bold**.\n\n<script>window.flags = {ran: true};</script>\n\n"
                         "<img src=\"x.png\" onerror=\"window.flags = {onerror: true}\">\n\n"
                         "![remote](%1/pixel.png)\n\n<link rel=\"stylesheet\" href=\"%1/s.css\">\n\n"
                         "[js](javascript:window.flags={link:true})")
              .arg(remote);
    const QString fragment = QString::fromStdString(MarkdownParser().html(answer.toStdString()));
    ASSERT_TRUE(fragment.contains(QStringLiteral("<script>")));

    const QString page = SearchResultTextUIView::pageHtml(fragment, false);
    EXPECT_TRUE(page.contains(fragment));
    // Only the answer's own script tag is left; the page adds none.
    EXPECT_EQ(page.count(QStringLiteral("<script>")), 1);

    SearchResultTextUIView area(false, false, fragment);
    auto* view = qobject_cast<QWebEngineView*>(area.pageView());
    ASSERT_NE(view, nullptr);
    area.resize(600, 400);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view->url() == area.loader()->currentUrl()
                && evaluate(view, QStringLiteral("document.readyState")).toString()
                == QStringLiteral("complete");
        },
        kWaitMs));
    EXPECT_EQ(evaluate(view, QStringLiteral("document.querySelector('strong').textContent")).toString(),
        QStringLiteral("bold"));
    evaluate(view, QStringLiteral("document.querySelector('a').click()"));
    QTest::qWait(300);
    EXPECT_EQ(evaluate(view, QStringLiteral("JSON.stringify(window.flags || {})")).toString(),
        QStringLiteral("{}"));
    EXPECT_EQ(server.connections, 0);
    EXPECT_EQ(view->url(), area.loader()->currentUrl());
}

} // namespace
