#include "FindBar/FindTextBarUIView.h"
#include "FindBar/FindTextFieldUIView.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/FindableWebView.h"
#include "WebView/ToolbarUIView.h"
#include "WebTestSupport.h"

#include <QLabel>
#include <QPointer>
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
};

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

// In a row every side bar keeps its width beside the others, whatever the main column would like;
// the main column takes what is left.
TEST_F(FindableWebViewTest, RowSideBarsStandSideBySideAndTheMainColumnTakesTheRest)
{
    struct Case {
        const char* name;
        std::vector<K> sideBars;
        int mainWidth;
    };
    const Case cases[] = {
        { "Jira", { K::jira }, 980 - 441 - 3 },
        { "notes and Jira", { K::markdown, K::jira }, 980 - 2 * 441 - 4 },
        { "chat and Jira", { K::chatgpt, K::jira }, 980 - 2 * 441 - 4 },
    };
    store("viewWidth", 980.0);
    store("viewHeight", 980.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = sites.state();
        for (K kind : c.sideBars) {
            state->setSideBarFlag(kind, true);
        }
        auto root = sites.root(*state, sites.bard, new QLabel(QStringLiteral("notes")));
        root->resize(980, 980);
        root->show();
        ASSERT_EQ(root->currentPlan().arrangement, Arrangement::row);
        auto frameOf = [&](const QWidget* widget) {
            return QRect(widget->mapTo(root.get(), QPoint(0, 0)), widget->size());
        };
        // Laid out: the main page stands right of the side bars.
        ASSERT_TRUE(webtest::waitUntil([&] { return frameOf(sites.bard.webView->parentWidget()).x() > 0; }));
        std::vector<QRect> bars;
        for (K kind : c.sideBars) {
            const QWidget* bar = nullptr;
            if (kind == K::markdown) {
                bar = root->markdownView();
            } else {
                for (const WebView& page : sites.all()) {
                    if (page.webView->kind() == kind) {
                        bar = page.webView->parentWidget();
                    }
                }
            }
            ASSERT_NE(bar, nullptr);
            bars.push_back(frameOf(bar));
        }
        for (std::size_t i = 0; i < bars.size(); ++i) {
            EXPECT_EQ(bars[i].size(), QSize(441, 980)) << "side bar " << i;
            for (std::size_t j = i + 1; j < bars.size(); ++j) {
                EXPECT_FALSE(bars[i].intersects(bars[j])) << "side bars " << i << " and " << j;
            }
        }
        const QRect main = frameOf(sites.bard.webView->parentWidget());
        EXPECT_EQ(main.width(), c.mainWidth);
        EXPECT_EQ(main.right(), 979);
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
