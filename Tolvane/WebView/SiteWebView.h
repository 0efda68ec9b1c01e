#pragma once

#include "Values/WebViewSwitchType.h"
#include "WebEngine/WebEngineApi.h"

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QVBoxLayout;

// The one browser view a site keeps for the whole run.
//
// The widget itself is cheap: the browser engine behind it (the engine module, the shared profile and
// Chromium's processes) starts only when the widget is first shown on screen or when a caller asks for
// the engine view. A load asked for before that is remembered and counts as the page's address, and
// runs as soon as the engine is up; so the program idles at the cost of a tray icon until a page is
// actually looked at. When the engine module cannot be loaded, the view says so in place of the page.
//
// It also plays the page's host: pop-up windows the page opens (in the same profile, so a login done
// in a pop-up reaches the site) and the file chooser of its upload inputs.
class SiteWebView : public QWidget, private WebEngineApi::SiteHost
{
    Q_OBJECT

public:
    struct Configuration {
        bool allowsContentJavaScript = true;
        // Off: a page opens a window only in answer to the user's click, as a browser's pop-up
        // blocker allows. On, a page's timer could open windows without end.
        bool javaScriptCanOpenWindowsAutomatically = false;
    };

    SiteWebView(WebViewSwitchType kind, const Configuration& configuration, QSize startSize,
        QWidget* parent = nullptr);
    ~SiteWebView() override;

    WebViewSwitchType kind() const { return m_kind; }

    // The address shown or being loaded; empty while nothing was ever asked to load.
    QUrl url() const;
    bool hasEngine() const { return m_engine != nullptr; }

    // The engine's view widget, starting the engine when it is not up yet; null when the engine
    // module is not available.
    QWidget* engineView();

    void back();
    void forward();
    // `done` gets the page as PDF bytes (empty when it failed); nothing happens without an engine.
    void printToPdf(std::function<void(const QByteArray&)> done);
    // Writes the page as MHTML to `path`; `done` gets an empty text on success, else the reason.
    // Starts the engine when it is not up yet.
    void saveArchive(const QString& path, std::function<void(const QString& error)> done);
    // The text shown in place of the page when the engine could not be started (else empty).
    QString engineFailureText() const;

    void load(const QUrl& url);
    // Loads the page again; after its renderer stopped, brings the page back in place of the notice.
    void reload();
    // The notice shown in place of a page whose renderer stopped (else empty).
    QString stoppedText() const;

    void setZoomFactor(double factor);
    double zoomFactor() const { return m_zoom; }

    // Sent as the User-Agent header of this page's requests and shown to its scripts as
    // navigator.userAgent. Empty: the engine's own agent.
    void setCustomUserAgent(const QString& userAgent);
    QString customUserAgent() const { return m_userAgent; }

    // Runs `script` in the program's own isolated script world of the page, never in the page's world.
    // `done` gets the script's value (invalid on an exception) and runs only while `context` and this
    // view are alive. Without an engine nothing is shown, so nothing runs and `done` is not called.
    void runJavaScript(
        const QString& script, QObject* context, std::function<void(const QVariant&)> done = {});

    // Pop-up windows this page (and its pop-ups) opened, oldest first.
    QList<QWidget*> popupWindows() const;
    // The most pop-up windows a page (with its pop-ups) keeps open; asking for another opens none.
    static constexpr int kMostOpenPopups = 4;

    // The script that makes navigator.userAgent report `userAgent`; public so tests can check it
    // carries the agent only as a string literal.
    static QString userAgentOverrideScript(const QString& userAgent);

signals:
    void engineStarted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startEngine();
    QStringList chooseFiles(bool multiple, const QStringList& acceptedMimeTypes) override;
    bool mayOpenPopup() override;
    void popupOpened(QWidget* window) override;
    void navigationRefused(const QUrl& url) override;
    void rendererStopped(bool crashed) override;
    void showPageAgain();

    WebViewSwitchType m_kind;
    Configuration m_configuration;
    QVBoxLayout* m_layout = nullptr;
    std::unique_ptr<WebEngineApi::SiteView> m_engine;
    QLabel* m_failure = nullptr;
    // Shown in place of the page while its renderer is gone; made once, then shown and hidden.
    QLabel* m_stopped = nullptr;
    QUrl m_pendingUrl;
    double m_zoom = 1.0;
    QString m_userAgent;
    QList<QPointer<QWidget>> m_popups;
};
