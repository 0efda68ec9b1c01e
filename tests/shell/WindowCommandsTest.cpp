// Side-bar groups, full screen, zoom and size walks, the menu's toggles, start at login, panels and
// the page call-backs.
#include "ShellFixture.h"

#include "Shell/ActionUIView.h"
#include "WebView/FindableWebView.h"
#include "WebView/WebView.h"
#include "Appearance/AppearanceButtonRow.h"
#include "Appearance/AppearanceUIView.h"
#include "Commands/TolvaneMenuBar.h"
#include "Platform/BundleInfo.h"
#include "About/ShortcutsUIView.h"

#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

using Kind = WebViewSwitchType;

namespace
{

// n counts the stored groups from 1 to 4 and indexes the array as n - 1, so no other number may be
// passed. Group 3 is written by no test here, which lets one test rely on it being unset.
void storeGroup(int n, const SidebarGroup& group)
{
    const UserDefault keys[] = { UserDefault::sideBarGroup1, UserDefault::sideBarGroup2,
        UserDefault::sideBarGroup3, UserDefault::sideBarGroup4 };
    // A failed ASSERT returns from this helper alone: the calling test is marked as failed but
    // carries on with the group not stored.
    ASSERT_TRUE(UserDefaultsHelper().setSidebarGroup(group, keys[n - 1]));
}

// Collects the raised side-bar flags in the fixed order of the list below, not in the order they
// were raised. Expected lists are compared element by element, so they must use this order too:
// Jira before the notes, for example.
std::vector<Kind> shownSideBars(const SharedState& state)
{
    std::vector<Kind> shown;
    for (Kind kind : { Kind::chatgpt, Kind::bard, Kind::bitbucket, Kind::gitlab, Kind::hemingway, Kind::jira,
             Kind::markdown }) {
        if (state.sideBarFlag(kind)) {
            shown.push_back(kind);
        }
    }
    return shown;
}

} // namespace

// The private defaults file starts without any group, so clicking group 3 finds nothing stored.
// The test first moves away from the chat page and raises one flag by hand; otherwise a click that
// did nothing at all, or one that cleared every side bar, could pass unnoticed.
TEST_F(ShellFixture, AnUnsetGroupShowsTheChatPageAndTouchesNoSideBar)
{
    defaults->set("hemingwayEnabled", true);
    make();
    firstClicks();
    controller->switchWebViews(Kind::bard);
    state().setIsJiring(true);
    controller->handleSideGroupClick(3);
    EXPECT_EQ(lastKind(), Kind::chatgpt);
    EXPECT_EQ(current(), site(Kind::chatgpt));
    // The Jira flag raised above must be the one flag still up: an unset group neither adds side
    // bars nor clears them.
    EXPECT_EQ(shownSideBars(state()), std::vector<Kind> { Kind::jira });
    // This test stores no width or height, so the popover is expected at 600 by 600.
    EXPECT_EQ(popover->contentSize(), QSize(600, 600));
}

