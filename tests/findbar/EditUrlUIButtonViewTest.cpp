#include "Extensions/MarkdownUIMenuButton.h"
#include "Extensions/MarkdownUIPopOver.h"
#include "Extensions/PopOverBubble.h"
#include "Platform/Reachability.h"
#include "Platform/UserDefaults.h"
#include "Extensions/OnboardingEditChatUrlUIView.h"
#include "WebView/EditUrlUIButtonView.h"
#include "support/ScopedDefaults.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// Answers every check at once with a fixed result and records what was asked.
class FixedReachability final : public Platform::Reachability
{
public:
    bool answer = true;
    QList<QUrl> asked;
    void isReachable(const QUrl& url, QObject*, Completion completion) override
    {
        asked << url;
        completion(answer);
    }
};

class EditUrlTest : public ::testing::Test
{
protected:
    EditUrlTest() { Platform::Reachability::setSharedForTesting(&reachability); }
    ~EditUrlTest() override { Platform::Reachability::setSharedForTesting(nullptr); }

    std::unique_ptr<EditUrlUIButtonView> shownOver(WebViewSwitchType kind)
    {
        page = WebView { QUrl(),
            std::make_shared<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(100, 100)) };
        std::unique_ptr<EditUrlUIButtonView> view(EditUrlUIButtonView::create(page));
        if (view) {
            view->show();
        }
        return view;
    }
    QString stored(const char* key) { return defaults.string(key).value_or(QStringLiteral("<absent>")); }

    ScopedDefaults settings;
    Platform::UserDefaults& defaults = settings.defaults();
    FixedReachability reachability;
    WebView page;
};

TEST_F(EditUrlTest, OfferedOnlyOverOneOfTheSixSites)
{
    EXPECT_EQ(EditUrlUIButtonView::create(std::nullopt), nullptr);
    for (WebViewSwitchType kind :
        { WebViewSwitchType::markdown, WebViewSwitchType::onboarding, WebViewSwitchType::search }) {
        const WebView other { QUrl(),
            std::make_shared<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(10, 10)) };
        std::unique_ptr<EditUrlUIButtonView> view(EditUrlUIButtonView::create(other));
        EXPECT_EQ(view, nullptr);
    }
    auto view = shownOver(WebViewSwitchType::gitlab);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->popOverButton()->imageName(), QStringLiteral("ellipsis"));
    EXPECT_EQ(view->popOverButton()->toolTip(), QStringLiteral("Page Settings"));
}

TEST_F(EditUrlTest, ShowsTheStoredOrBuiltInAddressOfItsOwnSite)
{
    defaults.set("bitUrl", QStringLiteral("https://bit.example.net/me"));
    auto view = shownOver(WebViewSwitchType::bitbucket);
    EXPECT_EQ(view->urlText(), QStringLiteral("https://bit.example.net/me"));
    EXPECT_EQ(view->entryBox()->shownText()->text(), QStringLiteral("https://bit.example.net/me"));

    auto builtIn = shownOver(WebViewSwitchType::hemingway);
    EXPECT_EQ(builtIn->urlText(), ::defaultUrlString(WebViewSwitchType::hemingway));

    defaults.set("jiraUrl", QString());
    auto empty = shownOver(WebViewSwitchType::jira);
    EXPECT_EQ(empty->urlText(), QString());
    EXPECT_EQ(empty->entryBox()->shownText()->text(), QStringLiteral("Click here to enter URL"));
}

TEST_F(EditUrlTest, UpdateStoresTheAddressLoadedWhenOpenedIntoItsOwnSitesKey)
{
    // The last shown kind is not a site: nothing may be written under the chat address.
    defaults.set("lastVisibleWebView", 7);
    auto view = shownOver(WebViewSwitchType::gitlab);
    EXPECT_TRUE(view->updateButton()->isDisabled()); // the page has no address yet
    view->updateClicked();
    EXPECT_EQ(stored("gitUrl"), QStringLiteral("<absent>"));

    page.webView->load(QUrl(QStringLiteral("https://git.example.org/group/project?tab=1")));
    view->click(); // opening the pop-over captures the loaded address
    EXPECT_TRUE(view->shouldShowURLPopover());
    EXPECT_FALSE(view->updateButton()->isDisabled());
    page.webView->load(QUrl(QStringLiteral("https://git.example.org/elsewhere")));
    view->updateClicked();
    EXPECT_EQ(stored("gitUrl"), QStringLiteral("https://git.example.org/group/project?tab=1"));
    EXPECT_EQ(view->urlText(), QStringLiteral("https://git.example.org/group/project?tab=1"));
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("<absent>"));
    EXPECT_EQ(view->updateButton()->toolTip(),
        QStringLiteral("Change saved URL to:\n\nhttps://git.example.org/group/project?tab=1"));

    view->resetClicked();
    EXPECT_EQ(stored("gitUrl"), ::defaultUrlString(WebViewSwitchType::gitlab));
    EXPECT_EQ(view->urlText(), ::defaultUrlString(WebViewSwitchType::gitlab));
    EXPECT_FALSE(view->entryBox()->isErrorShown());
}

