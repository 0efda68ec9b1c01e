/*
 * Carries out the commands that change the window around the page: side bars, full screen, zoom,
 * size, the find bar and showing the popover. The stored size and zoom live in m_defaults, the
 * side-bar flags in m_state. A size or zoom command writes its new value to the settings first and
 * then applies it to what is on screen, so showPopover can work the size out again from the
 * settings later. Size changes go through updateWebViewWindowSize, which stores nothing itself and
 * ends by switching the shown site side bars off and on.
 */
#include "TolvaneImpl.h"

#include "ActionUIView.h"
#include "Commands/TolvaneMenuBar.h"
#include "Platform/Log.h"
#include "Platform/PopoverWindow.h"
#include "Platform/Tray.h"
#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "WebView/ScriptingHelper.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

#include <vector>

namespace
{

// One step along a preset list from the entry whose raw value is `value`: -1 towards the front,
// +1 towards the back. None when `value` is no entry or the step would leave the list.
template <typename Preset> std::optional<Preset> step(double value, int direction)
{
    // The match is exact, so a caller with a number that may be no preset has to turn it into one
    // first. With three entries, the last one and +1 give index 3, which is outside the list, so
    // the result is none.
    const std::vector<Preset>& cases = allCases<Preset>();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (rawValue(cases[i]) == value) {
            // Signed on purpose: index 0 and -1 must give -1 and fail the range test, where an
            // unsigned index would wrap to a huge number.
            const auto next = static_cast<std::ptrdiff_t>(i) + direction;
            if (next < 0 || next >= static_cast<std::ptrdiff_t>(cases.size())) {
                return std::nullopt;
            }
            return cases[static_cast<std::size_t>(next)];
        }
    }
    return std::nullopt;
}

} // namespace

// ---- Side bars beside the page

void TolvaneImpl::closeSideBarViews()
{
    // Clears the notes flag along with the six site flags. handleSideGroupClick relies on this
    // before it raises the flags of a group, or bars from the earlier layout would stay beside the
    // new ones.
    m_state->setIsBarding(false);
    m_state->setIsBitBucketing(false);
    m_state->setIsChatting(false);
    m_state->setIsGitLabing(false);
    m_state->setIsHemingwaying(false);
    m_state->setIsJiring(false);
    m_state->setIsMarking(false);
}

void TolvaneImpl::handleWindowClearSideBarOnPage()
{
    closeSideBarViews();
}

void TolvaneImpl::setSidebarsForGroup(std::optional<WebViewSwitchType> kind)
{
    // A group may leave a side-bar slot empty, which is no error. This only ever raises a flag;
    // clearing is left to closeSideBarViews.
    if (!kind) {
        return;
    }
    if (isSite(*kind) || *kind == WebViewSwitchType::markdown) {
        m_state->setSideBarFlag(*kind, true);
    } else {
        TOLVANE_LOG(QStringLiteral("Error: Should not happen"));
    }
}

bool TolvaneImpl::isFindableView() const
{
    // switchToRootView sets this pointer and switchWebViews clears it for every kind but the
    // search panel, so the answer stays true while that panel floats over a web page.
    return m_hostedWebView != nullptr;
}

bool TolvaneImpl::isFindableOrMarkdownView() const
{
    return isFindableView() || m_defaults.lastVisibleWebView() == WebViewSwitchType::markdown;
}

void TolvaneImpl::toggleSideBar(WebViewSwitchType kind)
{
    // The page stored as last visible cannot also become a side bar: with gitlab as the main page,
    // a gitlab toggle does nothing while a jira toggle flips its flag. The release notes take no
    // side bars at all. The notes bar needs a hosted web page; for the other bars a stored
    // markdown page is enough.
    const WebViewSwitchType last = m_defaults.lastVisibleWebView();
    const bool allowed = kind == WebViewSwitchType::markdown ? isFindableView() : isFindableOrMarkdownView();
    if (!allowed || last == WebViewSwitchType::releaseNotes || last == kind) {
        return;
    }
    m_state->setSideBarFlag(kind, !m_state->sideBarFlag(kind));
}

