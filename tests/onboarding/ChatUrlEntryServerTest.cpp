#include "Extensions/OnboardingButton.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Onboarding/OnboardingUIView.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Reachability.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

using httptest::closedPort;
using httptest::FakeHttpServer;

class ChatUrlEntryServerTest : public ::testing::Test
{
protected:
    ChatUrlEntryServerTest() { Platform::Reachability::setSharedForTesting(&network); }
    ~ChatUrlEntryServerTest() override { Platform::Reachability::setSharedForTesting(nullptr); }

    QString stored(const char* key)
    {
        return settings.defaults().string(key).value_or(QStringLiteral("<absent>"));
    }

    webtest::ScopedDefaults settings;
    // A short time-out so the silent server's case ends quickly.
    Platform::NetworkReachability network { 1500 };
    FakeHttpServer server;
};

// The whole road of the onboarding's welcome page against a real web server: an address is accepted
// (and kept as the onboarding address) exactly when a site answers there; the site keeps what was
// confirmed either way.
TEST_F(ChatUrlEntryServerTest, AcceptsExactlyTheAddressesWhereASiteAnswers)
{
    struct Case {
        const char* name;
        QString address;
        bool accepted;
    };
    server.setAnswer("/ok", { 200, "chat", "text/html", false });
    server.setAnswer("/empty", { 204, "", "text/html", false });
    server.setAnswer("/moved", { 301, "", "text/html", false });
    server.setAnswer("/login", { 401, "", "text/html", false });
    server.setAnswer("/no-head", { 200, "chat", "text/html", false, 403 });
    server.setAnswer("/missing", { 404, "", "text/html", false });
    server.setAnswer("/broken", { 500, "", "text/html", false });
    server.setAnswer("/hang", { 200, "", "text/html", true });
    const std::vector<Case> cases = {
        { "200", server.url("/ok").toString(), true },
        { "204", server.url("/empty").toString(), true },
        { "301", server.url("/moved").toString(), true },
        { "401", server.url("/login").toString(), true },
        { "403 to HEAD, then 200 to GET", server.url("/no-head").toString(), true },
        { "404", server.url("/missing").toString(), false },
        { "500", server.url("/broken").toString(), false },
        { "refused", QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()), false },
        { "time-out", server.url("/hang").toString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.defaults().remove("chatUrl");
        settings.defaults().remove("onboardingChatURL");
        OnboardingEditChatUrlUIView view(EasterEggItem::chatGPT, true, QString(), {});
        view.show();
        view.field()->setText(c.address);
        view.confirm();
        ASSERT_TRUE(webtest::waitUntil([&] { return view.didValidateURL(); }, 20000));
        EXPECT_EQ(view.isValidURL(), c.accepted);
        EXPECT_EQ(view.isEditing(), !c.accepted);
        EXPECT_EQ(view.isErrorShown(), !c.accepted);
        EXPECT_EQ(stored("chatUrl"), c.address);
        EXPECT_EQ(stored("onboardingChatURL"), c.accepted ? c.address : QStringLiteral("<absent>"));
    }
}

// The guide made again over the chat address stored before: "Next" turns on once a site answers there,
// without the address being confirmed again, whether the field opens with the guide or by a click.
TEST_F(ChatUrlEntryServerTest, TheGuideGoesOnOverAStoredAddressThatAnswers)
{
    struct NoDelegate : OnboardingUIViewDelegate {
        void didCompleteOnboarding() override { }
    } delegate;
    server.setAnswer("/ok", { 200, "chat", "text/html", false });
    server.setAnswer("/missing", { 404, "", "text/html", false });
    struct Case {
        const char* name;
        QString address;
        bool byClick;
        bool nextOn;
    };
    const std::vector<Case> cases = {
        { "answering, the guide starts with it", server.url("/ok").toString(), false, true },
        { "answering, opened by a click", server.url("/ok").toString(), true, true },
        { "404, the guide starts with it", server.url("/missing").toString(), false, false },
        { "404, opened by a click", server.url("/missing").toString(), true, false },
        { "refused", QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()), false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.defaults().set("chatUrl", c.address);
        settings.defaults().set("onboardingChatURL", c.address);
        QList<OnboardingPage> pages;
        for (int i = 1; i <= 3; ++i) {
            pages << OnboardingPage(i, QString::number(i), QString(), [] { return new QLabel("x"); });
        }
        OnboardingUIView guide(&delegate, pages);
        guide.resize(600, 600);
        guide.show();
        OnboardingEditChatUrlUIView& entry = *guide.chatUrlEntry();
        EXPECT_EQ(entry.inputText(), c.address);
        EXPECT_FALSE(guide.forwardButton()->isEnabled());
        if (c.byClick) {
            // Closed by moving on without confirming, then opened again; an answer to the check as
            // the guide opened that comes after the click is about an earlier look and is dropped.
            guide.tapDot(1);
            guide.previous();
            ASSERT_FALSE(entry.isEditing());
            QTest::mouseClick(&entry, Qt::LeftButton, {}, QPoint(4, entry.height() / 2));
            ASSERT_TRUE(entry.isEditing());
        }
        if (!webtest::waitUntil([&] { return entry.didValidateURL(); }, 20000)) {
            ADD_FAILURE() << "no check answered";
            continue;
        }
        EXPECT_EQ(guide.forwardButton()->isEnabled(), c.nextOn);
        EXPECT_EQ(guide.isValidURL(), c.nextOn);
        EXPECT_EQ(entry.isErrorShown(), !c.nextOn);
    }
}

TEST_F(ChatUrlEntryServerTest, ALateAnswerForAnEditedOrClosedEntryIsDropped)
{
    // The slow answer would say "reachable"; the text changes first, then the entry goes away.
    server.setAnswer("/ok", { 200, "chat", "text/html", false });
    auto view = std::make_unique<OnboardingEditChatUrlUIView>(
        EasterEggItem::chatGPT, true, QString(), OnboardingEditChatUrlUIView::Action {});
    view->show();
    view->field()->setText(server.url("/ok").toString());
    view->confirm();
    view->field()->setText(server.url("/ok").toString() + QStringLiteral("x"));
    ASSERT_TRUE(webtest::waitUntil([&] { return !view->isChecking(); }, 20000));
    EXPECT_FALSE(view->didValidateURL());
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));

    view->confirm();
    view.reset();
    webtest::spin(1000);
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
}

} // namespace
