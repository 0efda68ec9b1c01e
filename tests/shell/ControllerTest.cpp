// The controller's start-up, page switching, popover behaviour and size, Esc and the hot keys.
#include "ShellFixture.h"

#include "GlobalShortcuts/GlobalShortcuts.h"
#include "Commands/TolvaneMenuBar.h"
#include "KeyCommands/QNKeyboardShortcutHelper.h"
#include "Platform/PendingSaves.h"
#include "Platform/Tray.h"
#include "Platform/HotKeys/HotKeys.h"
#include "UserData/SettingsImportNotice.h"
#include "fakes/FakeHotKeyBackend.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>

using Behavior = Platform::PopoverWindow::Behavior;
using Kind = WebViewSwitchType;

namespace
{

const char* name(Kind kind)
{
    static const char* names[] = { "chatgpt", "bard", "bitbucket", "gitlab", "hemingway", "jira", "markdown",
        "onboarding", "releaseNotes", "editUrls", "search" };
    return names[rawValue(kind)];
}

} // namespace

TEST_F(ShellFixture, StartUpInstallsTheChatRootViewAndShowsOnlyTheIcon)
{
    defaults->set("showToolBar", false);
    make({}, false);
    // The icon is asked for and the hot keys are attached before the first page is made or any
    // setting is written: those wait for the event loop, which shows the icon first.
    EXPECT_TRUE(controller->menuBarItem()->isVisible());
    EXPECT_EQ(hotKeyAttachments, 1);
    EXPECT_EQ(popover->contentWidget(), nullptr);
    EXPECT_FALSE(defaults->object("lastTimeChatGPTVisible").isValid());
    ASSERT_TRUE(waitFor([this] { return popover->contentWidget() != nullptr; }));

    EXPECT_FALSE(popover->isShown());
    ASSERT_NE(controller->hostedWebView(), nullptr);
    EXPECT_EQ(popover->contentWidget(), controller->hostedWebView());
    EXPECT_EQ(current(), site(Kind::chatgpt));
    EXPECT_TRUE(controller->isInitialLaunch());
    EXPECT_EQ(lastKind(), Kind::chatgpt);
    EXPECT_FALSE(state().showToolbar());
    EXPECT_EQ(popover->behavior(), Behavior::Transient);
    // The first chat switch of a fresh installation loads the chat address.
    EXPECT_EQ(site(Kind::chatgpt)->url(), QUrl("http://127.0.0.1:9/chatUrl"));
    EXPECT_DOUBLE_EQ(defaults->object("lastTimeChatGPTVisible").toDouble(), now.toSecsSinceEpoch());
    EXPECT_EQ(controller->menu()->actions().size(), 16);
    EXPECT_EQ(hotKeyAttachments, 1);
    ASSERT_NE(controller->keyboardHelper(), nullptr);
    EXPECT_EQ(controller->keyboardHelper()->delegate(), controller.get());
}

// A hot key pressed while the program is still starting lands on the page start-up makes, and start-up
// finishing afterwards neither replaces that page nor closes what the key opened.
TEST_F(ShellFixture, AHotKeyBeforeStartUpFinishedFindsTheStartPage)
{
    const struct {
        const char* label;
        bool onboarded;
        std::function<void(TolvaneImpl&)> press;
        bool popoverShown;
        bool searchPanel;
        Kind lastAfter;
    } cases[] = {
        { "pop-up key", true, [](TolvaneImpl& c) { c.didUseGlobalHotKeys(); }, true, false, Kind::chatgpt },
        { "search key", true, [](TolvaneImpl& c) { c.handleSearchBarDelegate(); }, false, true,
            Kind::search },
        { "pop-up key on a first run", false, [](TolvaneImpl& c) { c.didUseGlobalHotKeys(); }, true, false,
            Kind::onboarding },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        defaults->set("onboardingCompleted", c.onboarded);
        make({}, false);
        ASSERT_EQ(popover->contentWidget(), nullptr);
        c.press(*controller);
        QWidget* page = popover->contentWidget();
        ASSERT_NE(page, nullptr);
        if (c.onboarded) {
            EXPECT_EQ(page, controller->hostedWebView());
            EXPECT_EQ(current(), site(Kind::chatgpt));
        }
        settle();
        EXPECT_EQ(popover->contentWidget(), page);
        EXPECT_EQ(popover->isShown(), c.popoverShown);
        EXPECT_EQ(controller->searchBarHostingController() != nullptr, c.searchPanel);
        EXPECT_EQ(lastKind(), c.lastAfter);
        controller.reset();
        popover.reset();
    }
}