void TolvaneImpl::handleWindowBardOnPage()
{
    toggleSideBar(WebViewSwitchType::bard);
}
void TolvaneImpl::handleWindowBitBucketOnPage()
{
    toggleSideBar(WebViewSwitchType::bitbucket);
}
void TolvaneImpl::handleWindowChatOnPage()
{
    toggleSideBar(WebViewSwitchType::chatgpt);
}
void TolvaneImpl::handleWindowGitLabOnPage()
{
    toggleSideBar(WebViewSwitchType::gitlab);
}
void TolvaneImpl::handleWindowHemingwayOnPage()
{
    toggleSideBar(WebViewSwitchType::hemingway);
}
void TolvaneImpl::handleWindowJiraOnPage()
{
    toggleSideBar(WebViewSwitchType::jira);
}
void TolvaneImpl::handleWindowMarkdownOnPage()
{
    toggleSideBar(WebViewSwitchType::markdown);
}

void TolvaneImpl::resetSideBarViews()
{
    // Pairs each site flag with the command that flips it. The notes flag is not in the table, so
    // a notes side bar is left alone by a reset.
    struct Entry {
        bool shown;
        void (TolvaneImpl::*toggle)();
    };
    // All read before any is changed.
    const Entry entries[] = {
        { m_state->isBarding(), &TolvaneImpl::handleWindowBardOnPage },
        { m_state->isBitBucketing(), &TolvaneImpl::handleWindowBitBucketOnPage },
        { m_state->isChatting(), &TolvaneImpl::handleWindowChatOnPage },
        { m_state->isGitLabing(), &TolvaneImpl::handleWindowGitLabOnPage },
        { m_state->isHemingwaying(), &TolvaneImpl::handleWindowHemingwayOnPage },
        { m_state->isJiring(), &TolvaneImpl::handleWindowJiraOnPage },
    };
    for (const Entry& entry : entries) {
        if (entry.shown) {
            // Goes through the ordinary command, so the checks in toggleSideBar apply here too;
            // where they refuse the first flip they refuse the second as well, and the flag keeps
            // its value.
            resetSingleSideBarView([this, toggle = entry.toggle] { (this->*toggle)(); });
        }
    }
}

void TolvaneImpl::resetSingleSideBarView(const std::function<void()>& action)
{
    // Two flips bring a flag back to where it began, on to off to on, while anything that follows
    // the flag gets to see the change. The action must therefore undo itself when run again.
    action();
    action();
}

// ---- Full screen

void TolvaneImpl::handleWindowFullScreen()
{
    if (!getIsInFullScreenMode()) {
        // Checked before anything is stored: with no page in the popover, the sizes and the flag
        // stay as they are.
        QWidget* content = m_popover != nullptr ? m_popover->contentWidget() : nullptr;
        if (content == nullptr) {
            return;
        }
        new ActionUIView(ActionCompletionType::expand, content);
        // The present size is copied aside before the full size overwrites it; in the other order
        // the way back would lead to full size again. The stored numbers pass through the preset
        // types, so what is kept is the raw value of a preset.
        const double height = rawValue(fromRawValue<AppearanceHeight>(m_defaults.webViewHeight()));
        const double width = rawValue(fromRawValue<AppearanceWidth>(m_defaults.webViewWidth()));
        m_defaults.set(height, UserDefault::webViewFSToggleHeight);
        m_defaults.set(width, UserDefault::webViewFSToggleWidth);
        const double fullHeight = rawValue(AppearanceHeight::full);
        const double fullWidth = rawValue(AppearanceWidth::full);
        m_defaults.set(fullHeight, UserDefault::webViewHeight);
        m_defaults.set(fullWidth, UserDefault::webViewWidth);
        updateWebViewWindowSize(fullWidth, fullHeight);
        // This flag follows the stored sizes and does not decide the branch above:
        // getIsInFullScreenMode reads the sizes alone.
        m_state->setIsInFullScreenMode(true);
    } else {
        // Leaving puts back the pair saved on entering. It needs no page in the popover, unlike
        // the way in.
        const double height = rawValue(fromRawValue<AppearanceHeight>(m_defaults.webViewFSToggleHeight()));
        const double width = rawValue(fromRawValue<AppearanceWidth>(m_defaults.webViewFSToggleWidth()));
        m_defaults.set(height, UserDefault::webViewHeight);
        m_defaults.set(width, UserDefault::webViewWidth);
        updateWebViewWindowSize(width, height);
        m_state->setIsInFullScreenMode(false);
    }
}

// ---- Zoom