TEST_F(EditUrlTest, UserNamesAndPasswordsStayOutOfSettingsAndTooltips)
{
    auto view = shownOver(WebViewSwitchType::jira);
    page.webView->load(QUrl(QStringLiteral("https://ann:s3cret@jira.example.com/board?x=1")));
    view->click();
    EXPECT_EQ(view->updateUrlText(), QStringLiteral("https://jira.example.com/board?x=1"));
    EXPECT_FALSE(view->updateButton()->toolTip().contains(QStringLiteral("s3cret")));
    EXPECT_FALSE(view->updateButton()->toolTip().contains(QStringLiteral("ann")));
    view->updateClicked();
    EXPECT_EQ(stored("jiraUrl"), QStringLiteral("https://jira.example.com/board?x=1"));

    // Typed with a user name and password: stored (and shown) without them.
    view->entryBox()->toggleEditing();
    view->entryBox()->setInputText(QStringLiteral("https://bob:hunter2@jira.example.org/"));
    view->entryBox()->confirm();
    EXPECT_EQ(stored("jiraUrl"), QStringLiteral("https://jira.example.org/"));
    EXPECT_EQ(view->entryBox()->inputText(), QStringLiteral("https://jira.example.org/"));
    ASSERT_FALSE(reachability.asked.isEmpty());
    EXPECT_TRUE(reachability.asked.last().userInfo().isEmpty());
}

TEST_F(EditUrlTest, AddressesInLabelsStayPlainText)
{
    const QString hostile = QStringLiteral("https://x.example/<b>bold</b><img src=x onerror=alert(1)>");
    defaults.set("chatUrl", hostile);
    auto view = shownOver(WebViewSwitchType::chatgpt);
    EXPECT_EQ(view->entryBox()->shownText()->textFormat(), Qt::PlainText);
    EXPECT_EQ(view->entryBox()->shownText()->text(), hostile);
    view->entryBox()->toggleEditing();
    view->entryBox()->toggleEditing();
    EXPECT_EQ(view->entryBox()->shownText()->text(), hostile);
}

TEST_F(EditUrlTest, EntryBoxStoresConfirmedAddressesAndShowsFailures)
{
    auto view = shownOver(WebViewSwitchType::chatgpt);
    OnboardingEditChatUrlUIView* box = view->entryBox();
    box->toggleEditing();
    EXPECT_TRUE(box->isEditing());
    EXPECT_TRUE(view->shouldAllowUrlEditing());

    reachability.answer = false;
    box->field()->setText(QStringLiteral("https://down.example.com/chat"));
    box->confirm();
    // Kept as confirmed, though it does not answer; only the onboarding address waits for an answer.
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://down.example.com/chat"));
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("<absent>"));
    EXPECT_TRUE(box->isErrorShown());
    EXPECT_EQ(box->errorLine()->text(), QStringLiteral("URL invalid. Try again."));
    EXPECT_TRUE(box->isEditing());

    box->field()->setText(QStringLiteral("https://up.example.com/chat"));
    EXPECT_FALSE(box->isErrorShown()); // any change clears the last check
    reachability.answer = true;
    box->confirm();
    EXPECT_FALSE(box->isEditing());
    EXPECT_FALSE(view->shouldAllowUrlEditing());
    EXPECT_EQ(view->urlText(), QStringLiteral("https://up.example.com/chat"));
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://up.example.com/chat"));
    EXPECT_EQ(stored("onboardingChatURL"), QStringLiteral("https://up.example.com/chat"));

    // Clearing stores nothing.
    box->clear();
    EXPECT_EQ(view->urlText(), QString());
    EXPECT_EQ(stored("chatUrl"), QStringLiteral("https://up.example.com/chat"));
    EXPECT_FALSE(box->confirmButton()->isEnabled());
}

} // namespace