TEST(StatusIcon, DiamondGearTintedSystemOrangeAtThreeQuarters)
{
    const QImage icon = TolvaneImpl::statusIconImage(20).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(20, 20));
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const QColor pixel = icon.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                ++clear;
                continue;
            }
            if (pixel.alpha() >= 190) {
                ++opaque;
                EXPECT_NEAR(pixel.alpha(), 191, 2);
                EXPECT_EQ(pixel.red(), 255);
                EXPECT_NEAR(pixel.green(), 149, 2);
                EXPECT_EQ(pixel.blue(), 0);
            }
        }
    }
    // A shape with a hole, not a filled square.
    EXPECT_GT(opaque, 30);
    EXPECT_GT(clear, 60);
    EXPECT_EQ(icon.pixelColor(10, 10).alpha(), 0);
}

TEST_F(ShellFixture, TheTrayIconIsTheGearDrawnAtEachSizeTheTrayAsksFor)
{
    make();
    auto* tray = controller->menuBarItem()->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    const QIcon icon = tray->icon();
    ASSERT_FALSE(icon.isNull());
    for (const int side : { 16, 22, 24, 44, 64 }) {
        SCOPED_TRACE(side);
        const QImage drawn = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(drawn, TolvaneImpl::statusIconImage(side).convertToFormat(QImage::Format_ARGB32));
    }
    // A tray that paints the icon into a wider than high place gets it square, at the smaller side.
    EXPECT_EQ(icon.pixmap(QSize(30, 22)).size(), QSize(22, 22));
    // Painted on a high-density screen the gear is drawn at device pixels, not scaled up.
    QImage screen(QSize(44, 44), QImage::Format_ARGB32_Premultiplied);
    screen.setDevicePixelRatio(2.0);
    screen.fill(Qt::transparent);
    {
        QPainter painter(&screen);
        icon.paint(&painter, QRect(0, 0, 22, 22));
    }
    screen.setDevicePixelRatio(1.0);
    EXPECT_EQ(screen.convertToFormat(QImage::Format_ARGB32),
        TolvaneImpl::statusIconImage(44).convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ShellFixture, SwitchingTable)
{
    struct Case {
        bool hiddenFeatures;
        Kind last;
        Kind requested;
        Kind storedAfter;
        std::optional<bool> alternate; // none: left alone
        std::optional<Kind> mainPage; // none: unchanged
        bool rootView;
    };
    const Case cases[] = {
        { false, Kind::chatgpt, Kind::bard, Kind::chatgpt, false, Kind::chatgpt, true },
        { true, Kind::chatgpt, Kind::bard, Kind::bard, true, Kind::bard, true },
        { true, Kind::bard, Kind::bard, Kind::chatgpt, false, Kind::chatgpt, true },
        { true, Kind::chatgpt, Kind::jira, Kind::jira, true, Kind::jira, true },
        { false, Kind::bard, Kind::chatgpt, Kind::chatgpt, false, Kind::chatgpt, true },
        { true, Kind::chatgpt, Kind::markdown, Kind::markdown, true, std::nullopt, true },
        { true, Kind::markdown, Kind::markdown, Kind::chatgpt, false, std::nullopt, true },
        { false, Kind::chatgpt, Kind::markdown, Kind::chatgpt, false, std::nullopt, true },
        { true, Kind::chatgpt, Kind::onboarding, Kind::onboarding, std::nullopt, std::nullopt, false },
        { true, Kind::chatgpt, Kind::releaseNotes, Kind::releaseNotes, std::nullopt, std::nullopt, false },
        { false, Kind::chatgpt, Kind::editUrls, Kind::editUrls, std::nullopt, std::nullopt, false },
    };
    make();
    firstClicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.last)) + " -> " + name(c.requested)
            + (c.hiddenFeatures ? " (hidden on)" : ""));
        defaults->set("hemingwayEnabled", c.hiddenFeatures);
        defaults->set("lastVisibleWebView", rawValue(c.last));
        defaults->set("isAlternateViewVisible", QStringLiteral("untouched"));
        // Some page other than the chat page is main before the switch.
        state().currentWebView = pages[Kind::gitlab];
        for (Kind side : { Kind::chatgpt, Kind::bard, Kind::jira, Kind::markdown }) {
            state().setSideBarFlag(side, true);
        }
        QWidget* before = controller->hostedWebView();

        controller->switchWebViews(c.requested);

        EXPECT_EQ(lastKind(), c.storedAfter);
        if (c.alternate) {
            EXPECT_EQ(defaults->object("isAlternateViewVisible"), QVariant(*c.alternate));
        } else {
            EXPECT_EQ(defaults->object("isAlternateViewVisible"), QVariant(QStringLiteral("untouched")));
        }
        EXPECT_EQ(current(), c.mainPage ? site(*c.mainPage) : site(Kind::gitlab));
        if (c.rootView) {
            ASSERT_NE(controller->hostedWebView(), nullptr);
            EXPECT_NE(controller->hostedWebView(), before);
            EXPECT_EQ(popover->contentWidget(), controller->hostedWebView());
        } else {
            EXPECT_EQ(controller->hostedWebView(), nullptr);
        }
        if (isSite(c.requested)) {
            // Never main page and side bar at once; the chat side bar stays only with promotion.
            EXPECT_FALSE(state().sideBarFlag(c.requested));
            const bool promoted = c.storedAfter == c.requested;
            if (c.requested != Kind::chatgpt) {
                EXPECT_EQ(state().isChatting(), promoted);
            }
        }
        if (c.requested == Kind::chatgpt) {
            EXPECT_FALSE(state().isChatting());
        }
        if (c.requested == Kind::markdown) {
            EXPECT_FALSE(state().isMarking());
        }
        // Only the release-notes page is kept as the hosted notes view, and it is the popover's page.
        if (c.requested == Kind::releaseNotes) {
            ASSERT_NE(controller->hostedNotesView(), nullptr);
            EXPECT_EQ(popover->contentWidget(), controller->hostedNotesView());
        } else {
            EXPECT_EQ(controller->hostedNotesView(), nullptr);
        }
        EXPECT_FALSE(popover->isShown());
    }
}