// The rows run in order on one controller, so each starts from the main page the row before it
// left. All four name GitLab, which is why only the first row, coming from the chat page, expects
// a newly hosted page.
TEST_F(ShellFixture, AGroupSetsItsMainPageAndExactlyItsSideBars)
{
    defaults->set("hemingwayEnabled", true);
    make();
    firstClicks();
    struct Case {
        const char* name;
        // In order: whether the group asks for full screen, its main page, and up to two side
        // bars.
        SidebarGroup group;
        // Listed in the order shownSideBars returns. That helper does not ask about onboarding, so
        // the last row checks that the chat side bar still opens after the skipped entry.
        std::vector<Kind> sideBars;
        bool switches;
    };
    const Case cases[] = {
        { "new main page", { false, Kind::gitlab, Kind::jira, Kind::markdown },
            { Kind::jira, Kind::markdown }, true },
        { "same main page again", { false, Kind::gitlab, Kind::bard, std::nullopt }, { Kind::bard }, false },
        { "main page named as a side bar too", { false, Kind::gitlab, Kind::gitlab, std::nullopt },
            { Kind::gitlab }, false },
        { "a non-page side bar is skipped", { false, Kind::gitlab, Kind::onboarding, Kind::chatgpt },
            { Kind::chatgpt }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeGroup(2, c.group);
        // No row names Hemingway. Raising its flag before each click shows that a group also
        // lowers the side bars it does not list.
        state().setIsHemingwaying(true);
        // Kept for comparing addresses only. After a switch the old page may no longer be hosted,
        // so nothing is called through this pointer.
        QWidget* before = controller->hostedWebView();
        controller->handleSideGroupClick(2);
        EXPECT_EQ(lastKind(), c.group.mainView);
        EXPECT_EQ(current(), site(c.group.mainView));
        EXPECT_EQ(controller->hostedWebView() != before, c.switches);
        EXPECT_EQ(shownSideBars(state()), c.sideBars);
    }
}

// Group 1 asks for full screen and group 4 does not. The three clicks show that the request only
// ever turns full screen on: asking again does not toggle it off, and a group without the request
// leaves the mode as it is.
TEST_F(ShellFixture, FullScreenGroupsEnterButNeverLeaveFullScreen)
{
    defaults->set("viewWidth", 980);
    defaults->set("viewHeight", 600);
    make();
    firstClicks();
    storeGroup(1, { true, Kind::chatgpt, std::nullopt, std::nullopt });
    storeGroup(4, { false, Kind::chatgpt, std::nullopt, std::nullopt });
    controller->handleSideGroupClick(1);
    EXPECT_TRUE(controller->getIsInFullScreenMode());
    // firstClicks left the popover closed, so its content takes the full preset as stored. An open
    // popover is fitted to its screen instead, as a later test checks.
    EXPECT_EQ(popover->contentSize(), QSize(3840, 2160));
    controller->handleSideGroupClick(1);
    EXPECT_TRUE(controller->getIsInFullScreenMode());
    // The size to return to was saved on the first click. Had the second click saved it again,
    // 3840 by 2160 would stand here and the way back to 980 by 600 would be lost.
    EXPECT_EQ(defaults->object("viewFSToggleWidth").toDouble(), 980);
    EXPECT_EQ(defaults->object("viewFSToggleHeight").toDouble(), 600);
    controller->handleSideGroupClick(4);
    EXPECT_TRUE(controller->getIsInFullScreenMode());
}

// Each row calls the same toggle twice. Where the side bar is allowed, the flag goes up and then
// down; where it is refused, it stays down both times. Refused are a page beside itself and a site
// beside the release notes or onboarding.
TEST_F(ShellFixture, SideBarTogglesTable)
{
    defaults->set("hemingwayEnabled", true);
    make();
    firstClicks();
    struct Case {
        const char* name;
        Kind last; // switched to first (with promotion)
        // A pointer to a controller command, so that one loop can run every row through the ->*
        // operator.
        void (TolvaneImpl::*toggle)();
        Kind flag;
        bool flips;
    };
    const Case cases[] = {
        { "chat side bar beside the chat page", Kind::chatgpt, &TolvaneImpl::handleWindowChatOnPage,
            Kind::chatgpt, false },
        { "chat side bar beside Bard", Kind::bard, &TolvaneImpl::handleWindowChatOnPage, Kind::chatgpt,
            true },
        { "Jira beside GitLab", Kind::gitlab, &TolvaneImpl::handleWindowJiraOnPage, Kind::jira, true },
        { "Bard beside Bard", Kind::bard, &TolvaneImpl::handleWindowBardOnPage, Kind::bard, false },
        { "notes beside a site", Kind::bitbucket, &TolvaneImpl::handleWindowMarkdownOnPage, Kind::markdown,
            true },
        { "notes beside the notes", Kind::markdown, &TolvaneImpl::handleWindowMarkdownOnPage, Kind::markdown,
            false },
        { "a site beside the notes", Kind::markdown, &TolvaneImpl::handleWindowHemingwayOnPage,
            Kind::hemingway, true },
        { "release notes shown", Kind::releaseNotes, &TolvaneImpl::handleWindowGitLabOnPage, Kind::gitlab,
            false },
        { "onboarding shown", Kind::onboarding, &TolvaneImpl::handleWindowBitBucketOnPage, Kind::bitbucket,
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every row the same starting point. No row switches to Jira, so the assertion after
        // the switch proves that the switch itself stored the new page.
        defaults->set("lastVisibleWebView", rawValue(Kind::jira));
        controller->switchWebViews(c.last);
        ASSERT_EQ(lastKind(), c.last);
        // A flag left up by the switch or by an earlier row would turn the first toggle into a
        // closing one.
        controller->handleWindowClearSideBarOnPage();
        (controller.get()->*c.toggle)();
        EXPECT_EQ(state().sideBarFlag(c.flag), c.flips);
        (controller.get()->*c.toggle)();
        EXPECT_FALSE(state().sideBarFlag(c.flag));
    }
}

// Counts the change signals to tell a side bar that was laid out again from one left alone. The
// final flags could not show this, since they are the same before and after.
TEST_F(ShellFixture, ASizeChangeLaysEachVisibleSiteSideBarOutAgainButNotTheNotes)
{
    defaults->set("hemingwayEnabled", true);
    make();
    firstClicks();
    controller->switchWebViews(Kind::gitlab);
    state().setIsBarding(true);
    state().setIsMarking(true);
    int bard = 0, notes = 0, jira = 0;
    // Connected after the flags were raised above, so those changes are not counted.
    QObject::connect(&state(), &SharedState::isBardingChanged, [&] { ++bard; });
    QObject::connect(&state(), &SharedState::isMarkingChanged, [&] { ++notes; });
    QObject::connect(&state(), &SharedState::isJiringChanged, [&] { ++jira; });
    controller->updateWebViewWindowSize(980, 600);
    // Two changes that end with the flag up mean it went off and on again, which is how a visible
    // site side bar gets its new layout. Jira was hidden and must not appear even briefly.
    EXPECT_EQ(bard, 2);
    EXPECT_TRUE(state().isBarding());
    EXPECT_EQ(notes, 0);
    EXPECT_EQ(jira, 0);
    EXPECT_EQ(popover->contentSize(), QSize(980, 600));
}

// Enters and leaves full screen once per row. The second toggle leaves the mode, so the next row
// can store its own size and start afresh.
TEST_F(ShellFixture, FullScreenRoundTripThroughThePresets)
{
    struct Case {
        double width, height;
        double backWidth, backHeight;
    };
    // Leaving full screen gives back a preset and not the number that was stored. A height of 740
    // counts as tall and returns as 980, while 700 counts as medium and returns as 600, the same
    // split as in SizeWalk. A width of 777 returns as 600. Sizes that are presets already, such as
    // 340 by 480, come back unchanged.
    const Case cases[] = { { 980, 600, 980, 600 }, { 1420, 740, 1420, 980 }, { 777, 700, 600, 600 },
        { 340, 480, 340, 480 } };
    make();
    firstClicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // The size is written straight into the defaults, without resizing the popover: the toggle
        // must work from the stored values.
        defaults->set("viewWidth", c.width);
        defaults->set("viewHeight", c.height);
        controller->handleWindowFullScreen();
        EXPECT_TRUE(state().isInFullScreenMode());
        EXPECT_EQ(defaults->object("viewWidth").toDouble(), 3840);
        EXPECT_EQ(defaults->object("viewHeight").toDouble(), 2160);
        EXPECT_EQ(popover->contentSize(), QSize(3840, 2160));
        auto* overlay = popover->contentWidget()->findChild<ActionUIView*>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->imageName(), ActionCompletionType::expand);
        controller->handleWindowFullScreen();
        EXPECT_FALSE(state().isInFullScreenMode());
        EXPECT_EQ(defaults->object("viewWidth").toDouble(), c.backWidth);
        EXPECT_EQ(defaults->object("viewHeight").toDouble(), c.backHeight);
        // The stored sizes are doubles while the popover measures in whole pixels, hence the
        // rounding.
        EXPECT_EQ(popover->contentSize(), QSize(qRound(c.backWidth), qRound(c.backHeight)));
    }
}

