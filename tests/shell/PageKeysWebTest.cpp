// The page keys while the release notes are shown, with the real web engine.
#include "ChatPageFixture.h"

#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "ReleaseNotes/ReleaseNotesWebView.h"
#include "WebView/LocalPageLoader.h"

using Kind = WebViewSwitchType;

// Reads how far the chat page and the release notes are scrolled by running a script in each, so
// the test can tell which of them a page key moved. Both readers go through scrollY(), which turns
// the asynchronous answer into a return value.
class PageKeysWebTest : public ChatPageFixture
{
protected:
    // Run is whatever sends a script to a page and passes the answer on. Without an answer in ten
    // seconds the result is -1, which meets neither condition of the test, "> 0" or "== 0".
    template <typename Run> double scrollY(Run run)
    {
        QObject context;
        std::optional<double> value;
        run(QStringLiteral("window.scrollY"), &context,
            [&](const QVariant& result) { value = result.toDouble(); });
        waitFor([&] { return value.has_value(); }, 10000);
        return value.value_or(-1);
    }
    double chatScrollY()
    {
        return scrollY(
            [this](const QString& script, QObject* context, std::function<void(const QVariant&)> done) {
                site(Kind::chatgpt)->runJavaScript(script, context, std::move(done));
            });
    }
    double notesScrollY(LocalPageLoader* notes)
    {
        return scrollY(
            [notes](const QString& script, QObject* context, std::function<void(const QVariant&)> done) {
                notes->runJavaScript(script, context, std::move(done));
            });
    }
};

// Page Down and Page Up scrolled the chat page hidden behind the release notes, which stayed put.
TEST_F(PageKeysWebTest, PageKeysScrollTheReleaseNotesWhileTheyAreShown)
{
    defaults->set("hemingwayEnabled", true); // the whole history: the notes scroll
    showChatPage("<html><body style=\"height: 5000px\">A long chat page</body></html>");
    controller->didClickReleaseNotesButton();
    auto* page = qobject_cast<ReleaseNotesUIView*>(controller->hostedNotesView());
    ASSERT_NE(page, nullptr);
    LocalPageLoader* notes = page->notesView()->getWebView();
    bool loaded = false;
    QObject::connect(page->notesView(), &ReleaseNotesWebView::loadFinished, [&](bool ok) { loaded = ok; });
    ASSERT_TRUE(waitFor([&] { return loaded; }));

    controller->handlePageDown();
    // Asked repeatedly, since the scrolling may show only some time after the key. It also makes
    // the 0 awaited after Page Up a real way back.
    EXPECT_TRUE(waitFor([&] { return notesScrollY(notes) > 0; }, 10000));
    controller->handlePageUp();
    EXPECT_TRUE(waitFor([&] { return notesScrollY(notes) == 0; }, 10000));
    EXPECT_EQ(chatScrollY(), 0);
}
