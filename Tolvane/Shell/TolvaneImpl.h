#pragma once

#include "About/AboutUIViewDelegate.h"
#include "About/EasterEggUrlEditingUIView.h"
#include "Commands/MenuHelperDelegate.h"
#include "KeyCommands/QNKeyboardShortcutHelperDelegate.h"
#include "UserData/UserDefaultsHelper.h"
#include "Onboarding/OnboardingUIViewDelegate.h"
#include "Platform/Autostart.h"
#include "Platform/PopoverWindow.h"
#include "ReleaseNotes/ReleaseNotesUIView.h"
#include "WebView/SharedState.h"
#include "WebView/WebView.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class MenuHelper;
class PdfJob;
class QNKeyboardShortcutHelper;
class QMenu;
class QWidget;
class ScriptingHelper;

namespace Platform
{
class Tray;
} // namespace Platform

// The controller of the tray program: the tray icon and its menu, the popover and what it shows,
// the floating panels, and every command of the menu, the toolbar, the key commands and the hot keys.
// One exists per process, made at the end of start-up and kept until the process ends.
//
// Its code is spread over files that call one way only, each on the ones listed before it:
//   TolvaneImplWindow.cpp     the popover's window: its size, place and behaviour, full screen, the
//                             side bars beside the page, zoom;
//   TolvaneImplSwitching.cpp  what the popover shows: the start page, the pages, the search panel,
//                             side-bar groups, and the page that follows one that says it is done;
//   TolvaneImpl.cpp           start-up, the tray icon and its menu, Esc and the hot keys;
//   TolvaneImplCommands.cpp   the status menu's commands, the panels, the key commands on the shown page.
// TolvaneImplSaving.cpp (saving the shown page) stands apart from them.
class TolvaneImpl : public QObject,
                    public MenuHelperDelegate,
                    public QNKeyboardShortcutHelperDelegate,
                    public AboutUIViewDelegate,
                    public EasterEggUrlEditingUIViewDelegate,
                    public ReleaseNotesUIViewDelegate,
                    public OnboardingUIViewDelegate
{
    Q_OBJECT

public:
    struct Constants {
        static constexpr const char* helperBundleId = "com.Merrowin.Tolvane-AutoLauncher";
    };

    // Seams the tests replace; the defaults are the real services.
    struct Services {
        // Writes and removes the login item.
        std::shared_ptr<Platform::Autostart> autostart;
        // Ends the event loop with the status; quitting has run the pending saves before.
        std::function<void(int status)> exit;
        // Builds the floating search panel's content; by default the search bar. When it gives none,
        // no panel opens.
        std::function<QWidget*()> searchBarView;
        // Build the About, Shortcuts and Appearance panels' pages: by default the About panel, the
        // shortcut sheet and the appearance settings.
        std::function<QWidget*()> aboutView;
        std::function<QWidget*()> shortcutsView;
        std::function<QWidget*()> appearanceView;
        // The screen the search panel and the panels are placed on; none when there is no screen.
        std::function<std::optional<QRect>()> mainScreen;
        // Attaches the two global hot keys to handleSearchBarDelegate() and didUseGlobalHotKeys();
        // by default attachGlobalHotKeys().
        std::function<void(TolvaneImpl&)> attachHotKeys;
    };

    // Attaches the two global hot keys through the shortcut library, which keeps its handlers for the
    // life of the process; once `controller` is destroyed they do nothing.
    static void attachGlobalHotKeys(TolvaneImpl& controller);

    TolvaneImpl(Platform::PopoverWindow* popover, WebView bardWebView, WebView bitbucketWebView,
        WebView chatWebView, WebView gitlabWebView, WebView hemingwayWebView, WebView jiraWebView,
        Services services = {}, QObject* parent = nullptr);
    ~TolvaneImpl() override;

    // ---- Status item, popover, menu
    // A click on the tray icon (left: toggle the popover; right: the status menu).
    void menuButtonClicked(bool rightClick);
    void togglePopover();
    void showPopover(bool medium = false);
    void updatePopoverBehavior(bool fromRightClick = false);
    void toggleMenu();
    void menuDidClose();
    void updateStartAtLoginBehavior(bool enabled);
    // After a settings import: menu ticks, toolbar, login item and page zoom follow the store.
    void didImportSettings();
    bool getIsInFullScreenMode() const;
    void updateWebViewWindowSize(double width, double height);

    // Esc and the two global hot keys.
    void handleEsc() override;
    void handleSearchBarDelegate();
    void didUseGlobalHotKeys();

    // ---- Page switching
    void switchWebViews(WebViewSwitchType kind);
    void switchWebViewsClicked(WebViewSwitchType kind) override;

    // ---- Status-menu commands
    void aboutClicked() override;
    void homeClicked() override;
    void shortcutsClicked() override;
    void appearanceClicked() override;
    void preferencesClicked() override;
    void previewClicked() override;
    void toolbarClicked() override;
    void stickyClicked() override;
    void experimentalClicked() override;
    void startAtLoginClicked() override;
    void reloadClicked() override;
    void openClicked() override;
    void quitClicked() override;

    // Shows a panel at `origin` (its bottom-left corner, measured from the bottom-left of the screen)
    // above ordinary windows; the controller learns when it closes.
    void showViewAsPanel(QWidget* panel, QPoint origin);
    // A panel window closes: the hosted contents of every panel still visible are let go.
    void windowWillClose();

    // Page call-backs.
    void didEnableDisableEasterEgg() override;
    void didClickReleaseNotesButton() override;
    void didClickOnboardingButton() override;
    void didClickEditUrlsButton() override;
    void didClickToolbarCheckbox() override;
    void didClickEasterEggUrlEditingDone() override;
    void didClickReleaseNotesDone() override;
    void didCompleteOnboarding() override;

    // ---- Side bars and full screen
    void handleSideGroupClick(int group) override;
    void closeSideBarViews();
    void handleWindowClearSideBarOnPage() override;
    void setSidebarsForGroup(std::optional<WebViewSwitchType> kind);
    void handleWindowBardOnPage() override;
    void handleWindowBitBucketOnPage() override;
    void handleWindowChatOnPage() override;
    void handleWindowGitLabOnPage() override;
    void handleWindowHemingwayOnPage() override;
    void handleWindowJiraOnPage() override;
    void handleWindowMarkdownOnPage() override;
    bool isFindableView() const;
    bool isFindableOrMarkdownView() const;
    void resetSideBarViews();
    void resetSingleSideBarView(const std::function<void()>& action);
    void handleWindowFullScreen() override;

    // ---- Key commands: size, zoom, navigation
    bool isSearchBarOpen() const override { return m_isSearchBarOpen; }
    void setSearchBarOpen(bool open) override { m_isSearchBarOpen = open; }
    void handlePopOverBehaviorUpdate(std::optional<bool> fromRightClick) override;
    void handleWindowFindOnPage() override;
    void handleZoomActual() override;
    void handleZoomIn() override;
    void handleZoomOut() override;
    void updateCurrentWebViewZoomLevel(double zoom);
    void updateSideBarZoomLevel(double zoom);
    void handleForward() override;
    void handleBack() override;
    void handleReloadFromOrigin() override;
    void handleWindowTaller() override;
    void handleWindowShorter() override;
    void handleWindowWider() override;
    void handleWindowSlimmer() override;
    void handlePageUp() override;
    void handlePageDown() override;
    bool isMainPage(const QWidget* pageView) const override;
    void handleEnter() override;

    // ---- Saving the page
    void handlePrintAction() override;
    void handleScreenCaptureAction() override;

    // ---- State, for the key-command dispatcher and the tests
    SharedState* isFindingWebState() const { return m_state; }
    Platform::PopoverWindow* popover() const { return m_popover; }
    Platform::Tray* menuBarItem() const { return m_tray; }
    QMenu* menu() const { return m_menu.get(); }
    MenuHelper* menuBarHelper();
    // The popover root view of the sites and the notes editor while it is the popover's content.
    QWidget* hostedWebView() const { return m_hostedWebView; }
    QWidget* hostedNotesView() const { return m_hostedNotesView; }
    QWidget* searchBarHostingController() const { return m_searchPanel; }
    QWidget* aboutPanel() const { return m_aboutPanel; }
    QWidget* shortcutsPanel() const { return m_shortcutsPanel; }
    QWidget* appearancePanel() const { return m_appearancePanel; }
    bool isInitialLaunch() const { return m_isInitialLaunch; }
    bool isShowingPopUpMenu() const { return m_isShowingPopUpMenu; }
    ScriptingHelper* scriptingHelper() const { return m_scriptingHelper; }
    QNKeyboardShortcutHelper* keyboardHelper() const { return m_keyboardHelper; }

    // The status-bar icon: our diamond-gear drawing tinted system orange at alpha 0.75.
    static QImage statusIconImage(int side);

    // Where the search panel of `size` goes on `screen` (desktop coordinates): centred horizontally,
    // above the middle, and always fully on the screen.
    static QRect searchPanelFrame(const QSize& size, const QRect& screen);

signals:
    // The popover's page was replaced by a switch.
    void contentSwitched(WebViewSwitchType kind);

private:
    // Installs the page the program starts on (onboarding, release notes or the chat page) unless
    // that was done already.
    void openStartPage();
    void switchToRootView(WebViewSwitchType kind, bool promotion, bool popoverWasShown);
    void setPopoverContent(QWidget* page);
    void closePopoverForNextOpening();
    // The stored zoom as the preset it reads as: a factor no preset has (9, 0.1) is the normal one.
    double presetZoom() const;
    void toggleSideBar(WebViewSwitchType kind);
    bool flipMenuItem(class QAction* item);
    void openSearchPanel();
    void closeSearchPanel();
    std::optional<QRect> mainScreenFrame() const;
    void saveCurrentPage(bool pdf);
    // Runs a scrolling script in the page the popover shows.
    void scrollShownPage(const QString& script);
    // `print` gets the job of a PDF to make; the web archive's chain gets a folder to write to.
    void savePage(bool pdf, const std::function<void(const std::shared_ptr<PdfJob>&)>& print,
        const std::function<void(const QString&, std::function<void(const QString&)>)>& archive);
    // The build number of the running program as a whole number, 0 when it is none.
    static qint64 runningBuild();

    Services m_services;
    UserDefaultsHelper m_defaults;
    bool m_isSearchBarOpen = false;
    bool m_isInitialLaunch = false;
    bool m_startPagePending = false;
    // What the popover hosts now. The last kind switched to may be the search panel, which floats
    // apart and leaves the popover's page as it was.
    WebViewSwitchType m_popoverKind = WebViewSwitchType::chatgpt;
    bool m_isShowingPopUpMenu = false;
    ScriptingHelper* m_scriptingHelper = nullptr;
    Platform::Tray* m_tray = nullptr;
    QPointer<Platform::PopoverWindow> m_popover;
    QPointer<QWidget> m_hostedWebView;
    QPointer<QWidget> m_hostedNotesView;
    SharedState* m_state = nullptr;
    QPointer<QWidget> m_aboutHostingController;
    QPointer<QWidget> m_appearanceHostingController;
    QPointer<QWidget> m_shortcutsHostingController;
    QPointer<QWidget> m_searchPanel;
    std::unique_ptr<QMenu> m_menu;
    QPointer<QWidget> m_appearancePanel;
    QPointer<QWidget> m_aboutPanel;
    QPointer<QWidget> m_shortcutsPanel;
    std::unique_ptr<MenuHelper> m_menuBarHelper;
    QNKeyboardShortcutHelper* m_keyboardHelper = nullptr;
};