TEST_F(ShellFixture, FullScreenFillsTheScreenOfTheIconAndLeavingRestoresTheStoredSize)
{
    // The test screen (800 by 600) is smaller than every full preset.
    defaults->set("viewWidth", 600);
    defaults->set("viewHeight", 480);
    make();
    firstClicks();
    // firstClicks ended with the popover closed, so this click opens it. Fitting to the screen can
    // be checked only while the popover is shown there.
    controller->togglePopover();
    ASSERT_TRUE(popover->isShown());
    const QRect available = popover->screen()->availableGeometry();
    // A precondition: on a screen as wide as the full preset, filling the screen and using the
    // stored size could not be told apart.
    ASSERT_LT(available.width(), 3840);

    controller->handleWindowFullScreen();
    EXPECT_EQ(popover->geometry(), available);
    // Shown again later in full screen: the screen's area again, not the stored 3840 by 2160.
    controller->togglePopover();
    controller->togglePopover();
    ASSERT_TRUE(popover->isShown());
    EXPECT_EQ(popover->geometry(), available);

    controller->handleWindowFullScreen();
    // The size before full screen was a pair of presets, 600 by 480, so it comes back exactly.
    EXPECT_EQ(popover->size(), QSize(600, 480));
    EXPECT_TRUE(available.contains(popover->geometry()));
}

// Entering and leaving full screen puts the symbol up. The same overlay object must then survive
// size changes and move with the content's centre, until a page switch removes it.
TEST_F(ShellFixture, FullScreenOverlayStaysCentredUntilTheNextSwitch)
{
    defaults->set("hemingwayEnabled", true);
    make();
    firstClicks();
    controller->togglePopover();
    controller->handleWindowFullScreen();
    controller->handleWindowFullScreen();
    QWidget* content = popover->contentWidget();
    auto* overlay = content->findChild<ActionUIView*>();
    ASSERT_NE(overlay, nullptr);
    for (const QSize size : { QSize(980, 600), QSize(600, 480) }) {
        controller->updateWebViewWindowSize(size.width(), size.height());
        settle();
        EXPECT_TRUE(overlay->isVisible());
        // The overlay is a square of 128. In content of 600 by 480 its corner is at (236, 176),
        // from (600 - 128) / 2 and (480 - 128) / 2. Reading the content's real size keeps the
        // check valid if the screen limits the popover.
        EXPECT_EQ(overlay->geometry(),
            QRect((content->width() - 128) / 2, (content->height() - 128) / 2, 128, 128));
        // A centred square proves little if the content never took its new size, so a minimum
        // width is asked for as well.
        EXPECT_GT(content->width(), 500);
    }
    controller->switchWebViews(Kind::bard);
    // The content widget is fetched again because the switch may have installed another one.
    EXPECT_EQ(popover->contentWidget()->findChild<ActionUIView*>(), nullptr);
}

namespace
{

// Where a grab of the popover differs with the overlay hidden: the part of it that can be seen.
QRect visiblePartOf(Platform::PopoverWindow& popover, ActionUIView& overlay)
{
    // Renders the popover with all its children into an image, so an overlay covered by an opaque
    // page leaves no trace in it. The second grab, taken with the overlay hidden, is the
    // background to compare with.
    const QImage with = popover.grab().toImage();
    overlay.hide();
    const QImage without = popover.grab().toImage();
    // Shown again so that the caller gets the overlay back as it was.
    overlay.show();
    // Starts as a null rectangle, and uniting with a null rectangle yields the other one. The
    // result is therefore the box around all differing pixels: differences at (10, 10) and (20,
    // 15) give a box at (10, 10) of 11 by 6. With no difference it stays empty.
    QRect seen;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) != without.pixel(x, y)) {
                seen |= QRect(x, y, 1, 1);
            }
        }
    }
    return seen;
}

} // namespace

// The expand symbol stands over the page, on the chat page and on the notes page alike, whatever the
// page does on the size change, and stays in sight after full screen is left.
TEST_F(ShellFixture, TheExpandSymbolIsSeenOverThePageAfterEnteringAndAfterLeavingFullScreen)
{
    struct Case {
        const char* name;
        Kind page;
        // Raised directly in the shared state after the switch to the row's page and before the
        // popover opens.
        std::vector<Kind> sideBars;
    };
    const Case cases[] = {
        { "chat page", Kind::chatgpt, {} },
        { "notes page", Kind::markdown, {} },
        { "chat page with a Jira side bar", Kind::chatgpt, { Kind::jira } },
    };
    defaults->set("hemingwayEnabled", true);
    defaults->set("viewWidth", 600);
    defaults->set("viewHeight", 480);
    make();
    firstClicks();
    // Pages are opaque, as a loaded site is; these never load one.
    for (auto& [kind, page] : pages) {
        page.webView->setAutoFillBackground(true);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller->switchWebViews(c.page);
        ASSERT_EQ(lastKind(), c.page);
        for (Kind kind : c.sideBars) {
            state().setSideBarFlag(kind, true);
        }
        controller->togglePopover();
        ASSERT_TRUE(popover->isShown());
        // Both steps make the same call: the first toggle enters full screen and the second leaves
        // it.
        for (const char* step : { "entered", "left" }) {
            SCOPED_TRACE(step);
            controller->handleWindowFullScreen();
            settle();
            // Content and overlay are looked up anew in each step, so the check does not depend on
            // the objects from the step before.
            QWidget* content = popover->contentWidget();
            auto* overlay = content->findChild<ActionUIView*>();
            ASSERT_NE(overlay, nullptr);
            // visiblePartOf answers in the popover's coordinates, while the overlay is centred in
            // the content widget, which need not start at the popover's corner. The square is
            // therefore mapped into the popover before the two are compared.
            const QRect centre(content->mapTo(popover.get(),
                                   QPoint((content->width() - 128) / 2, (content->height() - 128) / 2)),
                QSize(128, 128));
            const QRect seen = visiblePartOf(*popover, *overlay);
            // Empty means that the page covers the overlay completely, even if the overlay counts
            // as visible.
            EXPECT_FALSE(seen.isEmpty());
            EXPECT_TRUE(centre.contains(seen)) << "seen at " << seen.x() << ", " << seen.y();
            // The symbol fills its square, not a corner of it.
            EXPECT_GT(seen.width(), 64);
            EXPECT_GT(seen.height(), 64);
        }
        // Closes the popover and lowers the side bars, so that the next row opens with its own
        // page and side bars only.
        controller->togglePopover();
        ASSERT_FALSE(popover->isShown());
        controller->closeSideBarViews();
        // Back to the chat page, whose switch is the one that discards the symbol.
        if (c.page != Kind::chatgpt) {
            controller->switchWebViews(c.page);
        }
    }
}

