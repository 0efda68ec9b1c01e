// Enter submitting the chat page's form, with the real web engine on a local page.
#include "ChatPageFixture.h"

#include "FindBar/FindTextBarUIView.h"
#include "FindBar/FindTextFieldUIView.h"
#include "WebView/FindableWebView.h"
#include "WebView/ScriptingHelper.h"

#include <QTest>
#include <QWindow>

using Kind = WebViewSwitchType;

class SubmitWebTest : public ChatPageFixture
{
protected:
    // A chat page with a form: its Send button counts its clicks.
    void showChatPage()
    {
        ChatPageFixture::showChatPage(
            "<html><body data-clicks=\"0\"><form onsubmit=\"return false;\">"
            "<textarea class=\"m-0\">message</textarea> <button type=\"button\" onclick=\""
            "document.body.dataset.clicks = String(Number(document.body.dataset.clicks) + 1)\">"
            "Send</button></form></body></html>");
    }

    // Presses Enter's command and waits for the submit to finish.
    bool enter()
    {
        bool finished = false;
        QObject guard;
        QObject::connect(controller->scriptingHelper(), &ScriptingHelper::submitFinished, &guard,
            [&](bool) { finished = true; });
        controller->handleEnter();
        return waitFor([&] { return finished; }, 5000);
    }

    QVariant evaluate(const QString& script, Kind kind = Kind::chatgpt)
    {
        QObject context;
        std::optional<QVariant> value;
        site(kind)->runJavaScript(script, &context, [&](const QVariant& result) { value = result; });
        waitFor([&] { return value.has_value(); }, 5000);
        return value.value_or(QVariant());
    }
    int clicks()
    {
        const QVariant value = evaluate(QStringLiteral("Number(document.body.dataset.clicks)"));
        return value.isValid() ? value.toInt() : -1;
    }
    QString selection() { return evaluate(QStringLiteral("String(window.getSelection())")).toString(); }
};

TEST_F(SubmitWebTest, EnterSubmitsAgainAfterTheReloadCommand)
{
    showChatPage();
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 2);

    // The reload makes a new document at the same address, in which nothing found before exists.
    ASSERT_TRUE(chatPageLoads([&] { controller->reloadClicked(); }));
    EXPECT_EQ(clicks(), 0);
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 1);
}

// Return and keypad Enter typed where the user types them: into the window that has the keyboard.
// With the find field focused they find in the page, even with "Enter submits page" on; typed into the
// page itself they submit its form.
TEST_F(SubmitWebTest, ReturnFindsFromTheFindFieldAndSubmitsOnlyFromThePage)
{
    defaults->set("experimentalEnabled", true);
    ChatPageFixture::showChatPage(
        "<html><body data-clicks=\"0\"><p>A page that mentions a zebra once.</p>"
        "<form onsubmit=\"return false;\"><textarea class=\"m-0\">half-typed message</textarea> "
        "<button type=\"button\" onclick=\""
        "document.body.dataset.clicks = String(Number(document.body.dataset.clicks) + 1)\">"
        "Send</button></form></body></html>");
    controller->handleWindowFindOnPage();
    FindTextBarUIView* bar = nullptr;
    ASSERT_TRUE(waitFor([&] {
        auto* root = qobject_cast<FindableWebView*>(controller->hostedWebView());
        bar = root != nullptr ? root->findBar() : nullptr;
        return bar != nullptr && bar->isVisible();
    }));
    FocusableTextField* field = bar->textField()->textField();
    ASSERT_TRUE(waitFor([&] { return popover->focusWidget() == field; }));
    QTest::keyClicks(field, QStringLiteral("zebra"));
    QWidget* page = site(Kind::chatgpt)->engineView();
    ASSERT_NE(page, nullptr);

    const struct Case {
        const char* name;
        QWidget* focus; // the find field, or the page with its text area focused
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString selection; // what the page has selected afterwards
        int clicks; // of the page's Send button
    } cases[] = {
        { "Return in the find field", field, Qt::Key_Return, Qt::NoModifier, "zebra", 0 },
        { "keypad Enter in the find field", field, Qt::Key_Enter, Qt::KeypadModifier, "zebra", 0 },
        { "Return in the page", page, Qt::Key_Return, Qt::NoModifier, "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        evaluate(
            QStringLiteral("document.body.dataset.clicks = '0'; window.getSelection().removeAllRanges()"));
        c.focus->setFocus();
        ASSERT_TRUE(waitFor([&] {
            QWidget* focused = popover->focusWidget();
            return focused == c.focus || c.focus->isAncestorOf(focused);
        }));
        if (c.focus == page) {
            evaluate(QStringLiteral("document.querySelector('textarea').focus()"));
        }
        QTest::keyClick(popover->windowHandle(), c.key, c.modifiers);
        if (c.clicks > 0) {
            EXPECT_TRUE(waitFor([&] { return clicks() == c.clicks; }, 20000));
        } else {
            EXPECT_TRUE(waitFor([&] { return selection() == c.selection; }, 20000))
                << selection().toStdString();
            EXPECT_EQ(clicks(), c.clicks);
        }
        EXPECT_EQ(selection(), c.selection);
    }
}

