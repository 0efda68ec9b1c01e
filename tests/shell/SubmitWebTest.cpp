// Enter submitting the chat page's form, with the real web engine on a local page.
#include "ChatPageFixture.h"

#include "WebView/ScriptingHelper.h"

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
    ASSERT_TRUE(chatPageLoads([&] { controller->reloadClicked(); }));
    EXPECT_EQ(clicks(), 0);
    ASSERT_TRUE(enter());
    EXPECT_EQ(clicks(), 1);
}
