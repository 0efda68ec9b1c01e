#include "WebEngine/LocalPageEngineImpl.h"

#include "WebEngine/LocalPageSchemeHandler.h"
#include "WebEngine/LocalWebPage.h"
#include "WebEngine/PageArchive.h"

#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineView>

LocalPageEngineImpl::LocalPageEngineImpl(QWebEngineView* view, WebEngineApi::LocalPageClient* client)
    : m_client(client)
{
    LocalPageSchemeHandler::shared();
    m_page = new LocalWebPage(this, view);
    view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        m_loading = false;
        if (ok) {
            m_reloadedAfterStop = false;
        }
        // The client first: a page that gets its content from the client's scripts is only then
        // long enough to scroll back into, and scripts run in the order they are asked for.
        const QPointer<LocalPageEngineImpl> alive(this);
        if (m_client != nullptr) {
            m_client->pageLoadFinished(ok);
        }
        if (alive && m_keepsScroll && ok && !m_lastScroll.isNull()) {
            // Back to where the reader was; scroll reports until the page has got there are the
            // new page's own start and are not taken as the reader's.
            m_restoring = true;
            const QString script
                = QStringLiteral("window.scrollTo(%1, %2);").arg(m_lastScroll.x()).arg(m_lastScroll.y());
            QPointer<LocalPageEngineImpl> self(this);
            m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self](const QVariant&) {
                if (self) {
                    self->m_restoring = false;
                }
            });
        }
    });
    connect(m_page, &QWebEnginePage::scrollPositionChanged, this, [this](const QPointF& position) {
        if (!m_loading && !m_restoring) {
            // Reported in zoomed pixels, where the page scrolls in its own: at any zoom but 1 the
            // reader would come back elsewhere.
            const double zoom = m_page->zoomFactor();
            m_lastScroll = zoom > 0 ? position / zoom : position;
        }
    });
    // The page is the program's own and its body is still served: when the process that drew it
    // crashed or was killed it is loaded again at once, instead of leaving a blank pane. Once only
    // until a load succeeds, so a page that brings its renderer down every time cannot loop.
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status == QWebEnginePage::NormalTerminationStatus || m_shownUrl.isEmpty()
                || m_reloadedAfterStop) {
                return;
            }
            m_reloadedAfterStop = true;
            QTimer::singleShot(0, this, [this] {
                if (m_page) {
                    m_loading = true;
                    m_page->load(m_shownUrl);
                }
            });
        });
}

LocalPageEngineImpl::~LocalPageEngineImpl()
{
    m_client = nullptr;
    if (LocalPageSchemeHandler::existing() && !m_servedHost.isEmpty()) {
        LocalPageSchemeHandler::existing()->drop(m_servedHost);
    }
}

void LocalPageEngineImpl::show(const QUrl& url, const QByteArray& body)
{
    if (!m_page) {
        return;
    }
    if (!m_servedHost.isEmpty() && m_servedHost != url.host()) {
        LocalPageSchemeHandler::shared()->drop(m_servedHost);
    }
    m_servedHost = url.host();
    LocalPageSchemeHandler::shared()->put(m_servedHost, url.path(), body);
    m_loading = true;
    m_shownUrl = url;
    m_page->load(url);
}

void LocalPageEngineImpl::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (!m_page) {
        return;
    }
    m_page->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [done = std::move(done)](const QVariant& value) {
            if (done) {
                done(value);
            }
        });
}

void LocalPageEngineImpl::printToPdf(std::function<void(const QByteArray&)> done)
{
    if (!m_page) {
        done(QByteArray());
        return;
    }
    m_page->printToPdf([done = std::move(done)](const QByteArray& bytes) { done(bytes); });
}

void LocalPageEngineImpl::saveArchive(const QString& path, std::function<void(const QString& error)> done)
{
    if (!m_page) {
        done(QStringLiteral("the page is gone"));
        return;
    }
    PageArchive::save(m_page, path, &m_archiveStarting, std::move(done));
}

void LocalPageEngineImpl::setZoomFactor(double factor)
{
    if (m_page) {
        m_page->setZoomFactor(factor);
    }
}

void LocalPageEngineImpl::setKeepsScrollPosition(bool keep)
{
    m_keepsScroll = keep;
}

bool LocalPageEngineImpl::acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame)
{
    return m_client != nullptr && m_client->acceptNavigation(url, isLinkClick, isMainFrame);
}

void LocalPageEngineImpl::openExternally(const QUrl& url)
{
    if (m_client != nullptr) {
        m_client->openExternally(url);
    }
}
