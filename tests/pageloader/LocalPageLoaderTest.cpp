/*
 * Loads pages through LocalPageLoader into a real QWebEngineView and checks what they may run,
 * fetch, style and navigate to; the last tests check the policy text alone, with no view. Fixture
 * tests call show(), which waits for the loader's finished signal, then read the page back by
 * evaluating script in it. Test pages record their side effects in window.flags, while
 * CountingServer counts connections and FakeUrlOpener collects the links handed over. Checks that
 * something did not happen come after settle(), because page work goes on after the call that
 * caused it.
 */
#include "WebView/LocalPageLoader.h"

#include "fakes/FakeUrlOpener.h"
#include "support/webpage/PageTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

// Upper limit in milliseconds, not a delay: the signal and condition waits here return as soon as
// they are met.
constexpr int kWaitMs = 30000;

using pagetest::CountingServer;

// gtest builds a new fixture for each test, so a view, its renderer state and the recorded links
// do not carry over between tests.
struct LoaderFixture : ::testing::Test {
    QWebEngineView view;
    FakeUrlOpener opener;
    LocalPageLoader* loader = nullptr;

    void SetUp() override
    {
        loader = new LocalPageLoader(&view, &opener);
        view.resize(400, 300);
        view.show();
        // A fatal failure here makes gtest skip the test body, which matters because
        // clickElement() needs a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // False means either that the time ran out or that the loader reported failure.
    // QSignalSpy::wait() counts only signals that arrive while it waits, so this relies on load()
    // reporting later, from the event loop.
    bool show(const LocalPage& page)
    {
        QSignalSpy finished(loader, &LocalPageLoader::loadFinished);
        loader->load(page);
        return finished.wait(kWaitMs) && finished.takeFirst().at(0).toBool();
    }

    QVariant evaluate(const QString& script) { return pagetest::evaluate(view.page(), script, kWaitMs); }
    void settle() { pagetest::settle(view.page(), kWaitMs); }

    // A real pointer click (a user gesture) on the centre of an element.
    void clickElement(const QString& id)
    {
        // Input reaches a page only once it has put frames on screen.
        settle();
        // The centre is in viewport coordinates and is used below as a widget position, which fits
        // an unscrolled page at zoom 1. A box with left 8 and width 60 gives x = 8 + 30 = 38.
        const QVariantList centre
            = evaluate(QStringLiteral("(r => [r.left + r.width / 2, r.top + r.height / "
                                      "2])(document.getElementById('%1').getBoundingClientRect())")
                           .arg(id))
                  .toList();
        // A fatal check in a helper leaves only the helper; the calling test is marked failed but
        // goes on.
        ASSERT_EQ(centre.size(), 2);
        // QWebEngineView takes its input through an inner widget, its focus proxy, so events sent
        // to the view itself would not reach the page.
        QWidget* surface = view.focusProxy();
        ASSERT_NE(surface, nullptr);
        const QPoint at(centre.at(0).toInt(), centre.at(1).toInt());
        QTest::mouseMove(surface, at);
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
    }

    // The object crosses over as JSON text. A page on which no script made window.flags gives an
    // empty object, and so does an evaluation that yields nothing, so an empty result needs a
    // second check that the page is there.
    QJsonObject flags()
    {
        const QVariant json = evaluate(QStringLiteral("JSON.stringify(window.flags || {})"));
        return QJsonDocument::fromJson(json.toString().toUtf8()).object();
    }
};

// The same constant goes into the script element and into the declared list, because a hash
// matches only if the two texts are equal to the last character, line break included.
const QString kOwnScript = QStringLiteral("window.flags = window.flags || {}; window.flags.own = true;\n"
                                          "function copyCode(el) { window.flags.copied = el.id; }");

TEST_F(LoaderFixture, OwnScriptAndHandlerRunNothingElseDoes)
{
    CountingServer server;
    // With an empty or cut-off base the remote addresses below would lead to no server, and zero
    // connections would prove nothing.
    ASSERT_GT(server.base().size(), 20);
    // Each element tries a different route to running code or reaching the server. Only the first
    // script and the handler of the first button are declared to the loader.
    const QString html = QStringLiteral(
        "<!DOCTYPE html><html><head><title>t</title>"
        "<script>%1</script>"
        "<script>window.flags = window.flags || {}; window.flags.injected = true;</script>"
        "<script src=\"%2/evil.js\"></script>"
        "<link rel=\"stylesheet\" href=\"%2/remote.css\">"
        "</head><body>"
        "<button id=\"own\" onclick=\"copyCode(this)\">Copy</button>"
        "<button id=\"other\" onclick=\"window.flags.clicked = true\">Other</button>"
        "<img src=\"missing.png\" onerror=\"window.flags.onerror = true\">"
        "<img src=\"%2/remote.png\">"
        "<iframe src=\"%2/frame.html\"></iframe>"
        "<a id=\"js\" href=\"javascript:window.flags.jsLink = true\">js</a>"
        "<form id=\"f\" action=\"%2/post\" method=\"post\"><input name=\"q\" value=\"x\"></form>"
        "</body></html>")
                             .arg(kOwnScript, server.base());
    ASSERT_TRUE(show({ html, { kOwnScript }, { QStringLiteral("copyCode(this)") } }));

    // The form is submitted last, since a submission that got through would navigate away from the
    // page the clicks act on.
    evaluate(QStringLiteral("document.getElementById('own').click();"
                            "document.getElementById('other').click();"
                            "document.getElementById('js').click();"
                            "document.getElementById('f').submit();"));
    settle();

    const QJsonObject seen = flags();
    EXPECT_TRUE(seen.value(QStringLiteral("own")).toBool());
    // The id shows that the declared handler ran with its own button as `this`, and that copyCode
    // from the declared script was there to be called.
    EXPECT_EQ(seen.value(QStringLiteral("copied")).toString(), QStringLiteral("own"));
    // One key per route: the undeclared script, the undeclared click handler, the image's error
    // handler and the javascript: link.
    for (const char* key : { "injected", "clicked", "onerror", "jsLink" }) {
        EXPECT_FALSE(seen.contains(QLatin1String(key))) << key;
    }
    // One total covers the remote script, stylesheet, image, frame and form post; missing.png is
    // relative and so never points at this server.
    EXPECT_EQ(server.connections, 0);
    EXPECT_EQ(view.url(), loader->currentUrl());
    EXPECT_TRUE(opener.attempts.isEmpty());
}

TEST_F(LoaderFixture, PageWithoutDeclaredScriptsRunsNone)
{
    // Each of the three routes would assign a whole new flags object, so any one of them leaves it
    // non-empty. The empty data: image fails to decode and so raises its error event without a
    // network.
    const QString html = QStringLiteral("<p>answer</p><script>window.flags = {ran: true};</script>"
                                        "<svg><script>window.flags = {svg: true};</script></svg>"
                                        "<img src=\"data:,\" onerror=\"window.flags = {err: true}\">");
    ASSERT_TRUE(show({ html, {}, {} }));
    settle();
    EXPECT_TRUE(flags().isEmpty());
    // Empty flags would also come from a blank page; the paragraph's text shows that the content
    // did load.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('p').textContent")).toString(),
        QStringLiteral("answer"));
}