TEST_F(ShellFixture, ChatToChatChangesNothingOnceStartUpIsOver)
{
    make();
    firstClicks();
    controller->togglePopover();
    ASSERT_TRUE(popover->isShown());
    QWidget* content = controller->hostedWebView();
    defaults->set("lastTimeChatGPTVisible", 0.0);
    controller->switchWebViews(Kind::chatgpt);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(controller->hostedWebView(), content);
    EXPECT_DOUBLE_EQ(defaults->object("lastTimeChatGPTVisible").toDouble(), 0.0);
}

TEST_F(ShellFixture, ChatPageReloadsOnlyAfterThreeHours)
{
    make();
    firstClicks();
    struct Case {
        qint64 secondsAgo;
        bool reloads;
    };
    for (const Case c : { Case { 10800, true }, Case { 10799, false }, Case { 50000, true } }) {
        SCOPED_TRACE(c.secondsAgo);
        defaults->set("lastVisibleWebView", rawValue(Kind::bard));
        defaults->set("lastTimeChatGPTVisible", static_cast<double>(now.toSecsSinceEpoch() - c.secondsAgo));
        const QString address = QStringLiteral("http://127.0.0.1:9/new-%1").arg(c.secondsAgo);
        defaults->set("chatUrl", address);
        controller->switchWebViews(Kind::chatgpt);
        EXPECT_EQ(site(Kind::chatgpt)->url() == QUrl(address), c.reloads);
        EXPECT_DOUBLE_EQ(defaults->object("lastTimeChatGPTVisible").toDouble(), now.toSecsSinceEpoch());
    }
}

