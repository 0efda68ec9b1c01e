#include "TolvaneImpl.h"

#include "Appearance/AppearanceUIView.h"
#include "About/AboutUIView.h"
#include "GlobalShortcuts/GlobalShortcuts.h"
#include "GlobalShortcuts/Shortcut.h"
#include "Commands/TolvaneMenuBar.h"
#include "KeyCommands/QNKeyboardShortcutHelper.h"
#include "Platform/PendingSaves.h"
#include "Platform/Log.h"
#include "Platform/PopoverWindow.h"
#include "Platform/Tray.h"
#include "SearchBar/SearchBarView.h"
#include "About/ShortcutsUIView.h"
#include "UserData/AppearanceFontSize.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"
#include "UserData/SettingsImportNotice.h"
#include "WebView/ScriptingHelper.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace
{

// A diamond with a toothed rim around a round hole: the tray icon's shape, in one colour so the
// tint decides its colour. Drawn with paths on a 20 x 20 grid (not from an SVG) so that drawing it
// at start needs no SVG support loaded.
void drawDiamondGear(QPainter& painter)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.moveTo(10, 2.2);
    path.lineTo(17.8, 10);
    path.lineTo(10, 17.8);
    path.lineTo(2.2, 10);
    path.closeSubpath();
    path.addEllipse(QPointF(10, 10), 3.4, 3.4);

    QPainterPath teeth;
    teeth.addRect(9, 0.2, 2, 2.6);
    teeth.addRect(9, 17.2, 2, 2.6);
    teeth.addRect(0.2, 9, 2.6, 2);
    teeth.addRect(17.2, 9, 2.6, 2);
    for (const QPointF centre :
        { QPointF(5.4, 5.4), QPointF(14.6, 5.4), QPointF(5.4, 14.6), QPointF(14.6, 14.6) }) {
        QPainterPath square;
        square.addRect(-1, -1, 2, 2);
        teeth.addPath(QTransform().translate(centre.x(), centre.y()).rotate(45).map(square));
    }
    painter.drawPath(path);
    painter.drawPath(teeth);
}

// The tray icon, drawn when the tray first paints or asks for it and at the size it asks for, each size
// once: start-up then asks for the icon without drawing it first, and a small tray gets a sharp
// drawing instead of a large one scaled down.
class StatusIconEngine final : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
        drawn.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, drawn);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::max(1, std::min(size.width(), size.height()));
        auto drawn = m_drawn.find(side);
        if (drawn == m_drawn.end()) {
            drawn = m_drawn.insert(side, QPixmap::fromImage(TolvaneImpl::statusIconImage(side)));
        }
        return *drawn;
    }
    // A tray that draws the icons itself is sent the icon at these sizes.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return { QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64) };
    }
    QIconEngine* clone() const override { return new StatusIconEngine(*this); }
    QString key() const override { return QStringLiteral("TolvaneStatusIcon"); }

private:
    QHash<int, QPixmap> m_drawn;
};

constexpr int kIconSize = 20;
// How long the window system may take to say that the program lost the keyboard (Qt waits 400 ms
// for another of its windows to take it first).
constexpr int kFocusLossWaitMs = 700;

} // namespace

