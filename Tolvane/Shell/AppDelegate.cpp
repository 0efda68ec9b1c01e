#include "AppDelegate.h"

#include "Platform/Appearance.h"
#include "Platform/LauncherBus.h"
#include "Platform/Log.h"
#include "Platform/PopoverWindow.h"
#include "Platform/Tray.h"
#include "TolvaneImpl.h"
#include "UserData/AppearanceHeight.h"
#include "UserData/AppearanceWidth.h"

AppDelegate::AppDelegate(Factories factories, QObject* parent)
    : QObject(parent)
    , m_factories(std::move(factories))
    , m_popover(std::make_unique<Platform::PopoverWindow>())
{
    if (!m_factories.makePage) {
        m_factories.makePage = [this](WebViewSwitchType kind) { return m_webHelper.getWebUIView(kind); };
    }
    if (!m_factories.makeController) {
        m_factories.makeController = [](Platform::PopoverWindow* popover, WebView bard, WebView bitbucket,
                                         WebView chat, WebView gitlab, WebView hemingway, WebView jira) {
            return std::make_unique<TolvaneImpl>(popover, bard, bitbucket, chat, gitlab, hemingway, jira);
        };
    }
    if (!m_factories.killLauncher) {
        m_factories.killLauncher = [] { return Platform::LauncherBus::killRunningLauncher(); };
    }
    if (!m_factories.isDark) {
        m_factories.isDark = [] { return Platform::Appearance::shared().isDark(); };
    }
}

AppDelegate::~AppDelegate()
{
    // The controller's pages go before the popover that shows them, and the site views before the
    // application (which owns the browser profile) is gone.
    m_menuBar.reset();
    m_popover.reset();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Once the icon is drawn: neither the bus call nor the settings write (which waits for the disk)
    // is needed to show it.
    Platform::Tray::afterIconShown(this, [this] {
        if (m_factories.killLauncher()) {
            TOLVANE_LOG(QStringLiteral("asked the running launcher to quit"));
        }
        m_defaults.set(m_factories.isDark(), UserDefault::isDarkMode);
        m_defaults.removeUserInfoFromStoredAddresses();
    });
    m_popover->setContentSize(QSize(qRound(usableWindowWidth(m_defaults.webViewWidth())),
        qRound(usableWindowHeight(m_defaults.webViewHeight()))));
    m_popover->setBehavior(Platform::PopoverWindow::Behavior::ApplicationDefined);

    // The order in which the pages' web views are created.
    bardWebView = m_factories.makePage(WebViewSwitchType::bard);
    bitbucketWebView = m_factories.makePage(WebViewSwitchType::bitbucket);
    chatWebView = m_factories.makePage(WebViewSwitchType::chatgpt);
    gitlabWebView = m_factories.makePage(WebViewSwitchType::gitlab);
    hemingWebView = m_factories.makePage(WebViewSwitchType::hemingway);
    jiraWebView = m_factories.makePage(WebViewSwitchType::jira);
    m_menuBar = m_factories.makeController(m_popover.get(), bardWebView, bitbucketWebView, chatWebView,
        gitlabWebView, hemingWebView, jiraWebView);
}