TEST_F(ShellFixture, SwitchReopensAShownPopoverAtTheStoredSizeAndLeavesAClosedOneClosed)
{
    defaults->set("hemingwayEnabled", true);
    defaults->set("viewWidth", 980);
    defaults->set("viewHeight", 480);
    make();
    firstClicks();
    controller->togglePopover();
    ASSERT_TRUE(popover->isShown());
    controller->switchWebViews(Kind::bard);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->contentSize(), QSize(980, 480));
    controller->togglePopover();
    controller->switchWebViews(Kind::gitlab);
    EXPECT_FALSE(popover->isShown());
    // Onboarding sets the medium size without showing; release notes keep the size.
    controller->switchWebViews(Kind::onboarding);
    EXPECT_EQ(popover->contentSize(), QSize(600, 600));
    EXPECT_FALSE(popover->isShown());
    popover->setContentSize(QSize(340, 480));
    controller->switchWebViews(Kind::releaseNotes);
    EXPECT_EQ(popover->contentSize(), QSize(340, 480));
}

TEST_F(ShellFixture, StoredZoomReachesTheMainPageAtEverySwitch)
{
    make();
    firstClicks();
    const std::pair<double, double> cases[] = { { 0.85, 0.85 }, { 1.45, 1.45 }, { 0.9, 1.0 }, { 0.6, 0.55 } };
    for (const auto& [stored, applied] : cases) {
        SCOPED_TRACE(stored);
        defaults->set("zoomLevel", stored);
        defaults->set("lastVisibleWebView", rawValue(Kind::bard));
        controller->switchWebViews(Kind::chatgpt);
        EXPECT_DOUBLE_EQ(site(Kind::chatgpt)->zoomFactor(), applied);
    }
}

// An import reaches the shown page at once, read as the next switch reads it: a zoom no preset has
// (as an exported file may carry) is the normal one, not a factor the page cannot take.
TEST_F(ShellFixture, AnImportedZoomReachesTheShownPageAsASwitchReadsIt)
{
    make();
    firstClicks();
    const std::pair<double, double> cases[] = { { 0.85, 0.85 }, { 9, 1.0 }, { 0.1, 1.0 }, { 0.6, 0.55 } };
    for (const auto& [stored, applied] : cases) {
        SCOPED_TRACE(stored);
        ASSERT_NE(current(), nullptr);
        current()->setZoomFactor(1.2);
        defaults->set("zoomLevel", stored);
        emit SettingsImportNotice::shared().imported();
        EXPECT_DOUBLE_EQ(current()->zoomFactor(), applied);
    }
}

TEST_F(ShellFixture, HomeLoadsTheShownSitesAddressWhateverKindWasLast)
{
    defaults->set("hemingwayEnabled", true);
    defaults->set("jiraUrl", QStringLiteral("https://jira.example.com/board"));
    make();
    firstClicks();
    // Kinds that are no site of their own: the shown site still decides what Home loads.
    for (Kind last : { Kind::editUrls, Kind::search, Kind::jira }) {
        SCOPED_TRACE(name(last));
        controller->switchWebViews(Kind::jira);
        ASSERT_EQ(current(), site(Kind::jira));
        defaults->set("lastVisibleWebView", rawValue(last));
        site(Kind::jira)->load(QUrl(QStringLiteral("https://jira.example.com/elsewhere")));
        const QUrl chatBefore = site(Kind::chatgpt)->url();
        controller->homeClicked();
        EXPECT_EQ(site(Kind::jira)->url(), QUrl(QStringLiteral("https://jira.example.com/board")));
        EXPECT_EQ(site(Kind::chatgpt)->url(), chatBefore);
    }
}

TEST_F(ShellFixture, PopoverBehaviourTable)
{
    struct Case {
        bool sticky;
        bool shown;
        bool rightClick;
        Behavior expected;
    };
    const Case cases[] = {
        { true, false, false, Behavior::ApplicationDefined },
        { true, true, false, Behavior::ApplicationDefined },
        { true, false, true, Behavior::ApplicationDefined },
        { false, true, true, Behavior::ApplicationDefined },
        { false, true, false, Behavior::Transient },
        { false, false, true, Behavior::Transient },
        { false, false, false, Behavior::Transient },
    };
    make();
    firstClicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "sticky " << c.sticky << " shown " << c.shown << " right " << c.rightClick);
        controller->menuBarHelper()->stickyMenuItem()->setChecked(c.sticky);
        if (popover->isShown() != c.shown) {
            controller->togglePopover();
        }
        ASSERT_EQ(popover->isShown(), c.shown);
        controller->updatePopoverBehavior(c.rightClick);
        EXPECT_EQ(popover->behavior(), c.expected);
        // The key commands' request: none counts as false.
        controller->handlePopOverBehaviorUpdate(std::nullopt);
        controller->updatePopoverBehavior(false);
        const Behavior withFalse = popover->behavior();
        controller->handlePopOverBehaviorUpdate(std::nullopt);
        EXPECT_EQ(popover->behavior(), withFalse);
    }
}