TolvaneImpl::TolvaneImpl(Platform::PopoverWindow* popover, WebView bardWebView, WebView bitbucketWebView,
    WebView chatWebView, WebView gitlabWebView, WebView hemingwayWebView, WebView jiraWebView,
    Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_scriptingHelper(new ScriptingHelper(this))
    , m_popover(popover)
{
    if (!m_services.autostart) {
        m_services.autostart = std::make_shared<Platform::Autostart>();
    }
    if (!m_services.aboutView) {
        m_services.aboutView
            = [this]() -> QWidget* { return new AboutUIView(this, m_defaults.hemingwayEnabled()); };
    }
    if (!m_services.shortcutsView) {
        m_services.shortcutsView = [this]() -> QWidget* {
            return new ShortcutsUIView(this, m_defaults.hemingwayEnabled(), false, true);
        };
    }
    if (!m_services.searchBarView) {
        m_services.searchBarView = []() -> QWidget* { return new SearchBarView(); };
    }
    if (!m_services.appearanceView) {
        m_services.appearanceView = [this]() -> QWidget* {
            return new AppearanceUIView(this, m_state->currentWebView.webView, m_state);
        };
    }
    if (!m_services.exit) {
        m_services.exit = [](int status) { QCoreApplication::exit(status); };
    }
    m_state = new SharedState(bardWebView, bitbucketWebView, chatWebView, gitlabWebView, hemingwayWebView,
        jiraWebView, chatWebView, this);
    if (m_popover != nullptr) {
        m_popover->setBehavior(Platform::PopoverWindow::Behavior::ApplicationDefined);
    }
    // The icon is asked for before the hot keys and the status menu are set up: the tray's answer then
    // overlaps with the rest of start-up.
    m_tray = new Platform::Tray(this);
    m_tray->setIcon(QIcon(new StatusIconEngine()));
    m_tray->setToolTip(QStringLiteral("Tolvane"));
    connect(m_tray, &Platform::Tray::leftClicked, this, [this] { menuButtonClicked(false); });
    connect(m_tray, &Platform::Tray::rightClicked, this, [this] { menuButtonClicked(true); });
    m_tray->setVisible(true);

    // The hot keys are grabbed before the event loop runs, which is before the icon can be drawn:
    // the icon's pixels are drawn by this program's own later requests on the same X connection,
    // and the server carries out one client's requests in order, so whoever sees the icon and
    // presses the pop-up key at once finds the key already grabbed.
    if (!m_services.attachHotKeys) {
        m_services.attachHotKeys = &TolvaneImpl::attachGlobalHotKeys;
    }
    m_services.attachHotKeys(*this);

    m_menu = std::make_unique<StatusMenu>();
    // The program lives in the tray: closing a page or panel never ends it.
    QApplication::setQuitOnLastWindowClosed(false);

    updatePopoverBehavior(false);
    // The tick shows whether the login item really exists, whatever the setting last said.
    const bool loginItem = m_services.autostart->isEnabled();
    menuBarHelper()->startAtLoginMenuItem()->setChecked(loginItem);
    if (m_defaults.startAtLogin() != loginItem) {
        m_defaults.set(loginItem, UserDefault::startAtLogin);
    }

    for (QAction* item : menuBarHelper()->menuItems()) {
        m_menu->addAction(item);
    }
    // The shortcut recorders refuse a combination that this menu already answers to.
    GlobalShortcuts::Shortcut::setMainMenu(m_menu.get());
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] { menuDidClose(); });

    m_isInitialLaunch = true;
    m_state->setShowToolbar(m_defaults.showToolBar());
    m_keyboardHelper = new QNKeyboardShortcutHelper(this, m_popover, m_tray, this, this);
    m_keyboardHelper->setDelegate(this);
    m_keyboardHelper->resetKeyPressBools();
    m_keyboardHelper->resetModifierKeyBools();
    connect(&SettingsImportNotice::shared(), &SettingsImportNotice::imported, this,
        &TolvaneImpl::didImportSettings);
    // The first page, and the settings its switch writes (each waiting for the disk), are made once the
    // icon has been drawn: nothing on that page is seen before the first click or hot key, which
    // makes it at once if it is not there yet.
    m_startPagePending = true;
    Platform::Tray::afterIconShown(this, [this] { openStartPage(); });
}

TolvaneImpl::~TolvaneImpl()
{
    for (QPointer<QWidget> window : { m_searchPanel, m_aboutPanel, m_shortcutsPanel, m_appearancePanel }) {
        delete window.data();
    }
}

