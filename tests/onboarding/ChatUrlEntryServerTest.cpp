#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "Platform/Reachability.h"
#include "WebTestSupport.h"
#include "support/http/FakeHttpServer.h"

#include <QLineEdit>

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