TEST_F(ShellFixture, RightClickKeepsAnOpenPopoverUnderTheMenuAndTheNextLeftClickMakesItTransient)
{
    make();
    controller->menuButtonClicked(false);
    ASSERT_TRUE(popover->isShown());
    controller->menuButtonClicked(true);
    EXPECT_TRUE(popover->isShown());
    EXPECT_TRUE(controller->isShowingPopUpMenu());
    EXPECT_EQ(popover->behavior(), Behavior::ApplicationDefined);
    controller->menu()->hide();
    settle();
    EXPECT_FALSE(controller->isShowingPopUpMenu());
    controller->menuButtonClicked(false);
    EXPECT_FALSE(popover->isShown());
    EXPECT_EQ(popover->behavior(), Behavior::Transient);
}

TEST_F(ShellFixture, PopoverSizeTable)
{
    struct Case {
        const char* name;
        bool onboardingCompleted;
        Kind last;
        double width;
        double height;
        QSize expected;
    };
    const Case cases[] = {
        { "stored presets", true, Kind::chatgpt, 980, 1240, QSize(980, 1240) },
        { "width no preset", true, Kind::chatgpt, 777, 480, QSize(600, 480) },
        { "onboarding not completed", false, Kind::chatgpt, 980, 1240, QSize(600, 600) },
        { "onboarding last shown", true, Kind::onboarding, 1420, 980, QSize(600, 600) },
        { "release notes last shown", true, Kind::releaseNotes, 340, 2160, QSize(600, 600) },
        { "legacy widths", true, Kind::bard, 460, 740, QSize(340, 980) },
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set("onboardingCompleted", c.onboardingCompleted);
        // The page last shown is the one the popover hosts.
        controller->switchWebViews(c.last);
        ASSERT_EQ(lastKind(), c.last == Kind::bard ? Kind::chatgpt : c.last);
        defaults->set("viewWidth", c.width);
        defaults->set("viewHeight", c.height);
        controller->togglePopover();
        ASSERT_TRUE(popover->isShown());
        EXPECT_EQ(popover->contentSize(), c.expected);
        controller->togglePopover();
        EXPECT_FALSE(popover->isShown());
    }
}

TEST_F(ShellFixture, FirstToggleOfARunReadsFullScreenFromTheStoredSize)
{
    defaults->set("viewWidth", 3840);
    defaults->set("viewHeight", 2160);
    make();
    EXPECT_FALSE(state().isInFullScreenMode());
    controller->didUseGlobalHotKeys();
    EXPECT_TRUE(popover->isShown());
    EXPECT_TRUE(state().isInFullScreenMode());
    EXPECT_FALSE(controller->isInitialLaunch());
    state().setIsInFullScreenMode(false);
    controller->didUseGlobalHotKeys();
    controller->didUseGlobalHotKeys();
    EXPECT_FALSE(state().isInFullScreenMode());
}

// The real hot keys, on a backend where the test presses the keys.
class GlobalHotKeyTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Platform::HotKeys::setSharedForTesting(&backend);
        GlobalShortcuts::resetForTesting();
    }
    void TearDown() override
    {
        ShellFixture::TearDown();
        GlobalShortcuts::resetForTesting();
        Platform::HotKeys::setSharedForTesting(nullptr);
    }
    void makeWithHotKeys()
    {
        GlobalShortcuts::setShortcut(
            GlobalShortcuts::Name::popUpShortcut().defaultShortcut(), GlobalShortcuts::Name::popUpShortcut());
        TolvaneImpl::Services services;
        services.attachHotKeys = &TolvaneImpl::attachGlobalHotKeys;
        make(std::move(services));
    }
    bool press(const GlobalShortcuts::Name& name)
    {
        const std::optional<GlobalShortcuts::Shortcut> shortcut = GlobalShortcuts::getShortcut(name);
        return shortcut && backend.press(shortcut->carbonKeyCode, shortcut->carbonModifiers);
    }

    FakeHotKeyBackend backend;
};