void TolvaneImpl::attachGlobalHotKeys(TolvaneImpl& controller)
{
    // The shortcut library keeps its handlers for the life of the process; they reach the controller
    // only while it exists.
    const QPointer<TolvaneImpl> target(&controller);
    GlobalShortcuts::onKeyDown(GlobalShortcuts::Name::searchBarShortcut(), [target] {
        if (target) {
            target->handleSearchBarDelegate();
        }
    });
    GlobalShortcuts::onKeyDown(GlobalShortcuts::Name::popUpShortcut(), [target] {
        if (target) {
            target->didUseGlobalHotKeys();
        }
    });
}

QImage TolvaneImpl::statusIconImage(int side)
{
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.scale(side / 20.0, side / 20.0);
        drawDiamondGear(painter);
    }
    // System orange at three quarters opacity, covering exactly the drawn pixels (their coverage
    // scales the opacity, so the edges stay smooth).
    QColor orange(255, 149, 0);
    orange.setAlphaF(0.75);
    QImage tinted(shape.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawImage(0, 0, shape);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), orange);
    return tinted;
}

// ---- Status item and popover

void TolvaneImpl::menuButtonClicked(bool rightClick)
{
    if (rightClick) {
        TOLVANE_LOG(QStringLiteral("right click"));
        updatePopoverBehavior(true);
        toggleMenu();
    } else {
        TOLVANE_LOG(QStringLiteral("left click"));
        updatePopoverBehavior(false);
        togglePopover();
    }
}

void TolvaneImpl::togglePopover()
{
    // A hot key pressed while the program was still starting comes before the first page was made.
    openStartPage();
    // The pages drawn for one size (the guide, the release notes, the address-editing page, whose
    // recorders and Done button a smaller stored size would cut off) always open at it. What the
    // popover hosts decides, not the last kind switched to: that may be the search panel, which
    // leaves the popover's page as it was.
    const bool medium = m_popoverKind == WebViewSwitchType::onboarding
        || m_popoverKind == WebViewSwitchType::releaseNotes || m_popoverKind == WebViewSwitchType::editUrls
        || !m_defaults.onboardingCompleted();
    if (m_isInitialLaunch) {
        m_isInitialLaunch = false;
        m_state->setIsInFullScreenMode(getIsInFullScreenMode());
    }
    if (m_popover != nullptr && m_popover->isShown()) {
        m_popover->performClose();
    } else {
        showPopover(medium);
    }
}

void TolvaneImpl::toggleMenu()
{
    if (m_isShowingPopUpMenu) {
        TOLVANE_LOG(QStringLiteral("hiding the status menu"));
        m_isShowingPopUpMenu = false;
        m_menu->hide();
    } else {
        TOLVANE_LOG(QStringLiteral("showing the status menu"));
        m_isShowingPopUpMenu = true;
        QWindow* focus = QGuiApplication::focusWindow();
        if (focus == nullptr || focus->isVisible()) {
            m_tray->popUpMenu(m_menu.get());
            return;
        }
        // The window that had the keyboard (the popover, just closed with Esc) is gone, and the window
        // system's notice that the program lost the keyboard comes a moment later: it would close a
        // menu opened before it. The menu opens once that notice came, or after a short wait.
        auto opened = std::make_shared<bool>(false);
        auto open = [this, opened] {
            if (*opened) {
                return;
            }
            *opened = true;
            if (m_isShowingPopUpMenu && !m_menu->isVisible()) {
                m_tray->popUpMenu(m_menu.get());
            }
        };
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(qApp, &QGuiApplication::focusWindowChanged, this, [open, connection](QWindow*) {
            QObject::disconnect(*connection);
            open();
        });
        QTimer::singleShot(kFocusLossWaitMs, this, [open, connection] {
            QObject::disconnect(*connection);
            open();
        });
    }
}

void TolvaneImpl::menuDidClose()
{
    m_isShowingPopUpMenu = false;
}

