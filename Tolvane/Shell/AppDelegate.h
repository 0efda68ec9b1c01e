#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "WebView/WebView.h"
#include "WebView/WebViewHelper.h"

#include <QObject>

#include <functional>
#include <memory>

class TolvaneImpl;

namespace Platform
{
class PopoverWindow;
}

// The application's delegate: when the event loop is about to run it prepares the popover, builds the
// six site pages (Bard first, Jira last) and makes the controller; once the tray icon has been drawn
// it asks a running login-item launcher to quit and records the desktop's dark or light look. It keeps all of
// them for the whole run.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* helperBundleId = "com.Merrowin.Tolvane-AutoLauncher";

    // Seams the tests replace; the defaults are the real services.
    struct Factories {
        std::function<WebView(WebViewSwitchType)> makePage;
        std::function<std::unique_ptr<TolvaneImpl>(Platform::PopoverWindow*, WebView bard, WebView bitbucket,
            WebView chat, WebView gitlab, WebView hemingway, WebView jira)>
            makeController;
        // Sends "killLauncher" when a launcher runs; true when it was sent.
        std::function<bool()> killLauncher;
        std::function<bool()> isDark;
    };

    explicit AppDelegate(Factories factories = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    void applicationWillTerminate() { }

    TolvaneImpl* menuBar() const { return m_menuBar.get(); }
    Platform::PopoverWindow* popover() const { return m_popover.get(); }

    // The site pages, empty until launching has finished; each is made once, then kept.
    WebView bardWebView;
    WebView hemingWebView;
    WebView chatWebView;
    WebView bitbucketWebView;
    WebView gitlabWebView;
    WebView jiraWebView;

private:
    Factories m_factories;
    UserDefaultsHelper m_defaults;
    WebViewHelper m_webHelper;
    std::unique_ptr<TolvaneImpl> m_menuBar;
    std::unique_ptr<Platform::PopoverWindow> m_popover;
};
