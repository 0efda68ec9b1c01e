#include "WebEngine/SiteViewImpl.h"

#include "WebEngine/PageArchive.h"
#include "WebEngine/SitePage.h"
#include "WebEngine/UnknownSchemes.h"
#include "WebEngine/UserAgentInterceptor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace
{

constexpr const char* kUserAgentScriptName = "tolvane-user-agent";

} // namespace

SiteViewImpl::SiteViewImpl(
    WebEngineApi::SiteHost* host, QWidget* parent, bool allowsScripts, bool scriptsCanOpenWindows)
    : m_host(host)
    , m_allowsScripts(allowsScripts)
    , m_scriptsCanOpenWindows(scriptsCanOpenWindows)
    , m_view(new QWebEngineView(parent))
{
    auto* page = new SitePage(this, m_view);
    configure(page);
    refuseUnknownSchemes(page);
    m_view->setPage(page);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus) {
                m_host->rendererStopped(status == QWebEnginePage::CrashedTerminationStatus);
            }
        });
}

SiteViewImpl::~SiteViewImpl()
{
    // The page goes before the interceptor it points at.
    delete m_view.data();
}

QWidget* SiteViewImpl::widget()
{
    return m_view;
}

QUrl SiteViewImpl::url() const
{
    return m_view ? m_view->url() : QUrl();
}

void SiteViewImpl::load(const QUrl& url)
{
    m_view->load(url);
}

void SiteViewImpl::reload()
{
    m_view->reload();
}

void SiteViewImpl::back()
{
    m_view->back();
}

void SiteViewImpl::forward()
{
    m_view->forward();
}

void SiteViewImpl::setZoomFactor(double factor)
{
    m_view->setZoomFactor(factor);
}

void SiteViewImpl::setUserAgent(const QString& userAgent, const QString& overrideScript)
{
    QWebEnginePage* page = m_view->page();
    const QString scriptName = QString::fromLatin1(kUserAgentScriptName);
    for (const QWebEngineScript& old : page->scripts().find(scriptName)) {
        page->scripts().remove(old);
    }
    if (userAgent.isEmpty()) {
        page->setUrlRequestInterceptor(nullptr);
        m_interceptor.reset();
        return;
    }
    auto interceptor = std::make_unique<UserAgentInterceptor>(userAgent.toUtf8());
    page->setUrlRequestInterceptor(interceptor.get());
    m_interceptor = std::move(interceptor);

    QWebEngineScript agentScript;
    agentScript.setName(scriptName);
    agentScript.setInjectionPoint(QWebEngineScript::DocumentCreation);
    agentScript.setWorldId(QWebEngineScript::MainWorld);
    agentScript.setRunsOnSubFrames(true);
    agentScript.setSourceCode(overrideScript);
    page->scripts().insert(agentScript);
}

void SiteViewImpl::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    m_view->page()->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [done = std::move(done)](const QVariant& value) {
            if (done) {
                done(value);
            }
        });
}

void SiteViewImpl::printToPdf(std::function<void(const QByteArray&)> done)
{
    m_view->page()->printToPdf([done = std::move(done)](const QByteArray& bytes) { done(bytes); });
}

void SiteViewImpl::saveArchive(const QString& path, std::function<void(const QString& error)> done)
{
    PageArchive::save(m_view->page(), path, &m_archiveStarting, std::move(done));
}

SitePage* SiteViewImpl::openPopup()
{
    if (!m_host->mayOpenPopup()) {
        return nullptr;
    }
    // A window of its own, 800 x 600, titled, closable and resizable; the page decides nothing
    // about its size or position.
    auto* window = new QWidget(
        nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // In the middle of the screen the user works on (where the pointer is), all of it on that
    // screen, whatever the window manager would do with a window that names no place.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    // Room for a title bar and borders the window manager adds.
    const QSize size = QSize(800, 600).boundedTo(area.size() - QSize(16, 48));
    window->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    // Closed by the user or by its page, the window goes with its page, which stops running.
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(window);
    auto* popupPage = new SitePage(this, view, true);
    // Pop-ups send the engine's own agent.
    configure(popupPage);
    refuseUnknownSchemes(popupPage);
    view->setPage(popupPage);
    // The engine works out a page's display preferences only when it sets the page up itself. The
    // opener's blank document, adopted here, never gets them, and the first time it draws text (as
    // when the opener writes into it) the engine reads them and ends the whole program. Setting the
    // page up now, before it adopts that document, has its settings hold preferences, which they
    // then pass on to the adopted document.
    popupPage->runJavaScript(QString(), QWebEngineScript::ApplicationWorld);
    layout->addWidget(view);
    // Titled with its page, as a browser window is; the address's host until the page names
    // itself.
    window->setWindowTitle(QStringLiteral(" "));
    connect(popupPage, &QWebEnginePage::urlChanged, window, [window, popupPage](const QUrl& url) {
        if (popupPage->title().isEmpty() && !url.host().isEmpty()) {
            window->setWindowTitle(url.host());
        }
    });
    connect(popupPage, &QWebEnginePage::titleChanged, window, [window](const QString& title) {
        if (!title.isEmpty()) {
            window->setWindowTitle(title);
        }
    });
    QPointer<QWidget> windowGuard(window);
    connect(popupPage, &QWebEnginePage::windowCloseRequested, window, [windowGuard] {
        if (windowGuard) {
            windowGuard->close();
        }
    });
    m_host->popupOpened(window);
    window->show();
    window->raise();
    window->activateWindow();
    return popupPage;
}

QStringList SiteViewImpl::chooseFiles(bool multiple, const QStringList& acceptedMimeTypes)
{
    return m_host->chooseFiles(multiple, acceptedMimeTypes);
}

void SiteViewImpl::navigationRefused(const QUrl& url)
{
    m_host->navigationRefused(url);
}

void SiteViewImpl::configure(QWebEnginePage* page) const
{
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, m_allowsScripts);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, m_scriptsCanOpenWindows);
}