// Return typed into a side bar's page is that page's own key: it reaches the side page's text area, and
// the main page's half-typed message is not sent. Typed into the main page beside it, it still submits.
TEST_F(SubmitWebTest, ReturnInASideBarsPageStaysInThatPage)
{
    defaults->set("experimentalEnabled", true);
    defaults->set("viewWidth", 980); // wide enough for a side bar beside the main page
    ChatPageFixture::showChatPage(
        "<html><body data-clicks=\"0\"><form onsubmit=\"return false;\">"
        "<textarea class=\"m-0\">half-typed message</textarea> <button type=\"button\" onclick=\""
        "document.body.dataset.clicks = String(Number(document.body.dataset.clicks) + 1)\">"
        "Send</button></form></body></html>");
    controller->handleWindowBardOnPage();
    ASSERT_TRUE(waitFor([&] { return site(Kind::bard)->isVisible() && site(Kind::bard)->hasEngine(); }));
    QFile side(dir.filePath("side.html"));
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.write("<html><body><textarea>side draft</textarea></body></html>");
    side.close();
    bool sideLoaded = false;
    QObject guard;
    QObject::connect(webtest::pageOf(*site(Kind::bard)), &QWebEnginePage::loadFinished, &guard,
        [&](bool ok) { sideLoaded = ok; });
    site(Kind::bard)->load(QUrl::fromLocalFile(side.fileName()));
    ASSERT_TRUE(waitFor([&] { return sideLoaded; }));
    const QString sideText = QStringLiteral("document.querySelector('textarea').value");

    const struct Case {
        const char* name;
        Kind page; // the page whose text area has the keyboard
        QString sideText; // the side page's text afterwards
        int clicks; // of the main page's Send button
    } cases[] = {
        { "Return in the side bar's text area", Kind::bard, "side draft\n", 0 },
        { "Return in the main page", Kind::chatgpt, "side draft\n", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* view = site(c.page)->engineView();
        ASSERT_NE(view, nullptr);
        view->setFocus();
        ASSERT_TRUE(waitFor([&] {
            QWidget* focused = popover->focusWidget();
            return focused == view || view->isAncestorOf(focused);
        }));
        evaluate(QStringLiteral("{ const area = document.querySelector('textarea'); area.focus();"
                                "area.setSelectionRange(area.value.length, area.value.length); }"),
            c.page);
        ASSERT_TRUE(waitFor([&] {
            return evaluate(QStringLiteral("document.activeElement.tagName"), c.page).toString()
                == QStringLiteral("TEXTAREA");
        }));
        QTest::keyClick(popover->windowHandle(), Qt::Key_Return);
        if (c.clicks > 0) {
            EXPECT_TRUE(waitFor([&] { return clicks() == c.clicks; }, 20000));
        } else {
            EXPECT_TRUE(
                waitFor([&] { return evaluate(sideText, Kind::bard).toString() == c.sideText; }, 20000))
                << evaluate(sideText, Kind::bard).toString().toStdString();
            EXPECT_EQ(clicks(), c.clicks) << "the main page's form was submitted";
        }
        EXPECT_EQ(evaluate(sideText, Kind::bard).toString(), c.sideText);
        EXPECT_EQ(evaluate(QStringLiteral("document.querySelector('textarea').value")).toString(),
            QStringLiteral("half-typed message"));
    }
}
