#pragma once

// Helpers for the web tests: waiting on the event loop and the local fixture pages. The local web
// server they talk to is support/http/FakeHttpServer.h.

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QUrl>

#include <functional>

namespace webtest
{

// The browser engine refuses to start as root with its sandbox on, and needs no GPU here. Set before
// main() builds the application, whatever the test runner passed on (and kept when it did pass them).
inline const bool kEngineEnvironment = [] {
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    }
    return true;
}();

// Runs the event loop until `done` holds or `timeoutMs` passed; returns whether it holds. The limit only
// keeps a broken test from hanging: generous, since the engine starts slowly on a busy machine.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for `ms` whatever happens (to see that something does NOT happen).
inline void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

inline QString fixturePath(const QString& name)
{
    return QStringLiteral(TOLVANE_WEBVIEW_FIXTURES "/") + name;
}

inline QUrl fixtureUrl(const QString& name)
{
    return QUrl::fromLocalFile(fixturePath(name));
}

} // namespace webtest

#include "support/ScopedDefaults.h"

namespace webtest
{

using ScopedDefaults = ::ScopedDefaults;

} // namespace webtest

#include "WebView/SiteWebView.h"

#include "support/linked/LinkedWebEngine.h"

#include <QTest>
#include <QWebEngineScript>

#include <memory>
#include <optional>

namespace webtest
{

// Runs `start` (a load, a reload) and waits until the view's page has finished loading; whether it
// did in time.
inline bool loadAndWait(SiteWebView& view, const std::function<void()>& start, int timeoutMs = 60000)
{
    QObject guard;
    bool finished = false;
    QObject::connect(
        webtest::pageOf(view), &QWebEnginePage::loadFinished, &guard, [&finished](bool) { finished = true; });
    start();
    return waitUntil([&] { return finished; }, timeoutMs);
}

// A shown site view with `url` loaded (the engine started by showing it).
inline std::unique_ptr<SiteWebView> showAndLoad(
    const QUrl& url, WebViewSwitchType kind = WebViewSwitchType::gitlab, const QString& userAgent = QString())
{
    auto view = std::make_unique<SiteWebView>(kind, SiteWebView::Configuration {}, QSize(800, 600));
    if (!userAgent.isEmpty()) {
        view->setCustomUserAgent(userAgent);
    }
    view->show();
    loadAndWait(*view, [&] { view->load(url); });
    return view;
}

// Runs `script` in the program's script world and waits for its value.
inline std::optional<QVariant> evaluate(SiteWebView& view, const QString& script, int timeoutMs = 60000)
{
    QObject context;
    std::optional<QVariant> result;
    view.runJavaScript(script, &context, [&result](const QVariant& value) { result = value; });
    waitUntil([&] { return result.has_value(); }, timeoutMs);
    return result;
}

// Input reaches a page only once it has put frames on screen: waits for two frames and a moment.
inline void settle(QWebEnginePage* page)
{
    page->runJavaScript(
        QStringLiteral("window.__settled = false; requestAnimationFrame(() => "
                       "requestAnimationFrame(() => setTimeout(() => { window.__settled = true; }, 20)));"),
        QWebEngineScript::ApplicationWorld);
    // Shared with the answers still on their way when this returns.
    auto settled = std::make_shared<bool>(false);
    for (int round = 0; round < 500 && !*settled; ++round) {
        page->runJavaScript(QStringLiteral("window.__settled === true"), QWebEngineScript::ApplicationWorld,
            [settled](const QVariant& value) { *settled = *settled || value.toBool(); });
        QTest::qWait(10);
    }
}

// A real pointer click (a user gesture) on the page.
inline void clickPage(QWebEngineView* engineView, QPoint at = QPoint(100, 100))
{
    settle(engineView->page());
    QWidget* target = engineView->focusProxy() ? engineView->focusProxy() : engineView;
    QTest::mouseMove(target, at);
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
}

} // namespace webtest