void TolvaneImpl::handleZoomActual()
{
    const double zoom = rawValue(AppearanceFontSize::normal);
    TOLVANE_LOG(QStringLiteral("zoom %1").arg(zoom));
    // Stored as well as applied, because switchToRootView and the next zoom step both start from
    // the stored factor.
    m_defaults.set(zoom, UserDefault::webViewZoom);
    updateCurrentWebViewZoomLevel(zoom);
    updateSideBarZoomLevel(zoom);
}

void TolvaneImpl::handleZoomIn()
{
    // The list runs from the largest zoom down, so zooming in steps towards its front.
    if (const auto next = step<AppearanceFontSize>(m_defaults.webViewZoom(), -1)) {
        // At the largest preset, or with a stored factor that is no preset, there is no next entry
        // and neither the settings nor the pages change.
        const double zoom = rawValue(*next);
        TOLVANE_LOG(QStringLiteral("zoom %1").arg(zoom));
        m_defaults.set(zoom, UserDefault::webViewZoom);
        updateCurrentWebViewZoomLevel(zoom);
        updateSideBarZoomLevel(zoom);
    }
}

void TolvaneImpl::handleZoomOut()
{
    if (const auto next = step<AppearanceFontSize>(m_defaults.webViewZoom(), +1)) {
        const double zoom = rawValue(*next);
        TOLVANE_LOG(QStringLiteral("zoom %1").arg(zoom));
        m_defaults.set(zoom, UserDefault::webViewZoom);
        updateCurrentWebViewZoomLevel(zoom);
        updateSideBarZoomLevel(zoom);
    }
}

void TolvaneImpl::updateCurrentWebViewZoomLevel(double zoom)
{
    if (m_state->currentWebView.webView) {
        m_state->currentWebView.webView->setZoomFactor(zoom);
    }
}

void TolvaneImpl::updateSideBarZoomLevel(double zoom)
{
    // The site pages only; the notes side bar has no entry here.
    const WebViewSwitchType order[]
        = { WebViewSwitchType::chatgpt, WebViewSwitchType::gitlab, WebViewSwitchType::jira,
              WebViewSwitchType::bard, WebViewSwitchType::bitbucket, WebViewSwitchType::hemingway };
    for (WebViewSwitchType kind : order) {
        const WebView page = m_state->sitePage(kind);
        // A page whose side bar is hidden is passed over and keeps the factor it had.
        if (m_state->sideBarFlag(kind) && page.webView) {
            page.webView->setZoomFactor(zoom);
        }
    }
}

// ---- Window size

// The size commands step against their names; the key bindings make the keys do what they say.
void TolvaneImpl::handleWindowTaller()
{
    // Turned into a preset first, since step finds only exact entries and a stored number between
    // two presets would otherwise make the command do nothing.
    const double current = rawValue(fromRawValue<AppearanceHeight>(m_defaults.webViewHeight()));
    if (const auto next = step<AppearanceHeight>(current, -1)) {
        TOLVANE_LOG(QStringLiteral("height %1").arg(rawValue(*next)));
        m_defaults.set(rawValue(*next), UserDefault::webViewHeight);
        updateWebViewWindowSize(m_defaults.webViewWidth(), rawValue(*next));
    }
}

void TolvaneImpl::handleWindowShorter()
{
    const double current = rawValue(fromRawValue<AppearanceHeight>(m_defaults.webViewHeight()));
    // At the end of the list there is no next entry, so the stored height and the window stay as
    // they are.
    if (const auto next = step<AppearanceHeight>(current, +1)) {
        TOLVANE_LOG(QStringLiteral("height %1").arg(rawValue(*next)));
        m_defaults.set(rawValue(*next), UserDefault::webViewHeight);
        updateWebViewWindowSize(m_defaults.webViewWidth(), rawValue(*next));
    }
}

void TolvaneImpl::handleWindowWider()
{
    const double current = rawValue(fromRawValue<AppearanceWidth>(m_defaults.webViewWidth()));
    if (const auto next = step<AppearanceWidth>(current, -1)) {
        TOLVANE_LOG(QStringLiteral("width %1").arg(rawValue(*next)));
        m_defaults.set(rawValue(*next), UserDefault::webViewWidth);
        updateWebViewWindowSize(rawValue(*next), m_defaults.webViewHeight());
    }
}

