#include "WebView/ScriptingHelper.h"
#include "WebView/SiteWebView.h"
#include "WebTestSupport.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace
{

using webtest::evaluate;
using webtest::fixtureUrl;
using webtest::showAndLoad;
using webtest::waitUntil;

struct FindOutcome {
    int calls = 0;
    bool found = false;
};

std::shared_ptr<FindOutcome> find(ScriptingHelper& helper, SiteWebView& view, const QString& text)
{
    auto outcome = std::make_shared<FindOutcome>();
    helper.startFinding(text, &view, [outcome](bool found) {
        ++outcome->calls;
        outcome->found = found;
    });
    return outcome;
}

const std::vector<QString> kHostileTexts = {
    QStringLiteral("plain"),
    QStringLiteral("double \" quote"),
    QStringLiteral("single ' quote"),
    QStringLiteral("back\\slash"),
    QStringLiteral("line\nbreak and\r\ncarriage\ttab"),
    QStringLiteral("\");alert(1);//"),
    QStringLiteral("');alert(1);//"),
    QStringLiteral("</script><script>alert(1)</script>"),
    QStringLiteral("sep\u2028line\u2029para"),
    QStringLiteral("café ünïcode 漢字 🦊"),
    QString(),
};

TEST(ScriptingHelperLiteral, EscapesSeparatorsAndQuotesItself)
{
    for (const QString& text : kHostileTexts) {
        const QString literal = ScriptingHelper::javaScriptStringLiteral(text);
        SCOPED_TRACE(literal.toStdString());
        EXPECT_TRUE(literal.startsWith('"') && literal.endsWith('"'));
        EXPECT_FALSE(literal.contains(QChar(0x2028)));
        EXPECT_FALSE(literal.contains(QChar(0x2029)));
        EXPECT_FALSE(literal.contains('\n'));
        EXPECT_FALSE(literal.contains('\r'));
    }
    EXPECT_EQ(ScriptingHelper::getFindScript(QStringLiteral("x"), WebViewFindType::done),
        QStringLiteral("window.stop();"));
    EXPECT_EQ(ScriptingHelper::getFindScript(QStringLiteral("a\"b"), WebViewFindType::previous),
        QStringLiteral("window.find(\"a\\\"b\", false, true, true, false, true);"));
}

class ScriptingHelperPage : public ::testing::Test
{
protected:
    webtest::ScopedDefaults settings;
};

TEST_F(ScriptingHelperPage, LiteralEvaluatesToExactlyTheText)
{
    auto view = showAndLoad(fixtureUrl("find.html"));
    for (const QString& text : kHostileTexts) {
        SCOPED_TRACE(text.toStdString());
        const auto value = evaluate(*view, ScriptingHelper::javaScriptStringLiteral(text));
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->toString(), text);
    }
    // None of the texts reached the page's own alert.
    const auto alerts = evaluate(*view, QStringLiteral("document.body.dataset.alerts || 'none'"));
    ASSERT_TRUE(alerts);
    EXPECT_EQ(alerts->toString(), QStringLiteral("none"));
}

