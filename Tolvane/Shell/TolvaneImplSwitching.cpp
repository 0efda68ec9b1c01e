#include "TolvaneImpl.h"

#include "Platform/BundleInfo.h"
#include "Platform/Clock.h"
#include "Platform/Log.h"
#include "Platform/PopoverWindow.h"
#include "Platform/ScreenGeometry.h"
#include "Platform/WindowShape.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "FindBar/FindTextBarUIView.h"
#include "Markdown/MarkdownUIView.h"
#include "Onboarding/OnboardingUIView.h"
#include "UserData/SiteAddresses.h"
#include "WebView/EditUrlUIButtonView.h"
#include "WebView/FindableWebView.h"
#include "WebView/ToolbarUIView.h"
#include "SearchBar/SearchBarView.h"
#include "SearchPanelWindow.h"

#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace
{

// Each build shows its release notes once, whichever way the program gets there (a start after an
// update, or the end of the onboarding): true the first time this is asked for `build`, which is then
// remembered.
bool takeReleaseNotesTurn(UserDefaultsHelper& defaults, qint64 build)
{
    if (build == defaults.releaseNoteBuildVersion()) {
        return false;
    }
    defaults.set(build, UserDefault::releaseNoteBuildVersion);
    return true;
}

} // namespace

void TolvaneImpl::switchWebViewsClicked(WebViewSwitchType kind)
{
    TOLVANE_LOG(QStringLiteral("switch to %1").arg(viewName(kind)));
    switchWebViews(kind);
}

void TolvaneImpl::switchWebViews(WebViewSwitchType kind)
{
    // The start-up page comes first, so a switch asked for earlier still lands on top of it.
    openStartPage();
    const WebViewSwitchType last = m_defaults.lastVisibleWebView();
    const bool promotion = m_defaults.hemingwayEnabled() && kind != last;
    if (last == WebViewSwitchType::chatgpt && kind == WebViewSwitchType::chatgpt && !m_isInitialLaunch) {
        return;
    }

    bool popoverWasShown = false;
    if (m_popover != nullptr && m_popover->isShown()) {
        m_popover->performClose();
        popoverWasShown = true;
    }
    // The search panel floats apart from the popover, whose page stays what it was: its find and
    // side-bar keys keep working.
    if (kind != WebViewSwitchType::search) {
        m_hostedNotesView = nullptr;
        m_hostedWebView = nullptr;
    }

    switch (kind) {
    case WebViewSwitchType::chatgpt: {
        const QDateTime now = Platform::Clock::now();
        const bool longAbsence = m_defaults.hasBeenThreeHoursSinceLGPTVisible();
        m_state->setIsChatting(false);
        if (longAbsence && m_state->chatWebView.webView) {
            m_state->chatWebView.webView->load(getUrl(WebViewSwitchType::chatgpt));
        }
        m_defaults.set(
            static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0, UserDefault::lastTimeChatGPTVisible);
        m_state->currentWebView = m_state->chatWebView;
        switchToRootView(kind, promotion, popoverWasShown);
        break;
    }
    case WebViewSwitchType::bard:
    case WebViewSwitchType::bitbucket:
    case WebViewSwitchType::gitlab:
    case WebViewSwitchType::hemingway:
    case WebViewSwitchType::jira:
        m_state->currentWebView = promotion ? m_state->sitePage(kind) : m_state->chatWebView;
        // A page is never the main page and a side bar at once.
        m_state->setSideBarFlag(kind, false);
        if (!promotion) {
            m_state->setIsChatting(false);
        }
        switchToRootView(kind, promotion, popoverWasShown);
        break;
    case WebViewSwitchType::markdown:
        m_state->setIsMarking(false);
        switchToRootView(kind, promotion, popoverWasShown);
        break;
    case WebViewSwitchType::onboarding:
        m_defaults.set(rawValue(WebViewSwitchType::onboarding), UserDefault::lastVisibleWebView);
        setPopoverContent(new OnboardingUIView(this));
        m_popoverKind = kind;
        updateWebViewWindowSize(rawValue(AppearanceWidth::medium), rawValue(AppearanceHeight::medium));
        break;
    case WebViewSwitchType::releaseNotes: {
        auto* notes = new ReleaseNotesUIView(this, m_state);
        m_hostedNotesView = notes;
        setPopoverContent(notes);
        m_popoverKind = kind;
        m_defaults.set(rawValue(WebViewSwitchType::releaseNotes), UserDefault::lastVisibleWebView);
        break;
    }
    case WebViewSwitchType::editUrls:
        setPopoverContent(new EasterEggUrlEditingUIView(this, m_defaults.hemingwayEnabled()));
        m_popoverKind = kind;
        m_defaults.set(rawValue(WebViewSwitchType::editUrls), UserDefault::lastVisibleWebView);
        break;
    case WebViewSwitchType::search:
        openSearchPanel();
        break;
    }
    emit contentSwitched(kind);
}

