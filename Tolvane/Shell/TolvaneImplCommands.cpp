#include "TolvaneImpl.h"

#include "Commands/TolvaneMenuBar.h"
#include "KeyCommands/QNKeyboardShortcutHelper.h"
#include "Platform/BundleInfo.h"
#include "Platform/Log.h"
#include "Platform/PopoverWindow.h"
#include "Platform/ScreenGeometry.h"
#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "ReleaseNotes/ReleaseNotesWebView.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/FindableWebView.h"
#include "WebView/PageCommands.h"
#include "WebView/ScriptingHelper.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace
{

// A titled, closable panel above ordinary windows that hosts one page and tells the controller
// when it closes. Its size is its page's: the window manager is told it cannot be resized or
// maximised, and the whole frame, title bar included, is kept on the screen.
class PanelWindow : public QWidget
{
public:
    // `area` is the part of the screen the panel may cover (without the desktop's own panels).
    PanelWindow(QWidget* content, const QString& title, const QRect& area, bool closesOnEsc,
        std::function<void()> willClose)
        : QWidget(nullptr,
            Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                | Qt::WindowStaysOnTopHint)
        , m_willClose(std::move(willClose))
        , m_area(area)
        , m_closesOnEsc(closesOnEsc)
    {
        setWindowTitle(title);
        setProperty(QNKeyboardShortcutHelper::kClosesOnEscProperty, closesOnEsc);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // A view of fixed width stays in the middle when the panel is made wider than it.
        const bool fixedWidth = content->minimumWidth() == content->maximumWidth();
        layout->addWidget(content, 0, fixedWidth ? Qt::AlignHCenter : Qt::Alignment());
        m_content = content;
        m_shownHint = contentHint();
        setFixedSize(m_shownHint);
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = QWidget::event(event);
        switch (event->type()) {
        case QEvent::LayoutRequest:
            followContent();
            break;
        // The window manager frames the panel a moment after it shows: once the frame is known
        // (or changes), the panel is placed again so that all of it is on the screen.
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            keepFrameOnScreen();
            break;
        default:
            break;
        }
        return handled;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Esc closes the panel, as the close button does: without a window manager there is none.
        if (m_closesOnEsc && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            close();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (m_willClose) {
            m_willClose();
        }
        QWidget::closeEvent(event);
    }

private:
    // The content's preferred size within its own limits (a fixed-width view asks for its width).
    QSize contentHint() const
    {
        return m_content->sizeHint()
            .boundedTo(m_content->maximumSize())
            .expandedTo(m_content->minimumSize())
            .expandedTo(QSize(1, 1));
    }

    // The content grew or shrank while shown (the About panel's list after the hidden-features
    // switch): the panel takes the new height. Panels are placed by their bottom-left corner, so it
    // grows upwards from there, then moves as little as needed to stay on its screen: nothing ends
    // up below the screen's bottom edge.
    void followContent()
    {
        if (m_content == nullptr) {
            return;
        }
        const QSize hint = contentHint();
        if (hint == m_shownHint) {
            return;
        }
        // Where the bottom edge was: the layout may already have made the window taller, downwards.
        const int bottom = geometry().top() + m_shownHint.height();
        m_shownHint = hint;
        if (!isVisible()) {
            setFixedSize(width(), hint.height());
            return;
        }
        const QRect client = geometry();
        const QRect grown(client.left(), bottom - hint.height(), client.width(), hint.height());
        place(grown);
    }

    // What the window manager draws around the panel (nothing without one).
    QMargins decoration() const
    {
        const QRect frame = frameGeometry();
        const QRect client = geometry();
        return { client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom() };
    }

    void keepFrameOnScreen()
    {
        if (!isVisible()) {
            return;
        }
        // Once per frame: after that the user may move the panel where they like.
        const QMargins margins = decoration();
        if (m_placedWith && *m_placedWith == margins) {
            return;
        }
        m_placedWith = margins;
        place(geometry());
    }

    // The panel at `client`, moved and if need be shortened so that its frame lies on its screen.
    void place(const QRect& client)
    {
        const QRect fitted = Platform::ScreenGeometry::fitFrame(client, decoration(), m_area);
        setFixedSize(fitted.size());
        if (fitted != geometry()) {
            setGeometry(fitted);
        }
    }

    std::function<void()> m_willClose;
    QPointer<QWidget> m_content;
    QSize m_shownHint;
    QRect m_area;
    bool m_closesOnEsc;
    std::optional<QMargins> m_placedWith;
};

} // namespace

// ---- Toggles

bool TolvaneImpl::flipMenuItem(QAction* item)
{
    // The new value comes from the tick, not from the setting.
    item->setChecked(!item->isChecked());
    return item->isChecked();
}

void TolvaneImpl::toolbarClicked()
{
    const bool value = flipMenuItem(menuBarHelper()->showToolbarMenuItem());
    m_defaults.set(value, UserDefault::showToolBar);
    m_state->setShowToolbar(value);
}

void TolvaneImpl::stickyClicked()
{
    const bool value = flipMenuItem(menuBarHelper()->stickyMenuItem());
    TOLVANE_LOG(QStringLiteral("sticky: %1").arg(value ? "on" : "off"));
    m_defaults.set(value, UserDefault::stickyMenu);
    updatePopoverBehavior(false);
}

void TolvaneImpl::experimentalClicked()
{
    const bool value = flipMenuItem(menuBarHelper()->experimentalMenuItem());
    m_defaults.set(value, UserDefault::experimentalEnabled);
}

void TolvaneImpl::startAtLoginClicked()
{
    const bool value = flipMenuItem(menuBarHelper()->startAtLoginMenuItem());
    TOLVANE_LOG(QStringLiteral("start at login: %1").arg(value ? "on" : "off"));
    m_defaults.set(value, UserDefault::startAtLogin);
    updateStartAtLoginBehavior(value);
}

// ---- Page commands

void TolvaneImpl::homeClicked()
{
    handleReloadFromOrigin();
}

void TolvaneImpl::handleReloadFromOrigin()
{
    TOLVANE_LOG(QStringLiteral("home"));
    // The site of the page being shown: the last kind switched to may be the search bar or the
    // address editor, whose key would load the chat address into whatever site is on screen.
    const WebView& page = m_state->currentWebView;
    const WebViewSwitchType kind = page.webView && ::isSite(page.webView->kind())
        ? page.webView->kind()
        : m_defaults.lastVisibleWebView();
    PageCommands::loadHome(page, kind);
    m_scriptingHelper->pageReloaded();
}

void TolvaneImpl::reloadClicked()
{
    TOLVANE_LOG(QStringLiteral("reload"));
    // The page current when the reload runs, not when it was asked for.
    QTimer::singleShot(0, this, [this] {
        if (m_state->currentWebView.webView) {
            m_state->currentWebView.webView->reload();
        }
    });
}

void TolvaneImpl::openClicked()
{
    TOLVANE_LOG(QStringLiteral("open in browser"));
    PageCommands::openInBrowser(m_state->currentWebView);
}

void TolvaneImpl::preferencesClicked()
{
    toggleMenu();
}

void TolvaneImpl::previewClicked()
{
    TOLVANE_LOG(QStringLiteral("preview has no action"));
}

// ---- Panels

void TolvaneImpl::showViewAsPanel(QWidget* panel, QPoint origin)
{
    const std::optional<QRect> screen = mainScreenFrame();
    if (panel == nullptr || !screen) {
        return;
    }
    const QRect frame = Platform::ScreenGeometry::clampToScreen(
        Platform::ScreenGeometry::fromBottomLeft(QRectF(origin, panel->size()), *screen), *screen);
    panel->setGeometry(frame);
    panel->show();
    // Where the window system already says how much its title bar and borders take, the panel
    // moves so that they stay on the screen too.
    const QRect outer = panel->frameGeometry();
    const QRect client = panel->geometry();
    const QMargins decoration(client.left() - outer.left(), client.top() - outer.top(),
        outer.right() - client.right(), outer.bottom() - client.bottom());
    if (!decoration.isNull()) {
        panel->setGeometry(
            Platform::ScreenGeometry::clampToScreen(client, screen->marginsRemoved(decoration)));
    }
    panel->raise();
    panel->activateWindow();
}

namespace
{

struct PanelSpec {
    const char* title;
    int left;
    int down;
    // The settings panel stays until its close button: an Esc that closed the pop-up over one of its
    // controls, or that was meant for the popover, must not take the whole panel with it.
    bool closesOnEsc = true;
};

} // namespace

static void openPanel(TolvaneImpl& controller, QPointer<QWidget>& panel, QPointer<QWidget>& host,
    const std::function<QWidget*()>& makeView, const PanelSpec& spec, const std::optional<QRect>& screen)
{
    if (panel != nullptr && panel->isVisible()) {
        return;
    }
    TOLVANE_LOG(QStringLiteral("opening %1").arg(QString::fromUtf8(spec.title)));
    QWidget* view = makeView ? makeView() : nullptr;
    if (view == nullptr) {
        return;
    }
    host = view;
    if (!screen) {
        view->deleteLater();
        return;
    }
    delete panel.data();
    // The screen's free area when the screen is the one the program runs on, else all of it.
    const QScreen* shownOn = QGuiApplication::screenAt(screen->center());
    const QRect area
        = shownOn != nullptr && shownOn->geometry() == *screen ? shownOn->availableGeometry() : *screen;
    auto* window = new PanelWindow(view, QString::fromUtf8(spec.title), area, spec.closesOnEsc,
        [&controller] { controller.windowWillClose(); });
    panel = window;
    const QPoint origin(screen->width() / 2 - spec.left, screen->height() / 2 - spec.down);
    controller.showViewAsPanel(window, origin);
}

void TolvaneImpl::aboutClicked()
{
    openPanel(*this, m_aboutPanel, m_aboutHostingController, m_services.aboutView,
        PanelSpec { "Tolvane - About", 192, 360 }, mainScreenFrame());
}

void TolvaneImpl::shortcutsClicked()
{
    openPanel(*this, m_shortcutsPanel, m_shortcutsHostingController, m_services.shortcutsView,
        PanelSpec { "Tolvane - Shortcuts", 240, 400 }, mainScreenFrame());
}

void TolvaneImpl::appearanceClicked()
{
    openPanel(*this, m_appearancePanel, m_appearanceHostingController, m_services.appearanceView,
        PanelSpec { "Tolvane - Appearance", 240, 400, false }, mainScreenFrame());
}

// ---- What the About panel asks for: a page in the popover, the toolbar

void TolvaneImpl::didClickReleaseNotesButton()
{
    handleEsc();
    switchWebViews(WebViewSwitchType::releaseNotes);
    showPopover(true);
}

void TolvaneImpl::didClickOnboardingButton()
{
    handleEsc();
    switchWebViews(WebViewSwitchType::onboarding);
    showPopover(true);
}

void TolvaneImpl::didClickEditUrlsButton()
{
    handleEsc();
    switchWebViews(WebViewSwitchType::editUrls);
    showPopover(true);
}

void TolvaneImpl::didClickToolbarCheckbox()
{
    toolbarClicked();
}

// ---- Navigation in the shown page

void TolvaneImpl::handleForward()
{
    SiteWebView* site = m_state->currentWebView.webView.get();
    if (site != nullptr && site->hasEngine()) {
        site->forward();
    }
}

void TolvaneImpl::handleBack()
{
    SiteWebView* site = m_state->currentWebView.webView.get();
    if (site != nullptr && site->hasEngine()) {
        site->back();
    }
}

void TolvaneImpl::handlePageUp()
{
    TOLVANE_LOG(QStringLiteral("page up"));
    scrollShownPage(QStringLiteral("window.scrollBy(0, -window.innerHeight * 0.875);"));
}

void TolvaneImpl::handlePageDown()
{
    TOLVANE_LOG(QStringLiteral("page down"));
    scrollShownPage(QStringLiteral("window.scrollBy(0, window.innerHeight * 0.875);"));
}

void TolvaneImpl::scrollShownPage(const QString& script)
{
    // While the release notes are shown, the keys scroll them: the site page behind them is out of
    // sight, and moving it would only lose the reader's place there.
    if (m_defaults.lastVisibleWebView() == WebViewSwitchType::releaseNotes) {
        if (auto* notes = qobject_cast<ReleaseNotesUIView*>(m_hostedNotesView.data())) {
            notes->notesView()->getWebView()->runJavaScript(script, this);
        }
        return;
    }
    if (SiteWebView* site = m_state->currentWebView.webView.get()) {
        site->runJavaScript(script, this);
    }
}

bool TolvaneImpl::isMainPage(const QWidget* pageView) const
{
    const auto* root = qobject_cast<const FindableWebView*>(m_hostedWebView.data());
    return root != nullptr && root->isInMainPage(pageView);
}

void TolvaneImpl::handleEnter()
{
    m_scriptingHelper->submitForm(m_state->currentWebView.webView.get());
}