// A notes side bar, shown below the page in a column, is not switched off and on with the site side
// bars on a size change; in the row it then stands in, it is as high as the row, as the site side bar
// beside it is.
TEST_F(ShellFixture, TheNotesSideBarFillsTheRowAfterAColumnBecomesARow)
{
    struct Case {
        const char* name;
        // A function and not a command pointer, because one of the two ways to a row takes two
        // commands.
        std::function<void(TolvaneImpl&)> toRow;
    };
    const Case cases[] = {
        { "the key for wider, twice",
            [](TolvaneImpl& c) {
                // handleWindowSlimmer steps to the next wider preset: SizeWalk shows the slim
                // width going to 600. The height of 980 stays as it is, so it is the added width
                // that turns the column into a row.
                c.handleWindowSlimmer();
                c.handleWindowSlimmer();
            } },
        { "full screen", [](TolvaneImpl& c) { c.handleWindowFullScreen(); } },
    };
    make();
    firstClicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Narrow and tall, so that the side bars go below the page. The column assertion further
        // down confirms this starting point; without it the row would prove nothing.
        defaults->set("viewWidth", 340);
        defaults->set("viewHeight", 980);
        // Going to Bard first makes the next call a real change of page, even though the chat page
        // may be the current one already.
        controller->switchWebViews(Kind::bard);
        controller->switchWebViews(Kind::chatgpt);
        controller->togglePopover();
        ASSERT_TRUE(popover->isShown());
        controller->handleWindowMarkdownOnPage();
        controller->handleWindowJiraOnPage();
        // The same hosting page is used before and after the size change, since what matters is
        // how it rearranges the children it already has.
        auto* root = qobject_cast<FindableWebView*>(controller->hostedWebView());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->currentPlan().arrangement, FindableWebView::Plan::Arrangement::column);

        c.toRow(*controller);
        ASSERT_EQ(root->currentPlan().arrangement, FindableWebView::Plan::Arrangement::row);
        QWidget* notes = root->markdownView();
        ASSERT_NE(notes, nullptr);
        WebViewHost* jira = nullptr;
        // The page can hold several hosts, so the right one is found by the site page it carries.
        for (WebViewHost* host : root->findChildren<WebViewHost*>()) {
            if (host->siteView() == site(Kind::jira)) {
                jira = host;
            }
        }
        ASSERT_NE(jira, nullptr);
        // Laid out: the site side bar, new with the row, fills its height.
        ASSERT_TRUE(waitFor([&] { return notes->isVisible() && jira->height() == root->height(); }));
        // Both frames are expressed in the page's own coordinates, which makes them comparable
        // whatever widgets lie between.
        const QRect notesFrame(notes->mapTo(root, QPoint(0, 0)), notes->size());
        const QRect jiraFrame(jira->mapTo(root, QPoint(0, 0)), jira->size());
        // The wait above asked the notes only to be visible. Their height is checked here, once
        // the Jira side bar shows that the row has been laid out.
        EXPECT_EQ(notesFrame.top(), 0);
        EXPECT_EQ(notesFrame.height(), root->height());
        EXPECT_EQ(jiraFrame.height(), root->height());

        controller->togglePopover();
        // Only the full-screen row is in the mode at this point. An unconditional toggle would put
        // the other row into full screen.
        if (controller->getIsInFullScreenMode()) {
            controller->handleWindowFullScreen();
        }
        controller->closeSideBarViews();
    }
}

// With no content widget there is nothing to enlarge or to put the symbol on. The command must
// give up before it stores anything: neither the mode, nor the full size, nor a size to return to.
TEST_F(ShellFixture, FullScreenWithoutPopoverContentDoesNothing)
{
    make();
    firstClicks();
    popover->setContentWidget(nullptr);
    defaults->set("viewWidth", 980);
    controller->handleWindowFullScreen();
    EXPECT_FALSE(state().isInFullScreenMode());
    EXPECT_EQ(defaults->object("viewWidth").toDouble(), 980);
    // An invalid value means that the key was not written at all, which a stored zero would not.
    EXPECT_FALSE(defaults->object("viewFSToggleWidth").isValid());
}

