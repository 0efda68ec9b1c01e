#include "ShellFixture.h"

#include "Shell/AppDelegate.h"
#include "Platform/Tray.h"
#include "Platform/QuitOnSignal.h"
#include "support/StderrCapture.h"
#include "WebView/PageCommands.h"
#include "fakes/FakeUrlOpener.h"
#include "UserData/SiteAddresses.h"

#include <csignal>
#include <limits>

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

// The first start over a file an older version left passwords in: the pages made before the file is
// cleaned load the cleaned addresses (one with a space in its password too, which no strict parser
// reads), and Open In Browser hands on only those.
TEST_F(ShellFixture, TheStartThatCleansAnAddressUsesOnlyTheCleanedOne)
{
    defaults->set("jiraUrl", QStringLiteral("http://bob:hunter2@127.0.0.1:9/jira"));
    defaults->set("chatUrl", QStringLiteral("http://carol:pa ss@127.0.0.1:9/chat"));
    FakeUrlOpener opener;
    Platform::UrlOpener::setSharedForTesting(&opener);
    const std::shared_ptr<void> restore(
        nullptr, [](void*) { Platform::UrlOpener::setSharedForTesting(nullptr); });
    std::unique_ptr<Platform::Tray> icon;
    std::vector<QString> storedWhenMade;
    AppDelegate::Factories factories;
    WebViewHelper helper;
    factories.makePage = [&](Kind kind) {
        storedWhenMade.push_back(defaults->string(rawValue(getUserDefault(kind))).value_or(QString()));
        return helper.getWebUIView(kind);
    };
    factories.killLauncher = [] { return false; };
    factories.isDark = [] { return false; };
    factories.makeController
        = [&](Platform::PopoverWindow*, WebView, WebView, WebView, WebView, WebView, WebView) {
              icon = std::make_unique<Platform::Tray>();
              icon->setVisible(true);
              return std::unique_ptr<TolvaneImpl>();
          };
    AppDelegate delegate(factories);
    delegate.applicationDidFinishLaunching();
    // The pages were made before the clean-up wrote the file.
    ASSERT_EQ(storedWhenMade.size(), 6u);
    EXPECT_TRUE(storedWhenMade[5].contains(QLatin1String("hunter2")));

    struct Case {
        const char* name;
        WebView page;
        QUrl cleaned;
    };
    const Case cases[] = {
        { "jira", delegate.jiraWebView, QUrl(QStringLiteral("http://127.0.0.1:9/jira")) },
        { "chat", delegate.chatWebView, QUrl(QStringLiteral("http://127.0.0.1:9/chat")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.page.url, c.cleaned);
        WebViewHost host(c.page);
        ASSERT_TRUE(waitFor([&] { return !c.page.webView->url().isEmpty(); }));
        EXPECT_EQ(c.page.webView->url(), c.cleaned);
        opener.opened.clear();
        EXPECT_TRUE(PageCommands::openInBrowser(c.page));
        EXPECT_EQ(opener.opened, QList<QUrl> { c.cleaned });
        host.release();
    }
    ASSERT_TRUE(waitFor([&] {
        return defaults->string("jiraUrl") == QStringLiteral("http://127.0.0.1:9/jira")
            && defaults->string("chatUrl") == QStringLiteral("http://127.0.0.1:9/chat");
    }));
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

// A settings file may hold sizes and side-bar percentages no window can take (a hand edit, a file from
// elsewhere). They read as the preset they map to, a side bar stays within its window, and nothing
// has to be refused on the terminal, from the start through the size and full-screen commands.
TEST_F(ShellFixture, SizesFarOutOfRangeReadAsPresetsAndLeaveTheTerminalQuiet)
{
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        QVariant size;
        QVariant percent;
        QSize startSize;
    };
    const Case cases[] = {
        { "sizes of 1e308", 1e308, 45.0, QSize(600, 600) },
        { "sizes of -1e308", -1e308, 45.0, QSize(600, 600) },
        { "sizes of -2^63", lowest, 45.0, QSize(600, 600) },
        { "sizes of 2^63 - 1", highest, 45.0, QSize(600, 600) },
        { "sizes beyond single precision, as text", QStringLiteral("1e39"), 45.0, QSize(600, 600) },
        { "sizes that are no number, as text", QStringLiteral("-inf"), 45.0, QSize(600, 600) },
        { "negative sizes", -980.0, 45.0, QSize(600, 600) },
        { "sizes below a point", 0.25, 45.0, QSize(600, 600) },
        { "percentages of 1e308", 980.0, 1e308, QSize(980, 980) },
        { "percentages of -2^63", 980.0, lowest, QSize(980, 980) },
        { "negative percentages", 980.0, -45.0, QSize(980, 980) },
        { "percentages that are no number, as text", 980.0, QStringLiteral("nan"), QSize(980, 980) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : { "viewWidth", "viewHeight", "viewFSToggleWidth", "viewFSToggleHeight" }) {
            ASSERT_TRUE(defaults->set(key, c.size));
        }
        for (const char* key :
            { "sideBarMinWidth", "sideBarMinHeight", "sideBarMaxWidthPercent", "sideBarMaxHeightPercent" }) {
            ASSERT_TRUE(defaults->set(key, c.percent));
        }
        StderrCapture terminal(StderrCapture::DebugLines::asSet);

        QSize sizeAtController;
        AppDelegate::Factories factories;
        WebViewHelper helper;
        factories.makePage = [&](Kind kind) { return helper.getWebUIView(kind); };
        factories.killLauncher = [] { return false; };
        factories.isDark = [] { return false; };
        factories.makeController = [&](Platform::PopoverWindow* popoverWindow, WebView, WebView, WebView,
                                       WebView, WebView, WebView) {
            sizeAtController = popoverWindow->contentSize();
            return std::unique_ptr<TolvaneImpl>();
        };
        {
            AppDelegate delegate(factories);
            delegate.applicationDidFinishLaunching();
        }
        EXPECT_EQ(sizeAtController, c.startSize);

        make();
        firstClicks();
        controller->togglePopover();
        state().setIsJiring(true);
        const QSize shown = popover->contentSize();
        EXPECT_EQ(shown, c.startSize);
        // A medium window shows no side bar.
        if (shown.width() > 600) {
            ASSERT_TRUE(waitFor([&] { return popover->isAncestorOf(site(Kind::jira)); }));
            settle();
            EXPECT_LE(site(Kind::jira)->parentWidget()->width(), shown.width());
        }
        // The other size goes with each step as stored.
        controller->handleWindowTaller();
        EXPECT_EQ(popover->contentSize().width(), c.startSize.width());
        controller->handleWindowSlimmer();
        EXPECT_GT(popover->contentSize().height(), 0);
        controller->handleWindowFullScreen();
        controller->handleWindowFullScreen();
        EXPECT_GT(popover->contentSize().width(), 0);
        settle();

        const QByteArray printed = terminal.text();
        EXPECT_FALSE(printed.contains("QWidget")) << printed.toStdString();
        EXPECT_FALSE(printed.contains("not possible")) << printed.toStdString();
        controller.reset();
        popover.reset();
        pages.clear();
    }
}
