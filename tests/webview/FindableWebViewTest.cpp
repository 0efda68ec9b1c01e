#include "Extensions/MarkdownUIButton.h"
#include "FindBar/FindTextBarUIView.h"
#include "FindBar/FindTextFieldUIView.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/FindableWebView.h"
#include "WebView/ToolbarUIView.h"
#include "WebTestSupport.h"
#include "fakes/RecordingMenuDelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace
{

using Plan = FindableWebView::Plan;
using ItemKind = Plan::ItemKind;
using Arrangement = Plan::Arrangement;
using K = WebViewSwitchType;

WebView makePage(K kind, const QUrl& url = webtest::fixtureUrl("site.html"))
{
    return WebView { url,
        std::make_shared<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(200, 200)) };
}

struct Sites {
    WebView bard = makePage(K::bard);
    WebView bitbucket = makePage(K::bitbucket);
    WebView chat = makePage(K::chatgpt);
    WebView gitlab = makePage(K::gitlab);
    WebView hemingway = makePage(K::hemingway);
    WebView jira = makePage(K::jira);

    std::unique_ptr<SharedState> state() const
    {
        return std::make_unique<SharedState>(bard, bitbucket, chat, gitlab, hemingway, jira, chat);
    }
    std::unique_ptr<FindableWebView> root(
        SharedState& state, std::optional<WebView> main, QWidget* notes = nullptr) const
    {
        return std::make_unique<FindableWebView>(
            nullptr, std::move(main), bard, bitbucket, chat, gitlab, hemingway, jira, notes, &state);
    }
    std::vector<WebView> all() const { return { bard, bitbucket, chat, gitlab, hemingway, jira }; }

    // A root whose main page is a site not among `sideBars`, with a notes page of its own.
    std::unique_ptr<FindableWebView> rootBeside(
        SharedState& state, const std::vector<K>& sideBars, MenuHelperDelegate* delegate) const
    {
        std::optional<WebView> main;
        for (const WebView& page : all()) {
            if (!main
                && std::find(sideBars.begin(), sideBars.end(), page.webView->kind()) == sideBars.end()) {
                main = page;
            }
        }
        return std::make_unique<FindableWebView>(delegate, main, bard, bitbucket, chat, gitlab, hemingway,
            jira, new QLabel(QStringLiteral("notes")), &state);
    }
    // The widget that shows the side bar of `kind` in `root`.
    const QWidget* sideBar(const FindableWebView& root, K kind) const
    {
        if (kind == K::markdown) {
            return root.markdownView();
        }
        for (const WebView& page : all()) {
            if (page.webView->kind() == kind) {
                return page.webView->parentWidget();
            }
        }
        return nullptr;
    }
};

QRect frameIn(const QWidget& root, const QWidget* widget)
{
    return QRect(widget->mapTo(&root, QPoint(0, 0)), widget->size());
}

// Every toolbar button whole, inside the toolbar and the window, over no other button; a click at the
// centre of each icon runs that icon's command.
void expectEveryButtonWholeAndRunningItsCommand(
    FindableWebView& root, RecordingMenuDelegate& delegate, bool hiddenFeatures)
{
    const QStringList commands = { "open", "home", "reload", "appearance", "quit" };
    const QRect strip = frameIn(root, root.toolbar());
    const QList<MarkdownUIButton*> buttons = root.toolbar()->buttons();
    ASSERT_EQ(buttons.size(), hiddenFeatures ? 5 : 2);
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const QRect button = frameIn(root, buttons[i]);
        EXPECT_EQ(button.size(), QSize(42, 34)) << "button " << i;
        EXPECT_TRUE(strip.contains(button)) << "button " << i << " lies outside the toolbar";
        EXPECT_TRUE(root.rect().contains(button)) << "button " << i << " lies outside the window";
        for (qsizetype j = i + 1; j < buttons.size(); ++j) {
            EXPECT_FALSE(button.intersects(frameIn(root, buttons[j]))) << "buttons " << i << " and " << j;
        }
        const QPoint centre = button.center();
        const QString command = commands[hiddenFeatures ? i : i + 3];
        QWidget* hit = root.childAt(centre);
        if (hit == nullptr) {
            ADD_FAILURE() << "nothing to click at the icon of " << command.toStdString();
            continue;
        }
        delegate.calls.clear();
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&root, centre));
        EXPECT_EQ(delegate.calls.join(' ').toStdString(), command.toStdString())
            << "a click on the icon of " << command.toStdString();
    }
}