void TolvaneImpl::setPopoverContent(QWidget* page)
{
    if (m_popover != nullptr) {
        m_popover->setContentWidget(page);
    } else {
        page->deleteLater();
    }
}

void TolvaneImpl::switchToRootView(WebViewSwitchType kind, bool promotion, bool popoverWasShown)
{
    m_defaults.set(rawValue(promotion ? kind : WebViewSwitchType::chatgpt), UserDefault::lastVisibleWebView);
    m_defaults.set(promotion, UserDefault::isAlternateViewVisible);

    // A new notes page with every rebuild, made when the layout first places it (an idle program, or one
    // whose layout shows no notes, never builds it); it loads the notes when it first appears.
    QPointer<SharedState> state(m_state);
    auto makeNotes = [state]() -> QWidget* {
        return new MarkdownUIView(
            state, [] {}, [](const QString&) {}, QString());
    };
    auto* root = new FindableWebView(this, m_state->currentWebView, m_state->bardWebView,
        m_state->bitbucketWebView, m_state->chatWebView, m_state->gitlabWebView, m_state->hemingwayWebView,
        m_state->jiraWebView, makeNotes, m_state);
    m_hostedWebView = root;
    m_popoverKind = kind;
    // Set after the root view placed the page, which applies the raw stored factor.
    if (m_state->currentWebView.webView) {
        m_state->currentWebView.webView->setZoomFactor(presetZoom());
    }
    if (m_popover != nullptr) {
        m_popover->setContentWidget(root);
    } else {
        root->deleteLater();
    }
    if (popoverWasShown) {
        showPopover(false);
    }
}

QRect TolvaneImpl::searchPanelFrame(const QSize& size, const QRect& screen)
{
    // Centred horizontally, its bottom edge 1.3 times the half height plus its own height above the
    // screen's bottom; kept on the screen, which that height alone does not ensure.
    const double midX = screen.width() / 2.0;
    const double midY = screen.height() / 2.0;
    const QRectF fromBottomLeft(
        midX - size.width() / 2.0, midY * 1.3 + size.height(), size.width(), size.height());
    const QRect local
        = Platform::ScreenGeometry::fromBottomLeft(fromBottomLeft, QRect(QPoint(0, 0), screen.size()));
    return Platform::ScreenGeometry::clampToScreen(local.translated(screen.topLeft()), screen);
}