void TolvaneImpl::didImportSettings()
{
    // An imported file changed the store under the running program: the ticks, the toolbar, the login
    // item and the shown page's zoom follow it now instead of at the next start.
    MenuHelper* menu = menuBarHelper();
    menu->showToolbarMenuItem()->setChecked(m_defaults.showToolBar());
    m_state->setShowToolbar(m_defaults.showToolBar());
    menu->stickyMenuItem()->setChecked(m_defaults.stickyMenu());
    menu->experimentalMenuItem()->setChecked(m_defaults.experimentalEnabled());
    updatePopoverBehavior(false);
    if (m_defaults.startAtLogin() != m_services.autostart->isEnabled()) {
        updateStartAtLoginBehavior(m_defaults.startAtLogin());
    }
    if (m_state->currentWebView.webView) {
        // As the next page switch will read it.
        m_state->currentWebView.webView->setZoomFactor(presetZoom());
    }
}

double TolvaneImpl::presetZoom() const
{
    return rawValue(fromRawValue<AppearanceFontSize>(m_defaults.webViewZoom()));
}

void TolvaneImpl::updateStartAtLoginBehavior(bool enabled)
{
    TOLVANE_LOG(QStringLiteral("start at login: %1").arg(enabled ? "on" : "off"));
    if (!m_services.autostart->setEnabled(enabled)) {
        TOLVANE_REPORT(QStringLiteral("could not %1 the login item %2")
                           .arg(enabled ? QStringLiteral("write") : QStringLiteral("remove"),
                               m_services.autostart->entryPath()));
    }
    // The tick and the setting follow what is really there now.
    const bool real = m_services.autostart->isEnabled();
    menuBarHelper()->startAtLoginMenuItem()->setChecked(real);
    m_defaults.set(real, UserDefault::startAtLogin);
}

// ---- Esc and the hot keys

void TolvaneImpl::handleEsc()
{
    if (m_state->isSearching()) {
        if (isFindableView() || m_hostedNotesView != nullptr) {
            handleWindowFindOnPage();
            return;
        }
        // No page with a find bar is shown: the flag is stale and must not keep Esc from closing
        // the panel or the popover.
        m_state->setIsSearching(false);
    }
    if (m_searchPanel != nullptr) {
        closeSearchPanel();
        return;
    }
    if (m_state->isInFullScreenMode() && m_defaults.allowEscToExitFS()) {
        handleWindowFullScreen();
        return;
    }
    if (m_popover != nullptr && m_popover->isShown()) {
        m_popover->performClose();
    }
}

void TolvaneImpl::handleSearchBarDelegate()
{
    TOLVANE_LOG(QStringLiteral("search-bar hot key"));
    if (m_searchPanel != nullptr) {
        // The hot key always closes its own panel, whatever else Esc would close first.
        closeSearchPanel();
        m_isSearchBarOpen = false;
    } else {
        switchWebViews(WebViewSwitchType::search);
        m_isSearchBarOpen = m_searchPanel != nullptr;
    }
}

void TolvaneImpl::didUseGlobalHotKeys()
{
    TOLVANE_LOG(QStringLiteral("pop-up hot key"));
    togglePopover();
}

void TolvaneImpl::windowWillClose()
{
    if (m_aboutPanel != nullptr && m_aboutPanel->isVisible()) {
        m_aboutHostingController = nullptr;
    }
    if (m_shortcutsPanel != nullptr && m_shortcutsPanel->isVisible()) {
        m_shortcutsHostingController = nullptr;
    }
    if (m_appearancePanel != nullptr && m_appearancePanel->isVisible()) {
        m_appearanceHostingController = nullptr;
    }
}

// ---- Quit

void TolvaneImpl::quitClicked()
{
    TOLVANE_LOG(QStringLiteral("quit"));
    // What is still unsaved (the notes) is written before the process ends.
    PendingSaves::runAll();
    m_services.exit(0);
}