TEST_F(ScriptingHelperPage, FindReportsWhetherTheTextIsInThePage)
{
    auto view = showAndLoad(fixtureUrl("find.html"));
    ScriptingHelper helper;
    struct Case {
        QString text;
        bool found;
    };
    const std::vector<Case> cases = {
        { QStringLiteral("brown fox"), true },
        { QStringLiteral("O'Brien"), true },
        { QStringLiteral("\"quoted\""), true },
        { QStringLiteral("café"), true },
        { QStringLiteral("Back\\slash"), true },
        { QStringLiteral("zebra"), false },
        { QStringLiteral("\");alert(1);//"), false },
        { QStringLiteral("');alert(1);//"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto outcome = find(helper, *view, c.text);
        ASSERT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
        EXPECT_EQ(outcome->found, c.found);
        EXPECT_EQ(outcome->calls, 1);
    }
    const auto alerts = evaluate(*view, QStringLiteral("document.body.dataset.alerts || 'none'"));
    ASSERT_TRUE(alerts);
    EXPECT_EQ(alerts->toString(), QStringLiteral("none"));
}

// Both standard outputs of the process go to one file while it lives; the debug switch is set to
// `debug` (none: unset) and put back afterwards.
class OutputCapture
{
public:
    explicit OutputCapture(const char* debug)
        : m_hadDebug(qEnvironmentVariableIsSet("TOLVANE_DEBUG"))
        , m_oldDebug(qgetenv("TOLVANE_DEBUG"))
    {
        if (debug != nullptr) {
            qputenv("TOLVANE_DEBUG", debug);
        } else {
            qunsetenv("TOLVANE_DEBUG");
        }
        m_file.open();
        std::fflush(stdout);
        std::fflush(stderr);
        m_savedOut = dup(STDOUT_FILENO);
        m_savedErr = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDOUT_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~OutputCapture() { restore(); }
    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_savedOut < 0) {
            return;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        dup2(m_savedOut, STDOUT_FILENO);
        dup2(m_savedErr, STDERR_FILENO);
        close(m_savedOut);
        close(m_savedErr);
        m_savedOut = m_savedErr = -1;
        if (m_hadDebug) {
            qputenv("TOLVANE_DEBUG", m_oldDebug);
        } else {
            qunsetenv("TOLVANE_DEBUG");
        }
    }

    bool m_hadDebug;
    QByteArray m_oldDebug;
    QTemporaryFile m_file;
    int m_savedOut = -1;
    int m_savedErr = -1;
};

// What the user types into the find bar never reaches the terminal, with or without the debug switch;
// without it a search that finds nothing is not reported either.
TEST_F(ScriptingHelperPage, FindDiagnosticsNeverHoldTheTypedText)
{
    auto view = showAndLoad(fixtureUrl("find.html"));
    ScriptingHelper helper;
    const QString typed[] = { QStringLiteral("zebra-typed-7731"), QStringLiteral("brown fox") };
    for (const char* debug : { "1", static_cast<const char*>(nullptr) }) {
        SCOPED_TRACE(debug ? "debug on" : "debug off");
        OutputCapture capture(debug);
        for (const QString& text : typed) {
            auto outcome = find(helper, *view, text);
            ASSERT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
        }
        // Let the follow-up step of the found search run as well.
        webtest::spin(200);
        const QByteArray output = capture.text();
        for (const QString& text : typed) {
            EXPECT_FALSE(output.contains(text.toUtf8())) << output.constData();
        }
        // The capture works: with the switch the miss is told, without it it is not.
        EXPECT_EQ(output.contains("No results found"), debug != nullptr) << output.constData();
    }
}

// The id of the match the page shows selected, or "none".
QString selectedMatch(SiteWebView& view)
{
    const auto value = evaluate(view,
        QStringLiteral("(function () {"
                       "  var s = window.getSelection();"
                       "  if (!s.rangeCount || s.isCollapsed) return 'none';"
                       "  var n = s.anchorNode;"
                       "  while (n && !n.id) n = n.parentNode;"
                       "  return n ? n.id : 'outside';"
                       "})()"));
    return value ? value->toString() : QStringLiteral("no answer");
}

TEST_F(ScriptingHelperPage, FindOrderTable)
{
    // Four matches of "apple" (one capitalised). Each step's scripts run in the page before the
    // selection is read, so the table shows exactly where each step leaves the user.
    auto view = showAndLoad(fixtureUrl("find-order.html"));
    ScriptingHelper helper;
    enum class Step { returnKey, next, previous, done };
    struct Case {
        Step step;
        const char* text;
        const char* selected;
    };
    const Case cases[] = {
        { Step::returnKey, "apple", "m1" }, // the first Return shows the first match
        { Step::returnKey, "apple", "m2" }, // then one match per Return
        { Step::returnKey, "apple", "m3" }, { Step::previous, "apple", "m2" }, // one back
        { Step::previous, "apple", "m1" }, { Step::previous, "apple", "m4" }, // wraps at the top
        { Step::next, "apple", "m1" }, // and at the end
        { Step::next, "apple", "m2" }, { Step::returnKey, "apple", "m3" }, { Step::returnKey, "apple", "m4" },
        { Step::returnKey, "apple", "m1" },
        { Step::returnKey, "zebra", "none" }, // no match: the old match is not left highlighted
        { Step::returnKey, "apple", "m1" }, // a new search starts at the top
        { Step::next, "apple", "m2" },
        { Step::returnKey, "pear", "outside" }, // another text: its own first match
        { Step::returnKey, "apple", "m1" }, // changing the text back is a new search too
        { Step::done, "apple", "none" }, // Done takes the highlight away
        { Step::returnKey, "apple", "m1" }, // and the next search starts at the top again
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << row++ << ": " << c.text);
        const QString text = QString::fromUtf8(c.text);
        switch (c.step) {
        case Step::returnKey: {
            auto outcome = find(helper, *view, text);
            ASSERT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
            EXPECT_EQ(outcome->found, QString::fromUtf8(c.selected) != QStringLiteral("none"));
            break;
        }
        case Step::next:
            helper.nextClicked(text, view.get());
            break;
        case Step::previous:
            helper.previousClicked(text, view.get());
            break;
        case Step::done:
            helper.stopFinding(text, view.get());
            break;
        }
        EXPECT_EQ(selectedMatch(*view), QString::fromUtf8(c.selected));
    }
}

TEST_F(ScriptingHelperPage, ScriptsRunInTheProgramsOwnWorld)
{
    auto view = showAndLoad(fixtureUrl("hijack.html"));
    ScriptingHelper helper;
    auto outcome = find(helper, *view, QStringLiteral("Needle"));
    ASSERT_TRUE(waitUntil([&] { return outcome->calls > 0; }));
    EXPECT_TRUE(outcome->found);
    const auto hijacked = evaluate(*view, QStringLiteral("document.body.dataset.hijacked || 'no'"));
    ASSERT_TRUE(hijacked);
    EXPECT_EQ(hijacked->toString(), QStringLiteral("no"));

    auto page = showAndLoad(fixtureUrl("find.html"));
    const auto secret = evaluate(*page, QStringLiteral("typeof pageSecret"));
    ASSERT_TRUE(secret);
    EXPECT_EQ(secret->toString(), QStringLiteral("undefined"));
}

TEST_F(ScriptingHelperPage, AnswerIsDroppedWhenTheHelperIsGone)
{
    auto view = showAndLoad(fixtureUrl("find.html"));
    auto helper = std::make_unique<ScriptingHelper>();
    auto outcome = find(*helper, *view, QStringLiteral("brown"));
    helper.reset();
    webtest::spin(700);
    EXPECT_EQ(outcome->calls, 0);
}

TEST_F(ScriptingHelperPage, NothingRunsInAPageThatWasNeverShown)
{
    SiteWebView view(WebViewSwitchType::jira, {}, QSize(400, 300));
    ScriptingHelper helper;
    auto outcome = find(helper, view, QStringLiteral("anything"));
    webtest::spin(200);
    EXPECT_EQ(outcome->calls, 0);
    EXPECT_FALSE(view.hasEngine());
}

int clicks(SiteWebView& view)
{
    const auto value = evaluate(view, QStringLiteral("Number(document.body.dataset.clicks)"));
    return value ? value->toInt() : -1;
}

bool submit(ScriptingHelper& helper, SiteWebView& view, bool* succeeded = nullptr)
{
    bool finished = false;
    QObject guard;
    QObject::connect(&helper, &ScriptingHelper::submitFinished, &guard, [&](bool ok) {
        finished = true;
        if (succeeded != nullptr) {
            *succeeded = ok;
        }
    });
    helper.submitForm(&view);
    return waitUntil([&] { return finished; }, 5000);
}

TEST_F(ScriptingHelperPage, SubmitRunsTheFullScriptThenTheShortOneAtTheSameAddress)
{
    settings.defaults().set(QStringLiteral("lastVisibleWebView"), 0);
    auto view = showAndLoad(fixtureUrl("chat.html"), WebViewSwitchType::chatgpt);
    ScriptingHelper helper;

    bool ok = false;
    ASSERT_TRUE(submit(helper, *view, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(clicks(*view), 1); // the button past the text node was found and clicked
    EXPECT_TRUE(helper.chatSubmitClicked());
    EXPECT_EQ(helper.currentWebUrl(), fixtureUrl("chat.html").toString());

    ASSERT_TRUE(submit(helper, *view, &ok));
    EXPECT_TRUE(ok); // the short script reused the button found before
    EXPECT_EQ(clicks(*view), 2);

    // After the home command reloads the page, the full script runs again in the new document.
    ASSERT_TRUE(webtest::loadAndWait(*view, [&] { view->load(fixtureUrl("chat.html")); }));
    helper.pageReloaded();
    EXPECT_FALSE(helper.chatSubmitClicked());
    ASSERT_TRUE(submit(helper, *view, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(clicks(*view), 1);
}

TEST_F(ScriptingHelperPage, SubmitStillWorksAfterThePageChangedItsAddressInTheSameDocument)
{
    // A chat page changes its address when a conversation starts without loading a new document; the
    // next submit then runs the full script again in the document where it ran before.
    settings.defaults().set(QStringLiteral("lastVisibleWebView"), 0);
    auto view = showAndLoad(fixtureUrl("chat.html"), WebViewSwitchType::chatgpt);
    ScriptingHelper helper;
    bool ok = false;
    ASSERT_TRUE(submit(helper, *view, &ok));
    ASSERT_TRUE(ok);

    ASSERT_TRUE(evaluate(*view, QStringLiteral("history.pushState({}, '', '#conversation'); true")));
    ASSERT_TRUE(waitUntil([&] { return view->url().fragment() == QStringLiteral("conversation"); }, 5000));
    ASSERT_TRUE(submit(helper, *view, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(clicks(*view), 2);
    EXPECT_EQ(helper.currentWebUrl(), view->url().toString());
}

TEST_F(ScriptingHelperPage, SubmitStillWorksAfterThePageReloadedItselfAtTheSameAddress)
{
    settings.defaults().set(QStringLiteral("lastVisibleWebView"), 0);
    auto view = showAndLoad(fixtureUrl("chat.html"), WebViewSwitchType::chatgpt);
    ScriptingHelper helper;
    bool ok = false;
    ASSERT_TRUE(submit(helper, *view, &ok));
    ASSERT_TRUE(ok);

    // A new document at the same address that the program did not ask for: the button found in the
    // old one is gone.
    ASSERT_TRUE(webtest::loadAndWait(
        *view, [&] { view->runJavaScript(QStringLiteral("location.reload()"), view.get()); }));
    ASSERT_EQ(clicks(*view), 0);
    ASSERT_TRUE(submit(helper, *view, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(clicks(*view), 1);
    // And the next submit at that address takes the short way again.
    ASSERT_TRUE(submit(helper, *view, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(clicks(*view), 2);
}

TEST_F(ScriptingHelperPage, SubmitAndReloadNoticeIgnoredUnlessTheChatPageWasLastShown)
{
    auto view = showAndLoad(fixtureUrl("chat.html"), WebViewSwitchType::chatgpt);
    ScriptingHelper helper;
    settings.defaults().set(QStringLiteral("lastVisibleWebView"), 0);
    ASSERT_TRUE(submit(helper, *view));
    ASSERT_TRUE(helper.chatSubmitClicked());

    settings.defaults().set(QStringLiteral("lastVisibleWebView"), 6); // the notes editor
    helper.pageReloaded();
    EXPECT_TRUE(helper.chatSubmitClicked());
    helper.submitForm(view.get());
    webtest::spin(300);
    EXPECT_EQ(clicks(*view), 1);
}

} // namespace