void TolvaneImpl::openSearchPanel()
{
    const std::optional<QRect> screen = mainScreenFrame();
    if (!screen) {
        return;
    }
    // One search panel at a time: a second switch replaces the first instead of stacking another
    // that nothing could close any more.
    closeSearchPanel();
    QWidget* content = m_services.searchBarView ? m_services.searchBarView() : nullptr;
    if (content == nullptr) {
        return;
    }
    m_defaults.set(rawValue(WebViewSwitchType::search), UserDefault::lastVisibleWebView);
    const int width = qRound(searchBarSize(AppearanceWidth::medium));
    content->setFixedWidth(width);
    auto* panel = new SearchPanelWindow(content);
    // Its size is its content's, a fixed one: the window manager offers no resizing or maximising (a
    // maximised panel would be a screen-sized empty sheet). Its place comes from that height, so a
    // short panel stands above the middle and only a tall one is pulled down onto the screen.
    const QRect screenFrame = *screen;
    panel->placeBy(
        [screenFrame](const QSize& size) { return searchPanelFrame(size, screenFrame); }, screenFrame);
    if (auto* bar = qobject_cast<SearchBarView*>(content); bar != nullptr && bar->isCheckingKey()) {
        // The bar shows what it opens with only once the keyring has said whether a key is stored:
        // the panel takes its place from that, once. Later states keep the place it has.
        connect(
            bar, &SearchBarView::keyChecked, panel, &SearchPanelWindow::placeAgain, Qt::SingleShotConnection);
    }
    m_searchPanel = panel;
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void TolvaneImpl::closeSearchPanel()
{
    if (m_searchPanel != nullptr) {
        QWidget* panel = m_searchPanel;
        m_searchPanel = nullptr;
        panel->close();
    }
}

// ---- Side-bar groups

void TolvaneImpl::handleSideGroupClick(int group)
{
    std::optional<SidebarGroup> stored;
    switch (group) {
    case 1:
        stored = m_defaults.sideBarGroup1();
        break;
    case 2:
        stored = m_defaults.sideBarGroup2();
        break;
    case 3:
        stored = m_defaults.sideBarGroup3();
        break;
    case 4:
        stored = m_defaults.sideBarGroup4();
        break;
    default:
        break;
    }
    if (!stored) {
        switchWebViewsClicked(WebViewSwitchType::chatgpt);
        return;
    }
    closeSideBarViews();
    if (m_defaults.lastVisibleWebView() != stored->mainView) {
        switchWebViewsClicked(stored->mainView);
    }
    setSidebarsForGroup(stored->sideBar1);
    setSidebarsForGroup(stored->sideBar2);
    if (stored->isFullScreen && !getIsInFullScreenMode()) {
        handleWindowFullScreen();
    }
}

// ---- The page that follows a page that is done

void TolvaneImpl::didEnableDisableEasterEgg()
{
    TOLVANE_LOG(QStringLiteral("hidden features switched"));
    switchWebViews(WebViewSwitchType::chatgpt);
}

void TolvaneImpl::closePopoverForNextOpening()
{
    // A page that says it is done hands the popover back closed: the next page waits for the user to
    // open it again instead of replacing the one just left under the pointer.
    if (m_popover != nullptr && m_popover->isShown()) {
        m_popover->performClose();
    }
}

void TolvaneImpl::didClickEasterEggUrlEditingDone()
{
    closePopoverForNextOpening();
    switchWebViews(WebViewSwitchType::chatgpt);
}

void TolvaneImpl::didClickReleaseNotesDone()
{
    m_hostedNotesView = nullptr;
    closePopoverForNextOpening();
    switchWebViews(
        m_defaults.onboardingCompleted() ? WebViewSwitchType::chatgpt : WebViewSwitchType::onboarding);
}

void TolvaneImpl::didCompleteOnboarding()
{
    TOLVANE_LOG(QStringLiteral("onboarding completed"));
    m_defaults.set(true, UserDefault::onboardingCompleted);
    const bool notes = takeReleaseNotesTurn(m_defaults, runningBuild());
    switchWebViews(notes ? WebViewSwitchType::releaseNotes : WebViewSwitchType::chatgpt);
    showPopover(notes);
}

qint64 TolvaneImpl::runningBuild()
{
    bool ok = false;
    const qint64 build = Platform::BundleInfo::buildNumber().toLongLong(&ok);
    return ok ? build : 0;
}

// ---- The page the program starts on

void TolvaneImpl::openStartPage()
{
    if (!m_startPagePending) {
        return;
    }
    m_startPagePending = false;
    // A first run starts on the onboarding, and the first run of a new build on its release notes;
    // going straight there keeps the chat page from loading an address the onboarding may change.
    if (!m_defaults.onboardingCompleted()) {
        switchWebViews(WebViewSwitchType::onboarding);
    } else if (takeReleaseNotesTurn(m_defaults, runningBuild())) {
        switchWebViews(WebViewSwitchType::releaseNotes);
    } else {
        switchWebViews(WebViewSwitchType::chatgpt);
    }
}