// The rows cover the levels 0.55, 0.7, 0.85, 1.0, 1.2 and 1.45. A step moves to the neighbouring
// level and does nothing at either end. From 0.9, which is not a level, neither step finds a
// neighbour, and only the command for actual size leads back to 1.0.
TEST_F(ShellFixture, ZoomWalk)
{
    struct Case {
        double stored;
        void (TolvaneImpl::*command)();
        std::optional<double> result; // none: nothing stored, nothing applied
    };
    const Case cases[] = {
        { 1.2, &TolvaneImpl::handleZoomIn, 1.45 },
        { 1.45, &TolvaneImpl::handleZoomIn, std::nullopt },
        { 1.45, &TolvaneImpl::handleZoomOut, 1.2 },
        { 1.2, &TolvaneImpl::handleZoomOut, 1.0 },
        { 1.0, &TolvaneImpl::handleZoomOut, 0.85 },
        { 0.85, &TolvaneImpl::handleZoomOut, 0.7 },
        { 0.7, &TolvaneImpl::handleZoomOut, 0.55 },
        { 0.55, &TolvaneImpl::handleZoomOut, std::nullopt },
        { 0.55, &TolvaneImpl::handleZoomIn, 0.7 },
        { 0.9, &TolvaneImpl::handleZoomIn, std::nullopt },
        { 0.9, &TolvaneImpl::handleZoomOut, std::nullopt },
        { 0.9, &TolvaneImpl::handleZoomActual, 1.0 },
        { 1.45, &TolvaneImpl::handleZoomActual, 1.0 },
    };
    defaults->set("hemingwayEnabled", true);
    make();
    firstClicks();
    controller->switchWebViews(Kind::gitlab);
    state().setIsChatting(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        defaults->set("zoomLevel", c.stored);
        // 0.25 is not one of the levels, so it marks a page that was not touched. Zooming out from
        // 1.0 must leave GitLab and the chat page at 0.85 and Jira at 0.25; zooming in from 0.9
        // must leave all three at 0.25.
        site(Kind::gitlab)->setZoomFactor(0.25);
        site(Kind::chatgpt)->setZoomFactor(0.25);
        site(Kind::jira)->setZoomFactor(0.25);
        (controller.get()->*c.command)();
        // Where a row has no result, the stored level must still be the one it started from.
        EXPECT_DOUBLE_EQ(defaults->object("zoomLevel").toDouble(), c.result.value_or(c.stored));
        // The main page and the shown chat side bar follow; a hidden side bar does not.
        EXPECT_DOUBLE_EQ(site(Kind::gitlab)->zoomFactor(), c.result.value_or(0.25));
        EXPECT_DOUBLE_EQ(site(Kind::chatgpt)->zoomFactor(), c.result.value_or(0.25));
        EXPECT_DOUBLE_EQ(site(Kind::jira)->zoomFactor(), 0.25);
    }
}

// Each row stores a size, runs one command and checks both dimensions, as a command may change
// only its own. The stored number is first matched to a preset and then moved by one step.
TEST_F(ShellFixture, SizeWalk)
{
    struct Case {
        const char* name;
        double width, height;
        void (TolvaneImpl::*command)();
        double expectedWidth, expectedHeight;
        bool resized;
    };
    // By these rows, handleWindowTaller steps the height down and handleWindowShorter steps it up;
    // handleWindowWider steps the width down and handleWindowSlimmer steps it up. At 480, 2160,
    // 340 and 3840 there is no further step. Sizes between presets count as one of them: 700 is
    // medium and goes to 980, while 740 is tall and goes to 1240.
    const Case cases[] = {
        { "taller from medium steps shorter", 980, 600, &TolvaneImpl::handleWindowTaller, 980, 480, true },
        { "taller at short does nothing", 980, 480, &TolvaneImpl::handleWindowTaller, 980, 480, false },
        { "shorter from 700 (medium)", 980, 700, &TolvaneImpl::handleWindowShorter, 980, 980, true },
        { "shorter from 740 (tall)", 980, 740, &TolvaneImpl::handleWindowShorter, 980, 1240, true },
        { "shorter at full does nothing", 980, 2160, &TolvaneImpl::handleWindowShorter, 980, 2160, false },
        { "slimmer at full does nothing", 3840, 2160, &TolvaneImpl::handleWindowSlimmer, 3840, 2160, false },
        { "wider from full", 3840, 2160, &TolvaneImpl::handleWindowWider, 1420, 2160, true },
        { "wider at slim does nothing", 340, 600, &TolvaneImpl::handleWindowWider, 340, 600, false },
        { "slimmer from 460 (slim)", 460, 600, &TolvaneImpl::handleWindowSlimmer, 600, 600, true },
    };
    make();
    firstClicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set("viewWidth", c.width);
        defaults->set("viewHeight", c.height);
        // Raised directly in the shared state, so a size command that lowered it would be noticed.
        state().setIsInFullScreenMode(true);
        // A size no command produces. If it is still there afterwards, the popover was not
        // resized, which the stored values alone could not show for a step that does nothing.
        popover->setContentSize(QSize(1, 1));
        (controller.get()->*c.command)();
        EXPECT_EQ(defaults->object("viewWidth").toDouble(), c.expectedWidth);
        EXPECT_EQ(defaults->object("viewHeight").toDouble(), c.expectedHeight);
        EXPECT_EQ(popover->contentSize(),
            c.resized ? QSize(qRound(c.expectedWidth), qRound(c.expectedHeight)) : QSize(1, 1));
        // Only the full-screen toggle changes the flag.
        EXPECT_TRUE(state().isInFullScreenMode());
    }
    // The controller keeps its own record of full screen. This test raised only the shared flag,
    // so the two differ here.
    EXPECT_FALSE(controller->getIsInFullScreenMode());
}

// Each toggle has three results that must agree: the tick in the menu, the stored setting and the
// effect. The calls build on one another, so their order matters: each flip starts from the tick
// the previous one left.
TEST_F(ShellFixture, MenuTogglesFlipTheTickStoreItAndActOnIt)
{
    make();
    firstClicks();
    MenuHelper* menu = controller->menuBarHelper();

    ASSERT_TRUE(menu->showToolbarMenuItem()->isChecked());
    controller->toolbarClicked();
    EXPECT_FALSE(menu->showToolbarMenuItem()->isChecked());
    EXPECT_EQ(defaults->object("showToolBar"), QVariant(false));
    EXPECT_FALSE(state().showToolbar());
    // The tick decides, not a setting changed behind the menu's back.
    defaults->set("showToolBar", false);
    // The tick is still off from the click above, so this flip turns it on and stores true.
    controller->didClickToolbarCheckbox();
    EXPECT_EQ(defaults->object("showToolBar"), QVariant(true));
    EXPECT_TRUE(state().showToolbar());

    controller->togglePopover();
    controller->stickyClicked();
    EXPECT_TRUE(menu->stickyMenuItem()->isChecked());
    EXPECT_EQ(defaults->object("stickyMenu"), QVariant(true));
    EXPECT_EQ(popover->behavior(), Platform::PopoverWindow::Behavior::ApplicationDefined);
    // Back to off, which the menu choice at the end needs in order to turn it on.
    controller->stickyClicked();
    EXPECT_EQ(popover->behavior(), Platform::PopoverWindow::Behavior::Transient);

    controller->experimentalClicked();
    EXPECT_TRUE(menu->experimentalMenuItem()->isChecked());
    EXPECT_EQ(defaults->object("experimentalEnabled"), QVariant(true));

    // Chosen from the menu, each toggle flips exactly once.
    menu->showToolbarMenuItem()->trigger();
    // Triggering a checkable action changes its tick before the handler runs. A handler that
    // flipped the tick again would undo the choice, and the tick would still be on here.
    EXPECT_FALSE(menu->showToolbarMenuItem()->isChecked());
    EXPECT_EQ(defaults->object("showToolBar"), QVariant(false));
    menu->stickyMenuItem()->trigger();
    EXPECT_TRUE(menu->stickyMenuItem()->isChecked());
    EXPECT_EQ(defaults->object("stickyMenu"), QVariant(true));
}