TEST_F(GlobalHotKeyTest, ThePopUpKeyReachesOnlyTheControllerThatStillExists)
{
    makeWithHotKeys();
    ASSERT_TRUE(press(GlobalShortcuts::Name::popUpShortcut()));
    EXPECT_TRUE(popover->isShown());

    // The library keeps the first controller's handlers after it is gone; a press must reach only
    // the controller made after it, once.
    controller.reset();
    makeWithHotKeys();
    EXPECT_FALSE(popover->isShown());
    ASSERT_TRUE(press(GlobalShortcuts::Name::popUpShortcut()));
    EXPECT_TRUE(popover->isShown());
    controller.reset();
    ASSERT_TRUE(press(GlobalShortcuts::Name::popUpShortcut()));
    EXPECT_TRUE(popover->isShown());
}

TEST_F(GlobalHotKeyTest, ThePopUpKeyIsGrabbedOnceTheIconIsAskedForAndBeforeTheLoopRuns)
{
    // The icon is asked for first, so the tray's answer overlaps with the grab. The grab still comes
    // before the controller returns to the event loop, which alone can draw the icon: whoever sees
    // the icon may press the key at once.
    GlobalShortcuts::setShortcut(
        GlobalShortcuts::Name::popUpShortcut().defaultShortcut(), GlobalShortcuts::Name::popUpShortcut());
    std::optional<bool> iconShownWhenAttached;
    bool loopRanBeforeAttached = false;
    bool loopRan = false;
    QObject context;
    QTimer::singleShot(0, &context, [&loopRan] { loopRan = true; });
    TolvaneImpl::Services services;
    services.attachHotKeys = [&](TolvaneImpl& shell) {
        iconShownWhenAttached = shell.menuBarItem()->isVisible();
        loopRanBeforeAttached = loopRan;
        TolvaneImpl::attachGlobalHotKeys(shell);
    };
    make(std::move(services));
    ASSERT_TRUE(iconShownWhenAttached.has_value());
    EXPECT_TRUE(*iconShownWhenAttached);
    EXPECT_FALSE(loopRanBeforeAttached);
    const auto shortcut = GlobalShortcuts::getShortcut(GlobalShortcuts::Name::popUpShortcut());
    ASSERT_TRUE(shortcut);
    EXPECT_TRUE(backend.isGrabbed(shortcut->carbonKeyCode, shortcut->carbonModifiers));
}

class SearchPanelTest : public ShellFixture
{
protected:
    // The search bar stands in as a widget of `contentHeight`, the height the real bar has with a key
    // stored.
    void makeWithSearchBar()
    {
        TolvaneImpl::Services services;
        services.searchBarView = [this] {
            ++searchViewsMade;
            auto* bar = new QLabel(QStringLiteral("search"));
            bar->setFixedHeight(contentHeight);
            return bar;
        };
        make(std::move(services));
        firstClicks();
    }
    int visibleSearchPanels() const
    {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("SearchPanel") && window->isVisible()) {
                ++count;
            }
        }
        return count;
    }
    int searchViewsMade = 0;
    int contentHeight = 61;
};

TEST_F(SearchPanelTest, HotKeyOpensAndClosesTheSearchPanel)
{
    makeWithSearchBar();
    controller->togglePopover();
    ASSERT_TRUE(popover->isShown());
    controller->handleSearchBarDelegate();
    EXPECT_FALSE(popover->isShown());
    ASSERT_NE(controller->searchBarHostingController(), nullptr);
    EXPECT_TRUE(controller->isSearchBarOpen());
    EXPECT_EQ(lastKind(), Kind::search);
    EXPECT_EQ(controller->searchBarHostingController()->geometry(), QRect(600, 256, 720, 61));
    controller->handleSearchBarDelegate();
    settle();
    EXPECT_EQ(controller->searchBarHostingController(), nullptr);
    EXPECT_FALSE(controller->isSearchBarOpen());
    EXPECT_EQ(visibleSearchPanels(), 0);
}