// Every page inside the window, none over another.
void expectInsideAndApart(const QRect& window, const std::vector<QRect>& pages)
{
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(window.contains(pages[i])) << "page " << i << " lies outside the window";
        for (std::size_t j = i + 1; j < pages.size(); ++j) {
            EXPECT_FALSE(pages[i].intersects(pages[j])) << "pages " << i << " and " << j << " overlap";
        }
    }
}

// Lets the layouts that a resize set off run to their end.
void settleLayouts()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

Plan::Item site(K kind, std::optional<double> w, std::optional<double> h)
{
    return { ItemKind::sitePage, kind, w, h };
}
Plan::Item notes(std::optional<double> w, std::optional<double> h)
{
    return { ItemKind::markdown, K::markdown, w, h };
}
Plan::Item of(ItemKind kind)
{
    return { kind, K::chatgpt, std::nullopt, std::nullopt };
}

class FindableWebViewTest : public ::testing::Test
{
protected:
    void store(const QString& key, const QVariant& value) { settings.defaults().set(key, value); }

    // The popover's root view at `window`, its side bars on, as stored for a `stored` window.
    std::unique_ptr<FindableWebView> shownRoot(QSizeF stored, QSize window, const std::vector<K>& sideBars,
        bool hiddenFeatures, bool toolbar, const QString& minKey, double minPercent,
        RecordingMenuDelegate& delegate)
    {
        store("viewWidth", stored.width());
        store("viewHeight", stored.height());
        store("hemingwayEnabled", hiddenFeatures);
        store(minKey, minPercent);
        auto state = sites.state();
        state->setShowToolbar(toolbar);
        for (K kind : sideBars) {
            state->setSideBarFlag(kind, true);
        }
        auto root = sites.rootBeside(*state, sideBars, &delegate);
        root->resize(window);
        root->show();
        return root;
    }

    webtest::ScopedDefaults settings;
    Sites sites;
};