void TolvaneImpl::handleWindowSlimmer()
{
    const double current = rawValue(fromRawValue<AppearanceWidth>(m_defaults.webViewWidth()));
    if (const auto next = step<AppearanceWidth>(current, +1)) {
        TOLVANE_LOG(QStringLiteral("width %1").arg(rawValue(*next)));
        m_defaults.set(rawValue(*next), UserDefault::webViewWidth);
        updateWebViewWindowSize(rawValue(*next), m_defaults.webViewHeight());
    }
}

// ---- Key commands for the popover's behaviour and the find bar

void TolvaneImpl::handlePopOverBehaviorUpdate(std::optional<bool> fromRightClick)
{
    // A call that does not say where it came from counts as no right click.
    updatePopoverBehavior(fromRightClick.value_or(false));
}

void TolvaneImpl::handleWindowFindOnPage()
{
    // The release notes need their own test: switching to them clears m_hostedWebView and sets
    // m_hostedNotesView instead.
    if (isFindableView() || m_hostedNotesView != nullptr) {
        m_state->setIsSearching(!m_state->isSearching());
    }
}

// ---- The popover's window: its size, place and behaviour

MenuHelper* TolvaneImpl::menuBarHelper()
{
    // Built on first use and kept from then on. The caller only borrows the pointer; the helper
    // belongs to this object.
    if (!m_menuBarHelper) {
        m_menuBarHelper = std::make_unique<MenuHelper>(this);
    }
    return m_menuBarHelper.get();
}

void TolvaneImpl::updatePopoverBehavior(bool fromRightClick)
{
    if (m_popover == nullptr) {
        return;
    }
    const bool sticky = menuBarHelper()->stickyMenuItem()->isChecked();
    const bool shown = m_popover->isShown();
    // A checked sticky item decides alone. Without it, only a right click while the popover is
    // shown counts: a right click on a hidden popover still gives Transient.
    const bool applicationDefined = sticky || (shown && fromRightClick);
    m_popover->setBehavior(applicationDefined ? Platform::PopoverWindow::Behavior::ApplicationDefined
                                              : Platform::PopoverWindow::Behavior::Transient);
}

void TolvaneImpl::showPopover(bool medium)
{
    if (m_popover == nullptr) {
        return;
    }
    // With `medium` the stored size is neither read nor changed, so the next ordinary opening
    // returns to the user's own size. didCompleteOnboarding asks for this when release notes
    // follow.
    const double width = medium ? rawValue(AppearanceWidth::medium)
                                : windowSize(fromRawValue<AppearanceWidth>(m_defaults.webViewWidth()));
    const double height = medium ? rawValue(AppearanceHeight::medium)
                                 : windowSize(fromRawValue<AppearanceHeight>(m_defaults.webViewHeight()));
    m_popover->setContentSize(QSize(qRound(width), qRound(height)));
    // Without a screen the popover is not shown, but it already has its new content size.
    if (QGuiApplication::primaryScreen() == nullptr) {
        return;
    }
    m_popover->showAt(m_tray->iconGeometry());
}

bool TolvaneImpl::getIsInFullScreenMode() const
{
    // Both sides must be full: full height with a narrower width is not full screen, and
    // handleWindowFullScreen would then enter the mode rather than leave it.
    return fromRawValue<AppearanceHeight>(m_defaults.webViewHeight()) == AppearanceHeight::full
        && fromRawValue<AppearanceWidth>(m_defaults.webViewWidth()) == AppearanceWidth::full;
}

void TolvaneImpl::updateWebViewWindowSize(double width, double height)
{
    if (m_popover != nullptr) {
        // The size commands pass the other stored size on as it is, which may be one no window can take.
        m_popover->setContentSize(
            QSize(qRound(usableWindowWidth(width)), qRound(usableWindowHeight(height))));
    }
    // Runs even without a popover, and after the new size is set, so the side bars come back at
    // that size.
    resetSideBarViews();
}

std::optional<QRect> TolvaneImpl::mainScreenFrame() const
{
    // A supplied screen source takes precedence over Qt's primary screen.
    if (m_services.mainScreen) {
        return m_services.mainScreen();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // The whole screen, including the parts that desktop panels take up. With no screen the
        // result is none, and openSearchPanel then opens nothing.
        return screen->geometry();
    }
    return std::nullopt;
}