TEST_F(SearchPanelTest, TheSearchKindIsStoredOnlyWhenAPanelOpensAndThePopoverKeepsItsPage)
{
    TolvaneImpl::Services services;
    bool give = false;
    services.searchBarView
        = [&give]() -> QWidget* { return give ? new QLabel(QStringLiteral("search")) : nullptr; };
    make(std::move(services));
    firstClicks();
    const Kind before = lastKind();
    ASSERT_NE(before, Kind::search);
    QWidget* page = controller->hostedWebView();
    ASSERT_NE(page, nullptr);
    controller->handleSearchBarDelegate();
    EXPECT_EQ(lastKind(), before);
    EXPECT_FALSE(controller->isSearchBarOpen());
    give = true;
    controller->handleSearchBarDelegate();
    EXPECT_EQ(lastKind(), Kind::search);
    EXPECT_TRUE(controller->isSearchBarOpen());
    // The popover's page and its find keys stay while the panel floats.
    EXPECT_EQ(controller->hostedWebView(), page);
    EXPECT_TRUE(controller->isFindableView());
}

TEST_F(SearchPanelTest, ASecondSearchSwitchLeavesOnePanel)
{
    makeWithSearchBar();
    controller->switchWebViews(Kind::search);
    QWidget* first = controller->searchBarHostingController();
    controller->switchWebViews(Kind::search);
    settle();
    EXPECT_EQ(searchViewsMade, 2);
    EXPECT_NE(controller->searchBarHostingController(), first);
    EXPECT_EQ(visibleSearchPanels(), 1);
    controller->handleEsc();
    settle();
    EXPECT_EQ(visibleSearchPanels(), 0);
}

TEST_F(SearchPanelTest, AStaleFindFlagNeverKeepsThePanelOpen)
{
    makeWithSearchBar();
    controller->switchWebViews(Kind::onboarding); // no page with a find bar
    state().setIsSearching(true);
    controller->handleSearchBarDelegate();
    ASSERT_NE(controller->searchBarHostingController(), nullptr);
    state().setIsSearching(true);
    controller->handleSearchBarDelegate();
    EXPECT_EQ(controller->searchBarHostingController(), nullptr);
    EXPECT_FALSE(controller->isSearchBarOpen());

    controller->switchWebViews(Kind::search);
    state().setIsSearching(true);
    controller->handleEsc();
    EXPECT_EQ(controller->searchBarHostingController(), nullptr);
    EXPECT_FALSE(state().isSearching());
}

TEST_F(SearchPanelTest, WithoutAScreenOrASearchBarNoPanelOpens)
{
    screen.reset();
    makeWithSearchBar();
    defaults->set("lastVisibleWebView", rawValue(Kind::bard));
    controller->handleSearchBarDelegate();
    EXPECT_EQ(controller->searchBarHostingController(), nullptr);
    EXPECT_FALSE(controller->isSearchBarOpen());
    EXPECT_EQ(lastKind(), Kind::bard);
    EXPECT_EQ(searchViewsMade, 0);
}

// Placed by the height of what it shows, not by a height it had before its content was in: the
// bottom edge 1.3 half heights plus the panel's own height above the screen's bottom.
TEST_F(SearchPanelTest, OpensCentredAboveTheMiddleByItsContentsHeight)
{
    struct Case {
        QRect screen;
        int contentHeight;
        QRect expected;
    };
    const Case cases[] = {
        { QRect(0, 0, 1920, 1080), 61, QRect(600, 256, 720, 61) },
        // Its top would be 14 above the screen: kept on it.
        { QRect(0, 0, 1920, 1080), 196, QRect(600, 0, 720, 196) },
        { QRect(0, 0, 1366, 768), 61, QRect(323, 147, 720, 61) },
        { QRect(0, 0, 1366, 768), 196, QRect(323, 0, 720, 196) },
        { QRect(0, 0, 3840, 2160), 196, QRect(1560, 364, 720, 196) },
        { QRect(1920, 0, 1366, 768), 61, QRect(2243, 147, 720, 61) },
    };
    makeWithSearchBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height() << " at "
                                        << c.screen.x() << ", content " << c.contentHeight);
        screen = c.screen;
        contentHeight = c.contentHeight;
        controller->handleSearchBarDelegate();
        QWidget* panel = controller->searchBarHostingController();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry(), c.expected);
        controller->handleSearchBarDelegate();
        settle();
        ASSERT_EQ(controller->searchBarHostingController(), nullptr);
    }
}