TEST_F(FindableWebViewTest, LayoutTable)
{
    struct Case {
        const char* name;
        double width;
        double height;
        std::vector<K> flags;
        bool toolbar;
        std::optional<K> mainSite;
        Arrangement arrangement;
        std::vector<Plan::Item> items;
    };
    const Plan::Item divider = of(ItemKind::divider);
    const std::vector<Case> cases = {
        { "medium window shows no side bar", 600, 600, { K::jira, K::bard }, true, K::chatgpt,
            Arrangement::plain, { of(ItemKind::toolbar), of(ItemKind::mainPage) } },
        { "wide window: Jira beside", 980, 600, { K::jira }, true, K::chatgpt, Arrangement::row,
            { divider, site(K::jira, 441, std::nullopt), divider, divider, of(ItemKind::mainColumn) } },
        { "tall window: chat and notes below", 340, 980, { K::chatgpt, K::markdown }, true, K::gitlab,
            Arrangement::column,
            { of(ItemKind::toolbar), of(ItemKind::mainPage), site(K::chatgpt, std::nullopt, 441), divider,
                notes(std::nullopt, 441), divider } },
        { "wide and tall: the row wins", 980, 980, { K::bard }, false, K::chatgpt, Arrangement::row,
            { site(K::bard, 441, std::nullopt), divider, divider, divider, of(ItemKind::mainColumn) } },
        { "row order of every side bar", 1420, 600,
            { K::jira, K::gitlab, K::bitbucket, K::hemingway, K::chatgpt, K::markdown, K::bard }, true,
            std::nullopt, Arrangement::row,
            { site(K::bard, 639, std::nullopt), divider, divider, notes(639, std::nullopt),
                site(K::chatgpt, 639, std::nullopt), divider, divider, site(K::hemingway, 639, std::nullopt),
                site(K::bitbucket, 639, std::nullopt), divider, divider, site(K::gitlab, 639, std::nullopt),
                divider, site(K::jira, 639, std::nullopt), divider, divider, of(ItemKind::mainColumn) } },
        { "the main page's own site is not repeated", 980, 600, { K::chatgpt, K::jira }, true, K::chatgpt,
            Arrangement::row,
            { divider, site(K::jira, 441, std::nullopt), divider, divider, of(ItemKind::mainColumn) } },
        { "no toolbar, no flags", 980, 980, {}, false, K::chatgpt, Arrangement::plain,
            { of(ItemKind::mainPage) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store("viewWidth", c.width);
        store("viewHeight", c.height);
        auto state = sites.state();
        state->setShowToolbar(c.toolbar);
        for (K flag : c.flags) {
            state->setSideBarFlag(flag, true);
        }
        const Plan plan = FindableWebView::plan(*state, c.mainSite.has_value(), c.mainSite, true);
        EXPECT_EQ(plan.arrangement, c.arrangement);
        EXPECT_EQ(plan.items, c.items);
        EXPECT_EQ(plan.showsToolbar, c.toolbar);
    }
}

TEST_F(FindableWebViewTest, SideBarSizesComeFromTheStoredSettings)
{
    struct Case {
        double width, height;
        double minWidth, maxWidth, minHeight, maxHeight;
        double sideWidth, sideHeight;
    };
    const std::vector<Case> cases = {
        { 980, 980, 0, 0, 0, 0, 441, 441 }, // unset percentages read as 45 and 21
        { 3840, 2160, 0, 21, 0, 21, 806.4, 453.6 }, // full presets use the "Percent" settings
        { 1420, 600, 45, 30, 45, 30, 639, 270 },
        { 3840, 980, 50, 10, 30, 10, 384, 294 },
        // Values from a hand-made or imported file: a side bar neither below nothing nor beyond its
        // window, and sizes no window can take read as the medium preset.
        { 980, 980, 500, 0, -45, 0, 980, 0 },
        { 1e308, -1e308, 0, 0, 0, 0, 270, 270 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        store("viewWidth", c.width);
        store("viewHeight", c.height);
        store("sideBarMinWidth", c.minWidth);
        store("sideBarMaxWidthPercent", c.maxWidth);
        store("sideBarMinHeight", c.minHeight);
        store("sideBarMaxHeightPercent", c.maxHeight);
        auto state = sites.state();
        const Plan plan = FindableWebView::plan(*state, true, K::chatgpt, false);
        EXPECT_NEAR(plan.sideBarWidth, c.sideWidth, 1e-3);
        EXPECT_NEAR(plan.sideBarHeight, c.sideHeight, 1e-3);
    }
}

TEST_F(FindableWebViewTest, NotesAsMainPageNeverShowsTheFindBar)
{
    store("lastVisibleWebView", 6);
    auto state = sites.state();
    state->setIsSearching(true);
    auto notesView = new QLabel(QStringLiteral("notes"));
    auto root = sites.root(*state, sites.chat, notesView);
    EXPECT_TRUE(root->currentPlan().markdownIsMainView);
    EXPECT_FALSE(root->currentPlan().showsFindBar);
    EXPECT_EQ(root->findBar(), nullptr);
    EXPECT_TRUE(root->isAncestorOf(notesView));

    store("lastVisibleWebView", 0);
    auto noPage = sites.root(*state, std::nullopt);
    EXPECT_FALSE(noPage->currentPlan().showsFindBar);
    EXPECT_EQ(noPage->findBar(), nullptr);
}

TEST_F(FindableWebViewTest, ANotesPageMadeOnDemandIsMadeOnlyWhenTheLayoutFirstPlacesIt)
{
    store("viewWidth", 980.0);
    store("viewHeight", 600.0);
    store("lastVisibleWebView", 0);
    auto state = sites.state();
    int made = 0;
    QPointer<QWidget> notesView;
    auto makeNotes = [&]() -> QWidget* {
        ++made;
        notesView = new QLabel(QStringLiteral("notes"));
        return notesView;
    };
    auto root = std::make_unique<FindableWebView>(nullptr, sites.chat, sites.bard, sites.bitbucket,
        sites.chat, sites.gitlab, sites.hemingway, sites.jira, makeNotes, state.get());
    EXPECT_EQ(made, 0) << "a layout without the notes made them";
    EXPECT_EQ(root->markdownView(), nullptr);

    // The notes as a side bar: made now, once, and kept through the rebuilds after.
    state->setSideBarFlag(K::markdown, true);
    EXPECT_EQ(made, 1);
    ASSERT_NE(notesView, nullptr);
    EXPECT_TRUE(root->isAncestorOf(notesView));
    state->setSideBarFlag(K::jira, true);
    state->setSideBarFlag(K::markdown, false);
    state->setSideBarFlag(K::markdown, true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(root->isAncestorOf(notesView));

    // The notes as the main page, in a root of their own.
    store("lastVisibleWebView", 6);
    auto notesRoot = std::make_unique<FindableWebView>(nullptr, sites.chat, sites.bard, sites.bitbucket,
        sites.chat, sites.gitlab, sites.hemingway, sites.jira, makeNotes, state.get());
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(notesRoot->currentPlan().markdownIsMainView);
    EXPECT_TRUE(notesRoot->isAncestorOf(notesView));
    root.reset();
    notesRoot.reset();
    EXPECT_EQ(notesView, nullptr) << "the root view did not delete the notes page it made";
}

TEST_F(FindableWebViewTest, WidgetsGetTheComputedSizes)
{
    store("viewWidth", 980.0);
    store("viewHeight", 600.0);
    auto state = sites.state();
    state->setIsJiring(true);
    auto root = sites.root(*state, sites.chat);
    root->resize(980, 600);
    root->show();
    webtest::spin(50);
    EXPECT_EQ(sites.jira.webView->parentWidget()->width(), 441);
    EXPECT_TRUE(root->isAncestorOf(sites.jira.webView.get()));
    ASSERT_NE(root->toolbar(), nullptr);
    EXPECT_EQ(root->toolbar()->height(), ToolbarUIView::kHeight);
    // The toolbar stands over the main page, right of the side bar.
    EXPECT_GT(root->toolbar()->mapTo(root.get(), QPoint(0, 0)).x(), 441);
}

// A row holds its side bars beside a main column that keeps its whole toolbar: side bars get the width
// their setting asks for where the window has room, and share what is left where it has not; no page
// lies outside the window or over another, no toolbar button over another, and a click on each icon
// runs that icon's command.
TEST_F(FindableWebViewTest, RowKeepsTheWholeToolbarAndEveryPageInsideTheWindow)
{
    struct Case {
        const char* name;
        double storedWidth, storedHeight;
        QSize window; // the popover's size: no larger than its screen
        std::vector<K> sideBars;
        bool hiddenFeatures;
        bool toolbar;
        double minWidthPercent; // the Advanced setting for side bars below the full width (0: default)
        int sideWidth;
    };
    const std::vector<K> two = { K::bitbucket, K::gitlab };
    const std::vector<K> five = { K::bard, K::bitbucket, K::gitlab, K::hemingway, K::jira };
    const Case cases[] = {
        // 980 - 4 dividers - 250 for five buttons, shared by two.
        { "two at 980", 980, 600, { 980, 600 }, two, true, true, 0, 363 },
        { "five at 980", 980, 600, { 980, 600 }, five, true, true, 0, 144 },
        { "two at 1420", 1420, 600, { 1420, 600 }, two, true, true, 0, 583 },
        { "five at 1420", 1420, 600, { 1420, 600 }, five, true, true, 0, 232 },
        // Full screen as large as a 4K screen, and as large as a 1920 one.
        { "two in full screen", 3840, 2160, { 3840, 2160 }, two, true, true, 0, 806 },
        { "five in full screen", 3840, 2160, { 3840, 2160 }, five, true, true, 0, 716 },
        { "two in full screen on 1920", 3840, 2160, { 1920, 1080 }, two, true, true, 0, 806 },
        { "five in full screen on 1920", 3840, 2160, { 1920, 1080 }, five, true, true, 0, 332 },
        // The Advanced width holds wherever the window has room for it.
        { "five narrow ones at 1420", 1420, 600, { 1420, 600 }, five, true, true, 10, 142 },
        { "one at 980, two buttons", 980, 600, { 980, 600 }, { K::jira }, false, true, 0, 441 },
        { "notes and Jira at 980, two buttons", 980, 980, { 980, 980 }, { K::markdown, K::jira }, false, true,
            0, 438 },
        { "chat and Jira at 980, two buttons", 980, 980, { 980, 980 }, { K::chatgpt, K::jira }, false, true,
            0, 438 },
        // The main page keeps that room with the toolbar hidden too.
        { "five at 1420, no toolbar", 1420, 600, { 1420, 600 }, five, true, false, 0, 232 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMenuDelegate delegate;
        auto root = shownRoot({ c.storedWidth, c.storedHeight }, c.window, c.sideBars, c.hiddenFeatures,
            c.toolbar, "sideBarMinWidth", c.minWidthPercent, delegate);
        ASSERT_EQ(root->currentPlan().arrangement, Arrangement::row);
        auto frameOf = [&](const QWidget* widget) {
            return QRect(widget->mapTo(root.get(), QPoint(0, 0)), widget->size());
        };
        const QWidget* mainPage = root->webView()->webView->parentWidget();
        ASSERT_NE(mainPage, nullptr);
        // The main column: the page's host stands in the page column, which stands in the main column.
        const QWidget* mainColumn = mainPage->parentWidget()->parentWidget();
        ASSERT_TRUE(webtest::waitUntil([&] { return frameOf(mainColumn).x() > 0; }));
        settleLayouts();

        const QRect window = root->rect();
        std::vector<QRect> pages;
        for (K kind : c.sideBars) {
            const QWidget* bar = sites.sideBar(*root, kind);
            ASSERT_NE(bar, nullptr);
            pages.push_back(frameOf(bar));
            EXPECT_EQ(pages.back().width(), c.sideWidth) << "side bar " << pages.size();
            EXPECT_EQ(pages.back().height(), c.window.height()) << "side bar " << pages.size();
        }
        const QRect column = frameOf(mainColumn);
        pages.push_back(column);
        EXPECT_EQ(column.right(), window.right());
        EXPECT_GE(column.width(), ToolbarUIView::wholeWidth(c.hiddenFeatures));
        expectInsideAndApart(window, pages);

        if (!c.toolbar) {
            EXPECT_EQ(root->toolbar(), nullptr);
            continue;
        }
        ASSERT_NE(root->toolbar(), nullptr);
        EXPECT_TRUE(column.contains(frameIn(*root, root->toolbar())));
        expectEveryButtonWholeAndRunningItsCommand(*root, delegate, c.hiddenFeatures);
    }
}

// Side bars below the main page, in a window not wide enough for a row: they get the height their
// setting asks for where the window has room, and share what is left under the toolbar and a usable
// main page where it has not; every page stays inside the window, none over another, and the toolbar
// keeps every button whole.
TEST_F(FindableWebViewTest, StackKeepsTheToolbarAUsablePageAndEveryPageInsideTheWindow)
{
    struct Case {
        const char* name;
        double storedWidth, storedHeight;
        QSize window; // the popover's size: no larger than its screen
        std::vector<K> sideBars;
        bool hiddenFeatures;
        bool toolbar;
        double minHeightPercent; // the Advanced setting for side bars below the full height (0: default)
        int sideHeight;
    };
    const std::vector<K> two = { K::bitbucket, K::gitlab };
    const std::vector<K> three = { K::bard, K::bitbucket, K::gitlab };
    const std::vector<K> five = { K::bard, K::bitbucket, K::gitlab, K::hemingway, K::jira };
    const Case cases[] = {
        { "one at 340 by 980", 340, 980, { 340, 980 }, { K::jira }, true, true, 0, 441 },
        // 980 - 2 dividers - 42 for the toolbar - 120 of page, shared by two.
        { "two at 340 by 980", 340, 980, { 340, 980 }, two, true, true, 0, 408 },
        { "chat and notes at 340 by 980", 340, 980, { 340, 980 }, { K::chatgpt, K::markdown }, true, true, 0,
            408 },
        { "three at 340 by 980", 340, 980, { 340, 980 }, three, true, true, 0, 271 },
        { "five at 340 by 980", 340, 980, { 340, 980 }, five, true, true, 0, 162 },
        { "three at 600 by 980", 600, 980, { 600, 980 }, three, true, true, 0, 271 },
        { "two at 340 by 1240", 340, 1240, { 340, 1240 }, two, true, true, 0, 538 },
        { "five at 340 by 1240", 340, 1240, { 340, 1240 }, five, true, true, 0, 214 },
        // Full height on a 1080 screen: the popover is only as tall as the screen.
        { "two in full height on 1080", 340, 2160, { 340, 1080 }, two, true, true, 0, 454 },
        { "three in full height on 1080", 340, 2160, { 340, 1080 }, three, true, true, 0, 305 },
        // The Advanced height holds wherever the window has room for it.
        { "five low ones at 340 by 980", 340, 980, { 340, 980 }, five, true, true, 10, 98 },
        { "three at 340 by 980, two buttons", 340, 980, { 340, 980 }, three, false, true, 0, 271 },
        // The main page keeps that room with the toolbar hidden too.
        { "five at 340 by 980, no toolbar", 340, 980, { 340, 980 }, five, true, false, 0, 162 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMenuDelegate delegate;
        auto root = shownRoot({ c.storedWidth, c.storedHeight }, c.window, c.sideBars, c.hiddenFeatures,
            c.toolbar, "sideBarMinHeight", c.minHeightPercent, delegate);
        ASSERT_EQ(root->currentPlan().arrangement, Arrangement::column);
        const QWidget* host = root->webView()->webView->parentWidget();
        ASSERT_NE(host, nullptr);
        // The main page: the column the page's host stands in, under the toolbar.
        const QWidget* mainPage = host->parentWidget();
        const QWidget* firstBar = sites.sideBar(*root, c.sideBars.front());
        ASSERT_NE(firstBar, nullptr);
        ASSERT_TRUE(webtest::waitUntil([&] { return frameIn(*root, firstBar).y() > 0; }));
        settleLayouts();

        EXPECT_EQ(root->size(), c.window) << "the pages made the window larger";
        const QRect window(QPoint(0, 0), c.window);
        std::vector<QRect> pages;
        for (K kind : c.sideBars) {
            const QWidget* bar = sites.sideBar(*root, kind);
            ASSERT_NE(bar, nullptr);
            pages.push_back(frameIn(*root, bar));
            EXPECT_EQ(pages.back().height(), c.sideHeight) << "side bar " << pages.size();
            EXPECT_EQ(pages.back().width(), c.window.width()) << "side bar " << pages.size();
        }
        const QRect page = frameIn(*root, mainPage);
        pages.push_back(page);
        EXPECT_GE(page.height(), FindableWebView::kPageAreaMinHeight) << "the main page is a sliver";
        if (c.toolbar) {
            ASSERT_NE(root->toolbar(), nullptr);
            const QRect strip = frameIn(*root, root->toolbar());
            EXPECT_EQ(strip, QRect(0, 0, c.window.width(), ToolbarUIView::kHeight));
            pages.push_back(strip);
        } else {
            EXPECT_EQ(root->toolbar(), nullptr);
        }
        expectInsideAndApart(window, pages);
        if (c.toolbar) {
            expectEveryButtonWholeAndRunningItsCommand(*root, delegate, c.hiddenFeatures);
        }
    }
}

TEST_F(FindableWebViewTest, SiteViewsSurviveEveryRebuildAndTheRootViewGoing)
{
    store("viewWidth", 980.0);
    store("viewHeight", 980.0);
    std::vector<QPointer<SiteWebView>> guards;
    for (const WebView& page : sites.all()) {
        guards.emplace_back(page.webView.get());
    }
    auto state = sites.state();
    auto root = sites.root(*state, sites.chat);
    root->resize(980, 980);
    root->show();
    ASSERT_TRUE(webtest::waitUntil([&] { return sites.chat.webView->hasEngine(); }));
    QWebEngineView* chatEngine = webtest::engineViewOf(*sites.chat.webView);

    for (K flag : { K::bard, K::jira, K::gitlab, K::hemingway, K::bitbucket, K::chatgpt }) {
        state->setSideBarFlag(flag, true);
        state->setShowToolbar(!state->showToolbar());
        state->setIsSearching(!state->isSearching());
    }
    EXPECT_TRUE(root->isAncestorOf(sites.bard.webView.get()));
    for (K flag : { K::bard, K::jira }) {
        state->setSideBarFlag(flag, false);
    }
    EXPECT_FALSE(root->isAncestorOf(sites.bard.webView.get()));
    EXPECT_EQ(sites.bard.webView->parentWidget(), nullptr);

    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& guard : guards) {
        ASSERT_FALSE(guard.isNull());
        EXPECT_EQ(guard->parentWidget(), nullptr);
        EXPECT_FALSE(guard->isVisible());
    }
    // The chat page kept its engine (and so its page) through all of it.
    EXPECT_EQ(webtest::engineViewOf(*sites.chat.webView), chatEngine);
}

// The find bar over the 250-pixel main column of a 980-pixel popover with two side bars: the field
// takes the bar's free width, so what is typed reads (some eleven characters of it), and no part of the
// bar stays empty while the field is narrower than it may grow.
TEST_F(FindableWebViewTest, TheFindFieldTakesTheFreeWidthOfANarrowMainColumn)
{
    store("viewWidth", 980.0);
    store("viewHeight", 600.0);
    store("hemingwayEnabled", true);
    auto state = sites.state();
    const std::vector<K> sideBars = { K::bitbucket, K::gitlab };
    for (K kind : sideBars) {
        state->setSideBarFlag(kind, true);
    }
    RecordingMenuDelegate delegate;
    auto root = sites.rootBeside(*state, sideBars, &delegate);
    root->resize(980, 600);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    state->setIsSearching(true);
    ASSERT_NE(root->findBar(), nullptr);
    FindTextBarUIView* bar = root->findBar();
    ASSERT_TRUE(webtest::waitUntil([&] { return bar->isVisible(); }));
    settleLayouts();
    ASSERT_EQ(bar->width(), 250) << "not the main column of two side bars";

    QLineEdit* field = bar->textField()->textField();
    field->setText(QStringLiteral("alpha beta gamma"));
    settleLayouts();
    // The room the field has for its text, less the margin it keeps on either side of it.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const int room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field).width() - 4;
    // Beside the bar's page button, label room, arrows and Done at their own sizes: eleven characters
    // of it (a third of them were shown before).
    const int eleven = field->fontMetrics().horizontalAdvance(field->text().left(11));
    EXPECT_GE(room, eleven) << "the field is " << field->width() << " px wide";
    // Nothing empty between the page buttons and the field: the hidden "Not found" label gives up its
    // room too while the field is squeezed.
    ASSERT_NE(bar->pageButtons(), nullptr);
    const QWidget* pageButtons = bar->pageButtons()->parentWidget();
    ASSERT_LT(bar->textField()->width(), FindTextFieldUIView::kMaximumWidth);
    const int empty = bar->textField()->x() - (pageButtons->geometry().right() + 1);
    EXPECT_LE(empty, FindTextBarUIView::kPadding) << "pixels left empty beside a squeezed field";

    // A find with no match shows the label whole, and the field keeps what room is left.
    bar->setNotFoundTextHidden(false);
    settleLayouts();
    EXPECT_TRUE(bar->notFoundLabel()->isVisible());
    EXPECT_EQ(bar->notFoundLabel()->width(), bar->notFoundLabel()->sizeHint().width()) << "the label is cut";
    EXPECT_GT(bar->textField()->width(), 0);
    EXPECT_LE(bar->doneButton()->geometry().right(), bar->width() - 1);
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FindableWebViewTest, FindWiringDrivesTheBarFlags)
{
    auto chat = makePage(K::chatgpt, webtest::fixtureUrl("find.html"));
    Sites local;
    local.chat = chat;
    auto state = local.state();
    auto root = local.root(*state, chat);
    root->resize(600, 600);
    root->show();
    ASSERT_TRUE(webtest::waitUntil([&] { return chat.webView->hasEngine(); }));
    ASSERT_TRUE(webtest::waitUntil(
        [&] { return webtest::engineViewOf(*chat.webView)->title() == QStringLiteral("find fixture"); }));

    EXPECT_EQ(root->findBar(), nullptr);
    state->setIsSearching(true);
    ASSERT_NE(root->findBar(), nullptr);
    FindTextBarUIView* bar = root->findBar();
    EXPECT_NE(root->webViewButtons(), nullptr);
    EXPECT_TRUE(bar->isAncestorOf(root->webViewButtons()));

    // Typing alone runs nothing.
    bar->textField()->setText(QStringLiteral("brown"));
    EXPECT_EQ(root->text(), QStringLiteral("brown"));
    EXPECT_TRUE(root->isPrevNextButtonDisabled());
    EXPECT_TRUE(root->isNotFoundTextHidden());

    root->searchFieldDidStartSearching();
    ASSERT_TRUE(webtest::waitUntil([&] { return !root->isPrevNextButtonDisabled(); }));
    EXPECT_TRUE(root->isNotFoundTextHidden());
    EXPECT_FALSE(bar->isPrevNextButtonDisabled());

    bar->textField()->setText(QStringLiteral("zebra"));
    root->searchFieldDidStartSearching();
    ASSERT_TRUE(webtest::waitUntil([&] { return !root->isNotFoundTextHidden(); }));
    EXPECT_TRUE(root->isPrevNextButtonDisabled());
    EXPECT_TRUE(bar->isPrevNextButtonDisabled());
    EXPECT_FALSE(bar->isNotFoundTextHidden());

    // Emptying the field resets both flags at once.
    bar->textField()->setText(QString());
    EXPECT_TRUE(root->isPrevNextButtonDisabled());
    EXPECT_TRUE(root->isNotFoundTextHidden());

    // A toolbar toggle keeps the open bar and its text.
    bar->textField()->setText(QStringLiteral("lazy"));
    state->setShowToolbar(false);
    EXPECT_EQ(root->findBar(), bar);
    EXPECT_EQ(bar->text(), QStringLiteral("lazy"));

    // Done closes the bar; the text stays with the root view.
    root->doneClicked();
    EXPECT_FALSE(state->isSearching());
    EXPECT_EQ(root->findBar(), nullptr);
    EXPECT_EQ(root->text(), QStringLiteral("lazy"));
    state->setIsSearching(true);
    ASSERT_NE(root->findBar(), nullptr);
    EXPECT_TRUE(root->findBar()->text().isEmpty());
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