// Clicks twice and checks after each that the file on disk, the tick and the stored setting agree.
TEST_F(ShellFixture, StartAtLoginWritesAndRemovesTheEntryAndTheTickShowsWhatIsThere)
{
    // Built here so that the test can ask for the entry's path; make fills in an autostart only
    // when none is given. The object is shared, so the controller works on this same one. The test
    // creates no autostart folder, so the first click passes only if that gets made along the way.
    auto autostart = std::make_shared<Platform::Autostart>(
        dir.filePath("autostart/launcher.desktop"), QStringLiteral("/opt/tolvane/Tolvane_AutoLauncher"));
    TolvaneImpl::Services services;
    services.autostart = autostart;
    make(services);
    QAction* tick = controller->menuBarHelper()->startAtLoginMenuItem();
    controller->startAtLoginClicked();
    EXPECT_TRUE(QFileInfo::exists(autostart->entryPath()));
    EXPECT_TRUE(tick->isChecked());
    EXPECT_EQ(defaults->object("startAtLogin"), QVariant(true));
    controller->startAtLoginClicked();
    EXPECT_FALSE(QFileInfo::exists(autostart->entryPath()));
    EXPECT_FALSE(tick->isChecked());
    EXPECT_EQ(defaults->object("startAtLogin"), QVariant(false));
}

TEST_F(ShellFixture, AnEntryThatCannotBeWrittenLeavesTheTickOff)
{
    // A folder where a file is expected: the entry can never be written.
    QFile blocker(dir.filePath("blocked"));
    // Creates an ordinary file named like the folder the entry would need, so that no entry can be
    // placed below it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TolvaneImpl::Services services;
    services.autostart = std::make_shared<Platform::Autostart>(
        dir.filePath("blocked/launcher.desktop"), QStringLiteral("/opt/tolvane/Tolvane_AutoLauncher"));
    // The stored setting claims that start at login is on, while no entry exists. The tick must
    // follow the entry and not the setting.
    defaults->set("startAtLogin", true);
    make(services);
    QAction* tick = controller->menuBarHelper()->startAtLoginMenuItem();
    // Start-up already shows the real state.
    EXPECT_FALSE(tick->isChecked());
    controller->startAtLoginClicked();
    EXPECT_FALSE(tick->isChecked());
    // The click tried to switch start at login on and failed, so the stored claim of true is
    // corrected to false.
    EXPECT_EQ(defaults->object("startAtLogin"), QVariant(false));
}

// Completing onboarding compares the stored release-notes version with the running build. The
// first completion finds none, shows the notes and stores the build number; the second finds them
// equal and goes to the chat page.
TEST_F(ShellFixture, OnboardingCompletionShowsReleaseNotesOncePerBuild)
{
    make();
    firstClicks();
    const qint64 build = Platform::BundleInfo::buildNumber().toLongLong();
    // Changed only after start-up, which needs the values from SetUp to begin on the chat page.
    defaults->set("onboardingCompleted", false);
    defaults->remove("releaseNoteVersion"); // no release notes shown yet
    defaults->set("viewWidth", 1420);
    defaults->set("viewHeight", 980);
    controller->didCompleteOnboarding();
    EXPECT_EQ(defaults->object("onboardingCompleted"), QVariant(true));
    EXPECT_EQ(lastKind(), Kind::releaseNotes);
    EXPECT_EQ(defaults->object("releaseNoteVersion").toLongLong(), build);
    EXPECT_TRUE(popover->isShown());
    // The release notes open at 600 by 600 although 1420 by 980 is stored. That the chat page
    // later gets the stored size shows that it was not overwritten.
    EXPECT_EQ(popover->contentSize(), QSize(600, 600));

    controller->didCompleteOnboarding();
    EXPECT_EQ(lastKind(), Kind::chatgpt);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(popover->contentSize(), QSize(1420, 980));
}

TEST_F(ShellFixture, PageCallBacksLeadToTheirPages)
{
    struct Case {
        const char* name;
        void (TolvaneImpl::*callback)();
        bool onboardingCompleted;
        Kind expected;
        // Whether the callback opens the popover itself. The others change the page and leave a
        // closed popover closed.
        bool shown;
    };
    const Case cases[] = {
        { "release notes button", &TolvaneImpl::didClickReleaseNotesButton, true, Kind::releaseNotes, true },
        { "onboarding button", &TolvaneImpl::didClickOnboardingButton, true, Kind::onboarding, true },
        { "address editing button", &TolvaneImpl::didClickEditUrlsButton, true, Kind::editUrls, true },
        { "address editing done", &TolvaneImpl::didClickEasterEggUrlEditingDone, true, Kind::chatgpt, false },
        { "release notes done, onboarded", &TolvaneImpl::didClickReleaseNotesDone, true, Kind::chatgpt,
            false },
        { "release notes done, new user", &TolvaneImpl::didClickReleaseNotesDone, false, Kind::onboarding,
            false },
        { "hidden features switched", &TolvaneImpl::didEnableDisableEasterEgg, true, Kind::chatgpt, false },
    };
    make();
    firstClicks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set("onboardingCompleted", c.onboardingCompleted);
        // Jira is the expected page of no row, so a callback that does nothing cannot pass.
        defaults->set("lastVisibleWebView", rawValue(Kind::jira));
        // Closed before each callback, so that a shown popover can only be the callback's doing.
        if (popover->isShown()) {
            popover->performClose();
        }
        (controller.get()->*c.callback)();
        EXPECT_EQ(lastKind(), c.expected);
        EXPECT_EQ(popover->isShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(popover->contentSize(), QSize(600, 600));
        }
    }
}

