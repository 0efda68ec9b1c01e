// Enter submitting the chat page's form, with the real web engine on a local page.
#include "ShellFixture.h"

#include "WebView/ScriptingHelper.h"
#include "support/linked/LinkedWebEngine.h"

#include <QFile>

using Kind = WebViewSwitchType;

class SubmitWebTest : public ShellFixture
{
protected:
    // Shows a local chat page with a form as the chat page and waits until it has loaded.
    void showChatPage()
    {
        QFile page(dir.filePath("chat.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body data-clicks=\"0\"><form onsubmit=\"return false;\">"
                   "<textarea class=\"m-0\">message</textarea> <button type=\"button\" onclick=\""
                   "document.body.dataset.clicks = String(Number(document.body.dataset.clicks) + 1)\">"
                   "Send</button></form></body></html>");
        page.close();
        make();
        controller->togglePopover();
        ASSERT_TRUE(site(Kind::chatgpt)->hasEngine());
        site(Kind::chatgpt)->load(QUrl::fromLocalFile(page.fileName()));
        ASSERT_TRUE(waitForLoad());
    }

    bool waitForLoad()
    {
        bool loaded = false;
        QObject guard;
        QObject::connect(webtest::pageOf(*site(Kind::chatgpt)), &QWebEnginePage::loadFinished, &guard,
            [&](bool ok) { loaded = ok; });
        return waitFor([&] { return loaded; });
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

    int clicks()
    {
        QObject context;
        std::optional<QVariant> value;
        site(Kind::chatgpt)
            ->runJavaScript(QStringLiteral("Number(document.body.dataset.clicks)"), &context,
                [&](const QVariant& result) { value = result; });
        waitFor([&] { return value.has_value(); }, 5000);
        return value ? value->toInt() : -1;
    }
};

TEST_F(SubmitWebTest, EnterSubmitsAgainAfterTheReloadCommand)
{
    showChatPage();
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 1);
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 2);

    // The reload makes a new document at the same address, in which nothing found before exists.
    controller->reloadClicked();
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(clicks(), 0);
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 1);
}