TEST_F(LoaderFixture, DataImagesLoadRemoteOnesDoNot)
{
    CountingServer server;
    const QString gif = QStringLiteral(
        "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    ASSERT_TRUE(show(
        { QStringLiteral("<img id=\"a\" src=\"%1\"><img id=\"b\" src=\"%2/x.gif\">").arg(gif, server.base()),
            {}, {} }));
    settle();
    // naturalWidth is 0 for an image that did not load. For the remote one, 0 could also mean a
    // useless reply, which the connection count rules out.
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('a').naturalWidth")).toInt(), 1);
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('b').naturalWidth")).toInt(), 0);
    EXPECT_EQ(server.connections, 0);
}

TEST_F(LoaderFixture, ClickedWebLinksGoToTheBrowserOthersGoNowhere)
{
    struct Case {
        QString href;
        QString target;
        bool handedOver;
    };
    // The _blank case asks for a new window instead of navigating in place, and must end at the
    // same opener.
    const Case cases[] = {
        { QStringLiteral("https://example.com/docs?q=1"), QString(), true },
        { QStringLiteral("http://example.org/"), QStringLiteral("_blank"), true },
        { QStringLiteral("mailto:someone@example.com"), QString(), false },
        { QStringLiteral("file:///etc/passwd"), QString(), false },
        { QStringLiteral("tolvane-page://elsewhere/page-1.html"), QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href.toStdString());
        // The opener lives for the whole loop, so links from the case before must be dropped.
        opener.opened.clear();
        const QString html
            = QStringLiteral("<a id=\"l\" href=\"%1\" target=\"%2\" style=\"font-size:40px\">link</a>")
                  .arg(c.href, c.target);
        ASSERT_TRUE(show({ html, {}, {} }));
        // Taken afresh in each round, because a new load brings a new address.
        const QUrl shown = view.url();
        clickElement(QStringLiteral("l"));
        settle();
        if (c.handedOver) {
            ASSERT_EQ(opener.opened.size(), 1);
            EXPECT_EQ(opener.opened.first(), QUrl(c.href));
        } else {
            EXPECT_TRUE(opener.opened.isEmpty());
        }
        // Holds for both outcomes: a link handed over must not navigate the view as well, and the
        // text below shows that the document was not replaced.
        EXPECT_EQ(view.url(), shown);
        EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('l').textContent")).toString(),
            QStringLiteral("link"));
    }
}