TEST_F(ShellFixture, APanelFollowsItsContentsHeightAndStaysOnItsScreen)
{
    // A fixed-width view (as the About panel is) whose text asks for more width, and a body whose
    // height changes while the panel is shown (as the About panel's list does at the switch).
    QWidget* body = nullptr;
    TolvaneImpl::Services services;
    // Keeps a pointer to the inner body, through which the test later changes the height from
    // outside the panel.
    services.aboutView = [&] {
        auto* page = new QWidget;
        page->setFixedWidth(268);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(QString(80, QLatin1Char('x'))));
        body = new QWidget;
        body->setFixedHeight(200);
        column->addWidget(body);
        return page;
    };
    // The fixture's made-up screen of 1920 by 1080 need not match the real one, and this test
    // compares with the real available area.
    screen = QGuiApplication::primaryScreen()->geometry();
    make(services);
    controller->aboutClicked();
    QWidget* panel = controller->aboutPanel();
    ASSERT_NE(panel, nullptr);
    const QRect area = panel->screen()->availableGeometry();
    EXPECT_EQ(panel->width(), 268);
    const int bottom = panel->geometry().bottom();
    // What the panel needs besides the body, which starts at 200. If the panel were 216 high, this
    // would be 16, and a body of 300 would call for a panel of 316.
    const int label = panel->height() - 200;

    struct Step {
        const char* what;
        int bodyHeight;
    };
    // The order matters: shrinking comes straight after the step that is too tall, so it also
    // shows that a panel once limited by the screen takes its contents' height again.
    for (const Step& step :
        std::vector<Step> { { "grows", 300 }, { "taller than the screen", 4000 }, { "shrinks", 150 } }) {
        SCOPED_TRACE(step.what);
        body->setFixedHeight(step.bodyHeight);
        settle();
        EXPECT_EQ(panel->width(), 268);
        // All of it on the screen: a panel too tall for it is, frame and all, as tall as the screen.
        if (label + step.bodyHeight <= area.height()) {
            EXPECT_EQ(panel->height(), label + step.bodyHeight);
        } else {
            EXPECT_EQ(panel->frameGeometry().height(), area.height());
        }
        EXPECT_TRUE(area.contains(panel->frameGeometry()));
        // Compared as a string, since two equal literals need not share an address. Only the first
        // step keeps the corner, because the next one may have to move the panel to keep it on the
        // screen.
        if (std::string(step.what) == "grows") {
            // Placed by its bottom-left corner, the panel grows upwards from there.
            EXPECT_EQ(panel->geometry().bottom(), bottom);
        }
    }
}

// The hidden features switched while the Appearance panel is open (in the About panel beside it)
// change its sections the next time they are built, on the way back from the Advanced page: the
// panel takes their new height, so its row of buttons stays whole, and stays on its screen.
TEST_F(ShellFixture, TheAppearancePanelFollowsItsSectionsAfterTheHiddenFeaturesChangeWhileOpen)
{
    screen = QGuiApplication::primaryScreen()->geometry();
    // Runs both ways, since the sections have to be able to grow and to shrink. Each round starts
    // with the opposite setting.
    for (const bool switchedOn : { true, false }) {
        SCOPED_TRACE(switchedOn ? "switched on" : "switched off");
        defaults->set("hemingwayEnabled", !switchedOn);
        // The controller holds a plain pointer to the popover, which make replaces before it
        // builds the new controller. The old one must therefore go first, in the same order as in
        // TearDown.
        controller.reset();
        make();
        controller->appearanceClicked();
        QWidget* panel = controller->appearancePanel();
        ASSERT_NE(panel, nullptr);
        auto* page = panel->findChild<AppearanceUIView*>();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->sidebarGroupSection() != nullptr, !switchedOn);
        const int before = panel->height();

        // Changing the setting alone does not rebuild the sections; the trip to the Advanced page
        // and back does.
        defaults->set("hemingwayEnabled", switchedOn);
        // The page counts as arrived when its x position is 0. Going back before that would cut
        // the move short.
        page->setAdvancedLinkIsActive(true);
        ASSERT_TRUE(
            waitFor([&] { return page->advancedPage() != nullptr && page->advancedPage()->pos().x() == 0; }));
        page->setAdvancedLinkIsActive(false);
        // The way back is complete when the Advanced page is gone, and only then are the rebuilt
        // sections looked at.
        ASSERT_TRUE(waitFor([&] { return page->advancedPage() == nullptr; }));
        ASSERT_EQ(page->sidebarGroupSection() != nullptr, switchedOn);

        // The whole row of buttons lies inside the panel, at its full height.
        const auto rowIsWhole = [&] {
            // Fetched on each call, because rebuilding the sections may replace the row, and a
            // pointer kept from earlier could be stale.
            AppearanceButtonRow* row = page->buttonRow();
            return row != nullptr && row->isVisible() && row->height() >= row->sizeHint().height()
                && row->mapTo(panel, QPoint(0, row->height())).y() <= panel->height();
        };
        EXPECT_TRUE(waitFor([&] { return rowIsWhole() && panel->height() == page->height(); }, 10000));
        EXPECT_EQ(page->height(), page->sections()->sizeHint().height());
        // When switched on, the added section must make the panel taller. When switched off, the
        // check is only that it is no taller than before.
        EXPECT_EQ(panel->height() > before, switchedOn);
        const QRect area = panel->screen()->availableGeometry();
        if (panel->frameGeometry().height() <= area.height()) {
            EXPECT_TRUE(area.contains(panel->frameGeometry()));
        } else {
            // Taller than this screen: its top edge, with the title, stays reachable.
            EXPECT_EQ(panel->frameGeometry().top(), area.top());
        }
        // Closes the panel and lets its pending events run before the next round takes the
        // controller down.
        panel->close();
        settle();
    }
}

