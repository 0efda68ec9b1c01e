#include "WebView/SiteWebView.h"

#include "Platform/Log.h"
#include "WebView/FileUploadChooser.h"
#include "WebView/ScriptingHelper.h"
#include "WebView/SiteProfile.h"

#include <QShowEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

class UserAgentInterceptor final : public QWebEngineUrlRequestInterceptor
{
public:
    explicit UserAgentInterceptor(QByteArray userAgent)
        : m_userAgent(std::move(userAgent))
    {
    }
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        info.setHttpHeader(QByteArrayLiteral("User-Agent"), m_userAgent);
    }

private:
    QByteArray m_userAgent;
};

// A page of a site or of one of its pop-ups; its new windows and file choosers go to the site view.
class SitePage final : public QWebEnginePage
{
public:
    SitePage(QWebEngineProfile* profile, SiteWebView* host, QObject* parent)
        : QWebEnginePage(profile, parent)
        , m_host(host)
    {
    }

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return m_host ? m_host->openPopup() : nullptr; }

    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList&, const QStringList& acceptedMimeTypes) override
    {
        if (mode == FileSelectUploadFolder) {
            // Folders cannot be chosen; the page sees a cancelled choice.
            return {};
        }
        QWidget* parent = m_host ? m_host->window() : nullptr;
        return FileUploadChooser::shared().chooseFiles(
            parent, mode == FileSelectOpenMultiple, acceptedMimeTypes);
    }

private:
    QPointer<SiteWebView> m_host;
};

namespace
{
constexpr const char* kUserAgentScriptName = "tolvane-user-agent";
} // namespace

SiteWebView::SiteWebView(
    WebViewSwitchType kind, const Configuration& configuration, QSize startSize, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_configuration(configuration)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    resize(startSize);
}

SiteWebView::~SiteWebView()
{
    for (const QPointer<QWidget>& popup : std::as_const(m_popups)) {
        delete popup.data();
    }
    // The page goes before the interceptor it points at.
    delete m_view;
    m_view = nullptr;
}

QUrl SiteWebView::url() const
{
    if (m_view != nullptr) {
        const QUrl shown = m_view->url();
        return shown.isEmpty() ? m_pendingUrl : shown;
    }
    return m_pendingUrl;
}

QWebEngineView* SiteWebView::engineView()
{
    startEngine();
    return m_view;
}

QWebEnginePage* SiteWebView::page()
{
    startEngine();
    return m_view->page();
}

void SiteWebView::load(const QUrl& url)
{
    if (m_view == nullptr) {
        m_pendingUrl = url;
        if (isVisible()) {
            startEngine();
        }
        return;
    }
    m_pendingUrl = url;
    m_view->load(url);
}

void SiteWebView::reload()
{
    if (m_view != nullptr) {
        m_view->reload();
    }
}

void SiteWebView::setZoomFactor(double factor)
{
    m_zoom = factor;
    if (m_view != nullptr) {
        m_view->setZoomFactor(factor);
    }
}

void SiteWebView::setCustomUserAgent(const QString& userAgent)
{
    m_userAgent = userAgent;
    if (m_view != nullptr) {
        configurePage(m_view->page(), true);
    }
}

void SiteWebView::runJavaScript(
    const QString& script, QObject* context, std::function<void(const QVariant&)> done)
{
    if (m_view == nullptr) {
        return;
    }
    QPointer<QObject> contextGuard(context);
    QPointer<SiteWebView> selfGuard(this);
    m_view->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
        [contextGuard, selfGuard, context, done = std::move(done)](const QVariant& value) {
            if (!done || !selfGuard || (context != nullptr && !contextGuard)) {
                return;
            }
            done(value);
        });
}

QList<QWidget*> SiteWebView::popupWindows() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& popup : m_popups) {
        if (popup) {
            windows << popup.data();
        }
    }
    return windows;
}

QString SiteWebView::userAgentOverrideScript(const QString& userAgent)
{
    return QStringLiteral("(function () {\n"
                          "  const agent = %1;\n"
                          "  Object.defineProperty(Navigator.prototype, 'userAgent', {\n"
                          "    get() { return agent; }, configurable: true });\n"
                          "})();")
        .arg(ScriptingHelper::javaScriptStringLiteral(userAgent));
}

void SiteWebView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startEngine();
}

void SiteWebView::startEngine()
{
    if (m_view != nullptr) {
        return;
    }
    m_view = new QWebEngineView(this);
    auto* sitePage = new SitePage(SiteProfile::shared(), this, m_view);
    configurePage(sitePage, true);
    m_view->setPage(sitePage);
    m_view->setZoomFactor(m_zoom);
    m_layout->addWidget(m_view);
    if (m_pendingUrl.isValid() && !m_pendingUrl.isEmpty()) {
        m_view->load(m_pendingUrl);
    }
    emit engineStarted();
}

void SiteWebView::configurePage(QWebEnginePage* page, bool withUserAgent)
{
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, m_configuration.allowsContentJavaScript);
    settings->setAttribute(
        QWebEngineSettings::JavascriptCanOpenWindows, m_configuration.javaScriptCanOpenWindowsAutomatically);

    if (!withUserAgent) {
        // Pop-ups send the engine's own agent.
        return;
    }
    const QString scriptName = QString::fromLatin1(kUserAgentScriptName);
    for (const QWebEngineScript& old : page->scripts().find(scriptName)) {
        page->scripts().remove(old);
    }
    if (m_userAgent.isEmpty()) {
        page->setUrlRequestInterceptor(nullptr);
        m_interceptor.reset();
        return;
    }
    auto interceptor = std::make_unique<UserAgentInterceptor>(m_userAgent.toUtf8());
    page->setUrlRequestInterceptor(interceptor.get());
    m_interceptor = std::move(interceptor);

    QWebEngineScript agentScript;
    agentScript.setName(scriptName);
    agentScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    agentScript.setWorldId(QWebEngineScript::MainWorld);
    agentScript.setRunsOnSubFrames(true);
    agentScript.setSourceCode(userAgentOverrideScript(m_userAgent));
    page->scripts().insert(agentScript);
}

QWebEnginePage* SiteWebView::openPopup()
{
    // A window of its own, 800 x 600, titled, closable and resizable; the page decides nothing about
    // its size or position.
    auto* window = new QWidget(
        nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    window->resize(800, 600);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(window);
    auto* popupPage = new SitePage(SiteProfile::shared(), this, view);
    configurePage(popupPage, false);
    view->setPage(popupPage);
    layout->addWidget(view);
    connect(popupPage, &QWebEnginePage::windowCloseRequested, this,
        [this, popupPage] { closePopupOf(popupPage); });
    m_popups.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return popupPage;
}

void SiteWebView::closePopupOf(QWebEnginePage* page)
{
    for (qsizetype i = 0; i < m_popups.size(); ++i) {
        QWidget* window = m_popups[i];
        if (window == nullptr) {
            continue;
        }
        auto* view = window->findChild<QWebEngineView*>();
        if (view != nullptr && view->page() == page) {
            m_popups.removeAt(i);
            window->close();
            window->deleteLater();
            return;
        }
    }
}