TEST_F(LoaderFixture, NewContentReplacesTheOldAndOldAddressIsGone)
{
    ASSERT_TRUE(show({ QStringLiteral("<p id=\"p\">first</p>"), {}, {} }));
    const QUrl first = loader->currentUrl();
    ASSERT_TRUE(show({ QStringLiteral("<p id=\"p\">second</p>"), {}, {} }));
    EXPECT_NE(loader->currentUrl(), first);
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('p').textContent")).toString(),
        QStringLiteral("second"));

    // Reloading the shown page keeps it; the superseded address is not served.
    QSignalSpy finished(loader, &LocalPageLoader::loadFinished);
    // The spy was made after the second load had finished, so the signal awaited next belongs to
    // the reload.
    view.reload();
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('p').textContent")).toString(),
        QStringLiteral("second"));
    // Assigning location.href only starts a navigation, so the page must settle before the address
    // is compared.
    evaluate(QStringLiteral("location.href = '%1'").arg(first.toString()));
    settle();
    EXPECT_EQ(view.url(), loader->currentUrl());
}

TEST_F(LoaderFixture, APageWhoseRendererIsKilledIsLoadedAgainAtOnce)
{
    ASSERT_TRUE(show({ QStringLiteral("<p id=\"p\">still here</p>"), {}, {} }));
    // The pid is 0 while there is no renderer, and kill() with 0 would signal the test's own
    // process group.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.page()->renderProcessPid() > 0; }, kWaitMs));
    const qint64 renderer = view.page()->renderProcessPid();
    QSignalSpy finished(loader, &LocalPageLoader::loadFinished);
    ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
    // The same page comes back in a new renderer; no blank pane is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(finished.first().at(0).toBool());
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('p').textContent")).toString(),
        QStringLiteral("still here"));
    // A different pid shows that the text comes from a new process and not from one that survived
    // the signal.
    EXPECT_NE(view.page()->renderProcessPid(), renderer);
}

TEST_F(LoaderFixture, TextIsDecodedAsUtf8)
{
    ASSERT_TRUE(show({ QStringLiteral("<p id=\"p\">Grüße ⌘ 日本</p>"), {}, {} }));
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('p').textContent")).toString(),
        QStringLiteral("Grüße ⌘ 日本"));
    // BackCompat is quirks mode, which a page without a doctype gets.
    EXPECT_EQ(evaluate(QStringLiteral("document.compatMode")).toString(), QStringLiteral("BackCompat"));
    // A doctype counts only ahead of other markup. Anything the loader put before it would push
    // this page into quirks mode too.
    ASSERT_TRUE(show({ QStringLiteral("<!doctype html><p>x</p>"), {}, {} }));
    EXPECT_EQ(evaluate(QStringLiteral("document.compatMode")).toString(), QStringLiteral("CSS1Compat"));
}

// A page that names its own styles gets those and no other: a style element or attribute that
// came with outside text (rendered Markdown) changes nothing on the page.
TEST_F(LoaderFixture, OwnStylesApplyNothingElseDoes)
{
    // Both texts contain line breaks, and the second one indentation as well, since these count in
    // the match between a declared text and the one in the page.
    const QString sheet = QStringLiteral("\n#own { color: rgb(1, 2, 3); }\n");
    const QString attribute = QStringLiteral("color: rgb(4, 5, 6);\n    font-size: 20px;");
    const QString html
        = QStringLiteral("<!DOCTYPE html><html><head><style>%1</style></head><body>"
                         "<p id=\"own\">own</p><p id=\"declared\" style=\"%2\">declared</p>"
                         "<style>#foreign { display: none; } #own::before { content: 'x'; }</style>"
                         "<p id=\"foreign\">foreign</p>"
                         "<p id=\"inline\" style=\"font-size: 0; color: rgb(7, 8, 9)\">inline</p>"
                         "</body></html>")
              .arg(sheet, attribute);
    // Gives colour, font size and display for each id, then the ::before content of `own`. A
    // blocked style shows up as the default: black, 16px, block, and `none` for the content.
    const QString look
        = QStringLiteral("JSON.stringify(['own', 'declared', 'foreign', 'inline'].map(id => { const e = "
                         "document.getElementById(id);"
                         " const s = getComputedStyle(e); return [s.color, s.fontSize, s.display]; })"
                         ".concat([getComputedStyle(document.getElementById('own'), '::before').content]))");

    ASSERT_TRUE(show({ html, {}, {}, QStringList { sheet, attribute } }));
    EXPECT_EQ(evaluate(look).toString(),
        QStringLiteral(
            "[[\"rgb(1, 2, 3)\",\"16px\",\"block\"],[\"rgb(4, 5, 6)\",\"20px\",\"block\"],"
            "[\"rgb(0, 0, 0)\",\"16px\",\"block\"],[\"rgb(0, 0, 0)\",\"16px\",\"block\"],\"none\"]"));

    // Without a list every inline style applies, as before.
    ASSERT_TRUE(show({ html, {}, {} }));
    // Now `foreign` is hidden, `inline` has its size 0 and colour, and the ::before content is a
    // CSS string whose own quotes JSON escapes once more.
    EXPECT_EQ(evaluate(look).toString(),
        QStringLiteral(
            "[[\"rgb(1, 2, 3)\",\"16px\",\"block\"],[\"rgb(4, 5, 6)\",\"20px\",\"block\"],"
            "[\"rgb(0, 0, 0)\",\"16px\",\"none\"],[\"rgb(7, 8, 9)\",\"0px\",\"block\"],\"\\\"x\\\"\"]"));
}