TEST_F(ShellFixture, APanelOpensOnceAndIsBuiltAfreshAfterClosing)
{
    int built = 0;
    TolvaneImpl::Services services;
    services.aboutView = [&] {
        ++built;
        auto* page = new QLabel(QStringLiteral("about"));
        // The fixed width of 384 makes the expected position below exact: half of it is 192.
        page->setFixedSize(384, 300);
        return page;
    };
    services.shortcutsView = [] { return new QLabel(QStringLiteral("shortcuts")); };
    make(services);
    controller->aboutClicked();
    QWidget* panel = controller->aboutPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Tolvane - About"));
    // Bottom-left corner 192 left of and 360 below the screen's centre.
    EXPECT_EQ(panel->geometry().bottomLeft() + QPoint(0, 1), QPoint(960 - 192, 540 + 360));
    // Asked for again while open, the existing panel is kept and the view is not built a second
    // time.
    controller->aboutClicked();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(controller->aboutPanel(), panel);

    controller->shortcutsClicked();
    ASSERT_NE(controller->shortcutsPanel(), nullptr);
    EXPECT_EQ(controller->shortcutsPanel()->windowTitle(), QStringLiteral("Tolvane - Shortcuts"));
    // From here on the old panel is not used again, since closing it may end its life. Each later
    // check asks the controller for the current one.
    panel->close();
    settle();
    // The Shortcuts panel stays on screen with its content.
    EXPECT_TRUE(controller->shortcutsPanel()->isVisible());
    controller->aboutClicked();
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(controller->aboutPanel()->isVisible());

    // Appearance opens the appearance settings, once while its panel stays open.
    controller->appearanceClicked();
    QWidget* appearance = controller->appearancePanel();
    ASSERT_NE(appearance, nullptr);
    EXPECT_TRUE(appearance->isVisible());
    EXPECT_EQ(appearance->windowTitle(), QStringLiteral("Tolvane - Appearance"));
    // No appearance view was supplied, so the panel holds the real one, and its own width can be
    // checked.
    auto* page = appearance->findChild<AppearanceUIView*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(appearance->width(), AppearanceUIView::width);
    controller->appearanceClicked();
    EXPECT_EQ(controller->appearancePanel(), appearance);
    EXPECT_EQ(appearance->findChild<AppearanceUIView*>(), page);
}

TEST_F(ShellFixture, EscClosesTheAboutAndShortcutsPanelsAndLeavesTheAppearancePanelOpen)
{
    TolvaneImpl::Services services;
    services.aboutView = [] { return new QLabel(QStringLiteral("about")); };
    services.shortcutsView = [] { return new QLabel(QStringLiteral("shortcuts")); };
    services.appearanceView = [] { return new QLabel(QStringLiteral("appearance")); };
    make(services);
    // Pairs each panel's opening command with the getter that returns it, so that one loop can
    // treat all three alike.
    const struct {
        const char* name;
        void (TolvaneImpl::*open)();
        QWidget* (TolvaneImpl::*panel)() const;
        bool closesOnEsc;
    } panels[] = {
        { "About", &TolvaneImpl::aboutClicked, &TolvaneImpl::aboutPanel, true },
        { "Shortcuts", &TolvaneImpl::shortcutsClicked, &TolvaneImpl::shortcutsPanel, true },
        { "Appearance", &TolvaneImpl::appearanceClicked, &TolvaneImpl::appearancePanel, false },
    };
    // Sends a full key stroke, press and release, straight to the window. sendEvent delivers at
    // once and does not take the event over, so both can live on the stack. settle then lets any
    // delayed closing happen.
    const auto esc = [](QWindow* window) {
        // Through the window, as the key arrives: the key commands see it first.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        settle();
    };
    for (const auto& c : panels) {
        SCOPED_TRACE(c.name);
        // The popover is open in every round, so a key that reached it as well as the panel would
        // be noticed.
        popover->showAt(QRect(900, 0, 22, 22));
        (controller.get()->*c.open)();
        QWidget* panel = (controller.get()->*c.panel)();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->isVisible());
        // A widget has a window handle only once its native window exists, and the key is sent to
        // that handle.
        ASSERT_NE(panel->windowHandle(), nullptr);
        esc(panel->windowHandle());
        if (c.closesOnEsc) {
            EXPECT_FALSE(panel->isVisible());
            // Only the panel closed: the popover's Esc did not run as well.
            EXPECT_TRUE(popover->isShown());
        } else {
            EXPECT_TRUE(panel->isVisible());
            // And once the popover is gone, a further Esc still leaves the panel alone.
            popover->performClose();
            settle();
            esc(panel->windowHandle());
            EXPECT_TRUE(panel->isVisible());
        }
    }
    // Esc in the popover still closes the popover.
    popover->showAt(QRect(900, 0, 22, 22));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(popover->windowHandle(), &press);
    settle();
    EXPECT_FALSE(popover->isShown());
}

// Supplies no view of its own, so the panel is filled with the real shortcut sheet. The setting is
// stored before make, and the sheet must report it.
TEST_F(ShellFixture, ShortcutsOpensTheShortcutSheetInItsPanel)
{
    defaults->set("hemingwayEnabled", true);
    make();
    controller->shortcutsClicked();
    QWidget* panel = controller->shortcutsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Tolvane - Shortcuts"));
    auto* sheet = panel->findChild<ShortcutsUIView*>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isHemingwayEnabled());
    // Its link asks the controller for the address-editing page.
    ASSERT_NE(sheet->editLink(), nullptr);
    sheet->editLink()->click();
    EXPECT_EQ(lastKind(), Kind::editUrls);
}
