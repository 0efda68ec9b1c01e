#include "ShellFixture.h"

#include "Shell/AppDelegate.h"
#include "Platform/Tray.h"
#include "Platform/QuitOnSignal.h"

#include <csignal>

using Kind = WebViewSwitchType;

TEST_F(ShellFixture, StartUpOrderAndTheValuesItReads)
{
    struct Case {
        const char* name;
        std::optional<double> width, height;
        bool dark;
        bool launcherRuns;
        QSize size;
    };
    const Case cases[] = {
        { "width stored, height absent", 980, std::nullopt, true, true, QSize(980, 600) },
        { "no preset width is used as it is", 777, 1240, false, false, QSize(777, 1240) },
        { "nothing stored", std::nullopt, std::nullopt, false, false, QSize(600, 600) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->remove("viewWidth");
        defaults->remove("viewHeight");
        if (c.width) {
            defaults->set("viewWidth", *c.width);
        }
        if (c.height) {
            defaults->set("viewHeight", *c.height);
        }
        std::vector<Kind> made;
        std::vector<WebView> handed;
        int killRequests = 0;
        QSize sizeAtController;
        QVariant darkAtController;
        std::unique_ptr<Platform::Tray> icon;
        int killRequestsAtController = -1;
        AppDelegate::Factories factories;
        WebViewHelper helper;
        factories.makePage = [&](Kind kind) {
            made.push_back(kind);
            return helper.getWebUIView(kind);
        };
        factories.killLauncher = [&] {
            ++killRequests;
            return c.launcherRuns;
        };
        factories.isDark = [&] { return c.dark; };
        factories.makeController
            = [&](Platform::PopoverWindow* popoverWindow, WebView bard, WebView bitbucket, WebView chat,
                  WebView gitlab, WebView hemingway, WebView jira) {
                  handed = { bard, bitbucket, chat, gitlab, hemingway, jira };
                  sizeAtController = popoverWindow->contentSize();
                  darkAtController = defaults->object("isDarkMode");
                  killRequestsAtController = killRequests;
                  EXPECT_EQ(popoverWindow->behavior(), Platform::PopoverWindow::Behavior::ApplicationDefined);
                  // The controller's icon, which the work after start-up waits for.
                  icon = std::make_unique<Platform::Tray>();
                  icon->setVisible(true);
                  return std::unique_ptr<TolvaneImpl>();
              };
        AppDelegate delegate(factories);
        // Nothing is read or built before launching has finished.
        EXPECT_TRUE(made.empty());
        defaults->remove("isDarkMode");
        delegate.applicationDidFinishLaunching();
        // The controller (and with it the icon) comes first; the launcher and the look wait for the
        // icon to be drawn.
        EXPECT_FALSE(darkAtController.isValid());
        EXPECT_EQ(killRequestsAtController, 0);
        ASSERT_TRUE(waitFor([&] { return killRequests > 0 && defaults->object("isDarkMode").isValid(); }));

        EXPECT_EQ(killRequests, 1);
        EXPECT_EQ(defaults->object("isDarkMode"), QVariant(c.dark));
        EXPECT_EQ(sizeAtController, c.size);
        EXPECT_EQ(made,
            (std::vector<Kind> {
                Kind::bard, Kind::bitbucket, Kind::chatgpt, Kind::gitlab, Kind::hemingway, Kind::jira }));
        ASSERT_EQ(handed.size(), 6u);
        // The very pages the delegate keeps, made once each.
        EXPECT_EQ(handed[0], delegate.bardWebView);
        EXPECT_EQ(handed[1], delegate.bitbucketWebView);
        EXPECT_EQ(handed[2], delegate.chatWebView);
        EXPECT_EQ(handed[3], delegate.gitlabWebView);
        EXPECT_EQ(handed[4], delegate.hemingWebView);
        EXPECT_EQ(handed[5], delegate.jiraWebView);
        EXPECT_EQ(made.size(), 6u);
    }
}

TEST(QuitOnSignal, TermIntAndHupArriveOnTheEventLoop)
{
    std::vector<int> received;
    {
        QuitOnSignal quit([&](int signal) { received.push_back(signal); });
        ASSERT_TRUE(quit.isInstalled());
        ::raise(SIGTERM);
        ::raise(SIGINT);
        ::raise(SIGHUP);
        // Nothing runs inside the signal handler itself.
        EXPECT_TRUE(received.empty());
        ShellFixture::waitFor([&] { return received.size() == 3; }, 5000);
    }
    EXPECT_EQ(received, (std::vector<int> { SIGTERM, SIGINT, SIGHUP }));
}

TEST(QuitOnSignal, ASignalCaughtBeforeTheLoopWatchesIsNotLost)
{
    ASSERT_TRUE(QuitOnSignal::installHandlers());
    ::raise(SIGTERM);
    std::vector<int> received;
    QuitOnSignal quit([&](int signal) { received.push_back(signal); });
    ShellFixture::waitFor([&] { return !received.empty(); }, 5000);
    EXPECT_EQ(received, std::vector<int> { SIGTERM });
}
