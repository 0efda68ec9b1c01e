/*
 * Wires the popover, the site pages and their controller together at start-up. The constructor
 * gives every factory the caller left empty a working default, so a caller can replace just the
 * ones it needs. applicationDidFinishLaunching() sizes the popover from the stored settings, gets
 * each page through lazyPage() and hands them to makeController, while the launcher call and the
 * dark-mode write wait for the event loop.
 */
#include "AppDelegate.h"

#include "Platform/Appearance.h"
#include "Platform/LauncherBus.h"
#include "Platform/Log.h"
#include "Platform/PopoverWindow.h"
#include "TolvaneImpl.h"

#include <QTimer>

AppDelegate::AppDelegate(Factories factories, QObject* parent)
    : QObject(parent)
    , m_factories(std::move(factories))
    , m_popover(std::make_unique<Platform::PopoverWindow>())
{
    if (!m_factories.makePage) {
        // Captures this to reach m_webHelper, so the factory must not outlive the delegate.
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

WebView AppDelegate::lazyPage(std::optional<WebView>& slot, WebViewSwitchType kind)
{
    // Tests the optional, not the page inside it: whatever makePage returned fills the slot and is
    // handed out again on later calls.
    if (!slot) {
        slot = m_factories.makePage(kind);
    }
    return *slot;
}

WebView AppDelegate::bardWebView()
{
    return lazyPage(m_bard, WebViewSwitchType::bard);
}
WebView AppDelegate::hemingWebView()
{
    return lazyPage(m_hemingway, WebViewSwitchType::hemingway);
}
WebView AppDelegate::chatWebView()
{
    return lazyPage(m_chat, WebViewSwitchType::chatgpt);
}
WebView AppDelegate::bitbucketWebView()
{
    return lazyPage(m_bitbucket, WebViewSwitchType::bitbucket);
}
WebView AppDelegate::gitlabWebView()
{
    return lazyPage(m_gitlab, WebViewSwitchType::gitlab);
}
WebView AppDelegate::jiraWebView()
{
    return lazyPage(m_jira, WebViewSwitchType::jira);
}

void AppDelegate::applicationDidFinishLaunching()
{
    // Once the icon is up: neither the bus call nor the settings write (which waits for the disk) is
    // needed to show it.
    QTimer::singleShot(0, this, [this] {
        // The delegate is the timer's context, so this is dropped if the delegate is destroyed
        // first.
        if (m_factories.killLauncher()) {
            TOLVANE_LOG(QStringLiteral("asked the running launcher to quit"));
        }
        m_defaults.set(m_factories.isDark(), UserDefault::isDarkMode);
    });
    m_popover->setContentSize(QSize(qRound(m_defaults.webViewWidth()), qRound(m_defaults.webViewHeight())));
    m_popover->setBehavior(Platform::PopoverWindow::Behavior::ApplicationDefined);

    // Named locals fix the order in which pages are created; calls written as arguments would run
    // in an unspecified order.
    const WebView bard = bardWebView();
    const WebView bitbucket = bitbucketWebView();
    const WebView chat = chatWebView();
    const WebView gitlab = gitlabWebView();
    const WebView hemingway = hemingWebView();
    const WebView jira = jiraWebView();
    // The page arguments share one type, so the compiler cannot catch two that are swapped. The
    // popover goes in as a bare pointer and stays owned here.
    m_menuBar = m_factories.makeController(m_popover.get(), bard, bitbucket, chat, gitlab, hemingway, jira);
}