TEST(SearchPanelPlacement, CentredAboveTheMiddleAndAlwaysOnScreen)
{
    struct Case {
        QRect screen;
        QRect expected;
    };
    const Case cases[] = {
        { QRect(0, 0, 1920, 1080), QRect(600, 0, 720, 256) },
        { QRect(0, 0, 3840, 2160), QRect(1560, 244, 720, 256) },
        { QRect(0, 0, 2560, 4000), QRect(920, 888, 720, 256) },
        { QRect(1920, 0, 800, 600), QRect(1960, 0, 720, 256) },
        { QRect(0, 0, 640, 480), QRect(0, 0, 720, 256) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.width() << "x" << c.screen.height());
        const QRect frame = TolvaneImpl::searchPanelFrame(QSize(720, 256), c.screen);
        EXPECT_EQ(frame, c.expected);
        if (c.screen.width() >= 720) {
            EXPECT_TRUE(c.screen.contains(frame));
        }
    }
}

TEST_F(SearchPanelTest, EscClosesTheInnermostThingFirst)
{
    defaults->set("viewWidth", 980);
    defaults->set("viewHeight", 600);
    makeWithSearchBar();
    // Find bar open over a site page, search panel open, full screen on, popover shown.
    defaults->set("allowEscapeToExitFS", true);
    controller->togglePopover();
    controller->handleWindowFullScreen();
    ASSERT_TRUE(state().isInFullScreenMode());
    state().setIsSearching(true);
    // Opening the panel closes the popover; show it again behind the panel.
    controller->switchWebViews(Kind::search);
    controller->showPopover();
    ASSERT_NE(controller->searchBarHostingController(), nullptr);
    ASSERT_TRUE(popover->isShown());
    // The popover keeps its page while the panel floats: its find bar goes first, then the panel.
    controller->handleEsc();
    EXPECT_FALSE(state().isSearching());
    EXPECT_NE(controller->searchBarHostingController(), nullptr);
    controller->handleEsc();
    EXPECT_EQ(controller->searchBarHostingController(), nullptr);
    EXPECT_TRUE(state().isInFullScreenMode());
    controller->handleEsc();
    EXPECT_FALSE(state().isInFullScreenMode());
    EXPECT_EQ(defaults->object("viewWidth").toDouble(), 980);
    EXPECT_TRUE(popover->isShown());
    controller->handleEsc();
    EXPECT_FALSE(popover->isShown());
}

TEST_F(ShellFixture, EscTogglesAnOpenFindBarOverASitePageAndNothingElse)
{
    make();
    firstClicks();
    controller->togglePopover();
    state().setIsSearching(true);
    controller->handleEsc();
    EXPECT_FALSE(state().isSearching());
    EXPECT_TRUE(popover->isShown());
    // Full screen without the setting: Esc closes the popover instead.
    state().setIsInFullScreenMode(true);
    controller->handleEsc();
    EXPECT_FALSE(popover->isShown());
    EXPECT_TRUE(state().isInFullScreenMode());
}

TEST_F(ShellFixture, FindKeyActsOnlyWhileAPageWithAFindBarIsShown)
{
    make();
    firstClicks();
    controller->handleWindowFindOnPage();
    EXPECT_TRUE(state().isSearching());
    controller->handleWindowFindOnPage();
    EXPECT_FALSE(state().isSearching());
    controller->switchWebViews(Kind::onboarding);
    controller->handleWindowFindOnPage();
    EXPECT_FALSE(state().isSearching());
}

TEST_F(ShellFixture, QuitRunsThePendingSavesThenEndsWithStatusZero)
{
    make();
    QStringList order;
    QObject owner;
    PendingSaves::add(&owner, [&] { order << "notes saved"; });
    TolvaneImpl::Services services;
    controller.reset();
    services.exit = [&](int status) { order << QStringLiteral("exit %1").arg(status); };
    make(std::move(services));
    controller->quitClicked();
    EXPECT_EQ(order, (QStringList { "notes saved", "exit 0" }));
}
