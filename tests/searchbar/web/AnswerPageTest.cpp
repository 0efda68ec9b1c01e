#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Markdown/Engine/MarkdownParser.h"
#include "Platform/Appearance.h"
#include "SearchBar/SearchResultTextUIView.h"
#include "WebView/LocalPageLoader.h"
#include "fakes/FakeUrlOpener.h"
#include "support/webpage/PageTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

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

// A code block's Copy in an answer reads as the notes preview's does, in light and in dark: the
// button's own text colour on its chip, not the link colour the page gives links.
TEST(AnswerPageTest, CopyLooksAsInTheNotesPreview)
{
    const QString fragment
        = QString::fromStdString(MarkdownParser().html("```\nls\n```\n\n[a link](https://example.com)"));
    const QString look = QStringLiteral("(() => { const s = getComputedStyle(document.querySelector('%1'));"
                                        " return [s.color, s.backgroundColor, s.textDecorationLine]; })()");
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QWebEngineView preview;
        QWebEngineView answer;
        preview.setHtml(QString::fromStdString(MarkdownHtmlHelper(dark).makeHTMLString(fragment.toStdString())));
        answer.setHtml(SearchResultTextUIView::pageHtml(fragment, dark));
        // Until the page is loaded the view holds an empty one, which is complete at once.
        for (QWebEngineView* view : { &preview, &answer }) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return evaluate(view,
                        QStringLiteral("document.readyState === 'complete'"
                                       " && document.querySelector('.copy-button') !== null"))
                        .toBool();
                },
                kWaitMs));
        }
        const QVariantList button = evaluate(&preview, look.arg(QStringLiteral("button.copy-button"))).toList();
        const QVariantList link = evaluate(&answer, look.arg(QStringLiteral("a.copy-button"))).toList();
        ASSERT_EQ(button.size(), 3);
        ASSERT_EQ(link.size(), 3);
        EXPECT_EQ(link[0].toString(), button[0].toString());
        EXPECT_EQ(link[1].toString(), button[1].toString());
        EXPECT_EQ(link[2].toString(), QStringLiteral("none"));
        // The answer's own links keep the link colour.
        EXPECT_NE(evaluate(&answer, look.arg(QStringLiteral("a:not(.copy-button)"))).toList().value(0).toString(),
            button[0].toString());
    }
}

// Each code block's Copy puts exactly that block's code on the clipboard, with no script in the page:
// the program answers the click from its own rendering of the answer. A link the answer brings along
// itself copies at most what a block shows.
TEST(AnswerPageTest, CopyPutsExactlyThatBlocksCodeOnTheClipboard)
{
    const QString answer = QStringLiteral(
        "Try:\n\n```\nls -la <dir> && echo \"done\"\n```\n\nor\n\n```swift\nlet x = 1\n\tlet y = x  \n\n"
        "// end &amp; more\n```\n\n"
        "<a id=\"own7\" href=\"copy-code/7\">seven</a> <a id=\"own0\" href=\"copy-code/0\">zero</a>");
    const QString fragment = QString::fromStdString(MarkdownParser().html(answer.toStdString()));
    struct Case {
        const char* name;
        const char* link; // a selector for the link clicked
        QString clipboard;
    };
    const Case cases[] = {
        { "first block", "pre:nth-of-type(1) .copy-button", QStringLiteral("ls -la <dir> && echo \"done\"") },
        { "second block, tab, trailing blanks, empty line and an entity as text",
            "pre:nth-of-type(2) .copy-button",
            QStringLiteral("let x = 1\n\tlet y = x  \n\n// end &amp; more") },
        { "the answer's own link past the last block", "#own7", QStringLiteral("untouched") },
        { "the answer's own link to the first block", "#own0",
            QStringLiteral("ls -la <dir> && echo \"done\"") },
    };

    SearchResultTextUIView area(false, false, fragment);
    auto* view = qobject_cast<QWebEngineView*>(area.pageView());
    ASSERT_NE(view, nullptr);
    area.resize(700, 500);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return view->url() == area.loader()->currentUrl()
                && evaluate(view, QStringLiteral("document.readyState")).toString()
                == QStringLiteral("complete");
        },
        kWaitMs));
    EXPECT_EQ(
        evaluate(view, QStringLiteral("document.querySelectorAll('[onclick], script').length")).toInt(), 0);
    const QUrl page = view->url();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::clipboard()->setText(QStringLiteral("untouched"));
        const QString find
            = QStringLiteral("document.querySelector(\"%1\")").arg(QString::fromLatin1(c.link));
        const QVariantList box = evaluate(view,
            QStringLiteral("(() => { const e = %1; e.scrollIntoView(); const r = e.getBoundingClientRect();"
                           " const x = r.left + r.width / 2, y = r.top + r.height / 2;"
                           " return [x, y, document.elementFromPoint(x, y) === e]; })()")
                .arg(find))
                                     .toList();
        ASSERT_EQ(box.size(), 3);
        // The link itself is under the pointer, not something drawn over it.
        ASSERT_TRUE(box[2].toBool());
        pagetest::settle(view->page(), kWaitMs);
        const QPoint at(
            qRound(box[0].toDouble() * view->zoomFactor()), qRound(box[1].toDouble() * view->zoomFactor()));
        QWidget* input = view->focusProxy() ? view->focusProxy() : view;
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
        if (c.clipboard == QStringLiteral("untouched")) {
            // Nothing should come; give the click every chance to arrive before looking.
            pagetest::settle(view->page(), kWaitMs);
            EXPECT_EQ(QApplication::clipboard()->text(), c.clipboard);
        } else {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QApplication::clipboard()->text() == c.clipboard; }, kWaitMs))
                << QApplication::clipboard()->text().toStdString();
        }
        EXPECT_EQ(view->url(), page);
    }
    EXPECT_EQ(SearchResultTextUIView::codeBlocks(fragment).size(), 2);
}

// An answer left open while the desktop switches between light and dark is shown again in the new
// scheme, as an answer opened then would be.
TEST(AnswerPageTest, AnOpenAnswerFollowsASwitchOfTheScheme)
{
    const QPalette light = QApplication::style()->standardPalette();
    QApplication::setPalette(light);
    const QString fragment = QStringLiteral("<p>A <a href=\"https://example.com\">link</a>.</p>");
    SearchResultTextUIView area(false, false, fragment);
    auto* view = qobject_cast<QWebEngineView*>(area.pageView());
    ASSERT_NE(view, nullptr);
    area.resize(600, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto background = [&] {
        return evaluate(view,
            QStringLiteral("document.readyState === 'complete' ? "
                           "getComputedStyle(document.body).backgroundColor : ''"))
            .toString();
    };
    const QString lightPage = QStringLiteral("rgb(240, 240, 244)");
    const QString darkPage = QStringLiteral("rgb(22, 27, 34)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return background() == lightPage; }, kWaitMs))
        << background().toStdString();
    QApplication::setPalette(Platform::Appearance::darkPalette());
    EXPECT_TRUE(QTest::qWaitFor([&] { return background() == darkPage; }, kWaitMs))
        << background().toStdString();
    QApplication::setPalette(light);
    EXPECT_TRUE(QTest::qWaitFor([&] { return background() == lightPage; }, kWaitMs))
        << background().toStdString();
}

} // namespace