TEST(LocalPagePolicy, HashesTheDeclaredTextsOnly)
{
    // sha256("") and sha256("copyCode(this)") in base64.
    EXPECT_EQ(LocalPageLoader::hashSource(QString()),
        QStringLiteral("'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='"));
    const QString handler = LocalPageLoader::hashSource(QStringLiteral("copyCode(this)"));

    struct Case {
        LocalPage page;
        QString scriptSources;
    };
    // No declared text gives 'none', a script gives its bare hash, and a handler needs
    // 'unsafe-hashes' in front, because hashes apply to event handler attributes only with that
    // keyword.
    const Case cases[] = {
        { { QStringLiteral("<p>x</p>"), {}, {} }, QStringLiteral("'none'") },
        { { QString(), { QString() }, {} },
            QStringLiteral("'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='") },
        { { QString(), {}, { QStringLiteral("copyCode(this)") } },
            QStringLiteral("'unsafe-hashes' ") + handler },
    };
    for (const Case& c : cases) {
        const QString policy = LocalPageLoader::contentSecurityPolicy(c.page);
        // The closing semicolon is part of the match, so no further source can follow the expected
        // ones.
        EXPECT_TRUE(policy.startsWith(
            QStringLiteral("default-src 'none'; script-src ") + c.scriptSources + QLatin1Char(';')))
            << policy.toStdString();
        EXPECT_TRUE(policy.contains(QStringLiteral("img-src data: tolvane-page:;")));
        // Section 1 is the text between the first and second semicolon, the script-src directive.
        // The whole policy cannot be searched, since style-src rightly contains 'unsafe-inline'
        // here.
        const QString scriptDirective = policy.section(QLatin1Char(';'), 1, 1);
        EXPECT_FALSE(scriptDirective.contains(QStringLiteral("unsafe-inline"))) << policy.toStdString();
        EXPECT_TRUE(policy.contains(QStringLiteral("style-src 'unsafe-inline';")));
    }
    // A page that names its styles allows those only.
    const QString own
        = LocalPageLoader::contentSecurityPolicy({ QString(), {}, {}, QStringList { QString() } });
    EXPECT_TRUE(own.contains(
        QStringLiteral("style-src 'unsafe-hashes' 'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=';")))
        << own.toStdString();
    // An empty list differs from no list: the empty one forbids all styles, whereas the pages
    // above, which give none, get 'unsafe-inline'.
    EXPECT_TRUE(LocalPageLoader::contentSecurityPolicy({ QString(), {}, {}, QStringList {} })
                    .contains(QStringLiteral("style-src 'none';")));
}

TEST(LocalPagePolicy, PolicyComesFirstAfterAnyDoctype)
{
    const QString policy = QStringLiteral("default-src 'none'");
    struct Case {
        QString html;
        QString before;
    };
    // `before` is what must stay ahead of the inserted tags. In the last case the doctype follows
    // a script, so the policy goes to the very front: a policy in a meta tag does not govern
    // content parsed before it.
    const Case cases[] = {
        { QStringLiteral("<p>x</p>"), QString() },
        { QStringLiteral("<!DOCTYPE html><html><head></head></html>"), QStringLiteral("<!DOCTYPE html>") },
        { QStringLiteral("\n  <!doctype HTML>\n<p>"), QStringLiteral("\n  <!doctype HTML>") },
        { QStringLiteral("<script>alert(1)</script><!DOCTYPE html>"), QString() },
    };
    for (const Case& c : cases) {
        const QString result = LocalPageLoader::withPolicy(c.html, policy);
        EXPECT_TRUE(result.startsWith(c.before
            + QStringLiteral("<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" "
                             "content=\"default-src 'none'\">")))
            << result.toStdString();
        // The rest must follow unchanged. In the third case `before` is 18 characters long, which
        // leaves a line break and the <p>.
        EXPECT_TRUE(result.endsWith(c.html.mid(c.before.size())));
    }
}

} // namespace
