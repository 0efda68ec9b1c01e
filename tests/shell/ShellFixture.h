#pragma once

#include "UserData/UserDefaultsHelper.h"
#include "Platform/BundleInfo.h"
#include "Platform/Clock.h"
#include "Platform/CredentialStore.h"
#include "Platform/PopoverWindow.h"
#include "Platform/UserDefaults.h"
#include "Shell/TolvaneImpl.h"
#include "WebView/WebViewHelper.h"
#include "fakes/FakeCredentialStore.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A controller over a private defaults file, a fake keyring, a fixed clock and its own popover; the
// six site pages are real but never load anything outside this machine.
class ShellFixture : public ::testing::Test
{
public:
    static void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    // The limit only keeps a broken test from hanging: generous, since the web engine starts slowly
    // on a busy machine.
    static bool waitFor(const std::function<bool()>& condition, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        return true;
    }

protected:
    void SetUp() override
    {
        defaults = std::make_unique<Platform::UserDefaults>(dir.filePath("defaults.json"));
        Platform::UserDefaults::setStandardForTesting(defaults.get());
        Platform::CredentialStore::setSharedForTesting(&keyring);
        Platform::Clock::setNowForTesting(now);
        for (const char* key : { "chatUrl", "bardUrl", "bitUrl", "gitUrl", "hemingwayUrl", "jiraUrl" }) {
            // A closed local port: a page that is shown fails fast and never leaves the machine.
            defaults->set(key, QStringLiteral("http://127.0.0.1:9/%1").arg(key));
        }
        defaults->set("onboardingCompleted", true);
        // This build's release notes were shown already: start-up goes to the chat page.
        defaults->set("releaseNoteVersion", Platform::BundleInfo::buildNumber().toLongLong());
    }

    void TearDown() override
    {
        controller.reset();
        popover.reset();
        pages.clear();
        Platform::Clock::setNowForTesting(std::nullopt);
        Platform::CredentialStore::setSharedForTesting(nullptr);
        Platform::UserDefaults::setStandardForTesting(nullptr);
    }

    // Builds the controller; settings stored before this call are what start-up reads. Unless told
    // otherwise, returns once start-up has also installed its first page, which comes after the icon.
    void make(TolvaneImpl::Services services = {}, bool finishStartUp = true)
    {
        if (!services.autostart) {
            services.autostart
                = std::make_shared<Platform::Autostart>(dir.filePath("autostart/launcher.desktop"),
                    QStringLiteral("/opt/tolvane/Tolvane_AutoLauncher"));
        }
        if (!services.exit) {
            services.exit = [this](int status) { exitStatuses.push_back(status); };
        }
        if (!services.attachHotKeys) {
            // The shortcut library keeps handlers for the life of the process; tests attach none.
            services.attachHotKeys = [this](TolvaneImpl&) { ++hotKeyAttachments; };
        }
        if (!services.mainScreen) {
            services.mainScreen = [this] { return screen; };
        }
        popover = std::make_unique<Platform::PopoverWindow>();
        WebViewHelper helper;
        for (WebViewSwitchType kind :
            { WebViewSwitchType::bard, WebViewSwitchType::bitbucket, WebViewSwitchType::chatgpt,
                WebViewSwitchType::gitlab, WebViewSwitchType::hemingway, WebViewSwitchType::jira }) {
            pages[kind] = helper.getWebUIView(kind);
        }
        controller = std::make_unique<TolvaneImpl>(popover.get(), pages[WebViewSwitchType::bard],
            pages[WebViewSwitchType::bitbucket], pages[WebViewSwitchType::chatgpt],
            pages[WebViewSwitchType::gitlab], pages[WebViewSwitchType::hemingway],
            pages[WebViewSwitchType::jira], std::move(services));
        if (finishStartUp) {
            waitFor([this] { return popover->contentWidget() != nullptr; });
        }
    }

    // Ends the start-up phase the way a user does: the first click opens, the second closes.
    void firstClicks()
    {
        controller->togglePopover();
        controller->togglePopover();
        settle();
    }

    WebViewSwitchType lastKind() const { return UserDefaultsHelper().lastVisibleWebView(); }
    SharedState& state() const { return *controller->isFindingWebState(); }
    SiteWebView* site(WebViewSwitchType kind) { return pages[kind].webView.get(); }
    // Which site page is the main page now.
    SiteWebView* current() const { return state().currentWebView.webView.get(); }

    QTemporaryDir dir;
    std::unique_ptr<Platform::UserDefaults> defaults;
    FakeCredentialStore keyring;
    QDateTime now = QDateTime(QDate(2026, 12, 14), QTime(18, 30)); // local time
    std::optional<QRect> screen = QRect(0, 0, 1920, 1080);
    std::unique_ptr<Platform::PopoverWindow> popover;
    std::map<WebViewSwitchType, WebView> pages;
    std::unique_ptr<TolvaneImpl> controller;
    std::vector<int> exitStatuses;
    int hotKeyAttachments = 0;
};
