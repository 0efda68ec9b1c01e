#include "LocalPageLoader.h"

#include "Platform/UrlOpener.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace
{

// Serves the current page of each loader; anything else under the scheme is "not found".
class LocalPageSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void put(const QString& host, const QString& path, const QByteArray& body)
    {
        m_pages.insert(host, { path, body });
    }
    void drop(const QString& host) { m_pages.remove(host); }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        const auto found = m_pages.constFind(url.host());
        if (job->requestMethod() != QByteArrayLiteral("GET") || found == m_pages.cend()
            || found->path != url.path()) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(found->body);
        body->open(QIODevice::ReadOnly);
        job->reply(QByteArrayLiteral("text/html"), body);
    }

private:
    struct Entry {
        QString path;
        QByteArray body;
    };
    QHash<QString, Entry> m_pages;
};

// Tracked weakly: the profile owns it, and a loader outliving the profile (at exit) must not touch it.
QPointer<LocalPageSchemeHandler>& handlerSlot()
{
    static QPointer<LocalPageSchemeHandler> handler;
    return handler;
}

LocalPageSchemeHandler* schemeHandler()
{
    QPointer<LocalPageSchemeHandler>& handler = handlerSlot();
    if (!handler) {
        handler = new LocalPageSchemeHandler(LocalPageLoader::profile());
        LocalPageLoader::profile()->installUrlSchemeHandler(LocalPageLoader::kScheme, handler);
    }
    return handler;
}

} // namespace

// The page inside the view: it lets the view show only its loader's current page and turns clicked
// web links into a hand-over to the browser.
class LocalWebPage : public QWebEnginePage
{
public:
    LocalWebPage(LocalPageLoader* loader, QObject* parent)
        : QWebEnginePage(LocalPageLoader::profile(), parent)
        , m_loader(loader)
    {
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        // The preview's Copy buttons put code on the clipboard; pasting from it stays off.
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
        s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
        s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    }

    void detach() { m_loader = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        return m_loader && m_loader->acceptNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
    }

    // A link that asks for a new window: catch the address it leads to and hand it over instead.
    QWebEnginePage* createWindow(WebWindowType) override
    {
        if (!m_loader) {
            return nullptr;
        }
        auto* catcher = new LinkCatcher(m_loader, this);
        return catcher;
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override
    {
        // Page messages may hold user text; they are not logged.
    }

private:
    class LinkCatcher : public QWebEnginePage
    {
    public:
        LinkCatcher(LocalPageLoader* loader, QObject* parent)
            : QWebEnginePage(LocalPageLoader::profile(), parent)
            , m_loader(loader)
        {
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        }

    protected:
        bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
        {
            if (isMainFrame && !m_done) {
                m_done = true;
                if (m_loader) {
                    m_loader->openExternally(url);
                }
                deleteLater();
            }
            return false;
        }

    private:
        QPointer<LocalPageLoader> m_loader;
        bool m_done = false;
    };

    QPointer<LocalPageLoader> m_loader;
};

void LocalPageLoader::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kScheme).name() == kScheme) {
        return;
    }
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so the pages count as a secure context (clipboard writes), and nothing more.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* LocalPageLoader::profile()
{
    // No storage name: an off-the-record profile, nothing of these pages reaches the disk.
    static QWebEngineProfile* shared = new QWebEngineProfile(qApp);
    return shared;
}

LocalPageLoader::LocalPageLoader(QWebEngineView* view, Platform::UrlOpener* opener)
    : QObject(view)
    , m_view(view)
    , m_opener(opener)
    , m_host(QUuid::createUuid().toString(QUuid::Id128))
{
    schemeHandler();
    m_page = new LocalWebPage(this, view);
    view->setPage(m_page);
    connect(m_page, &QWebEnginePage::loadFinished, this, &LocalPageLoader::loadFinished);
}

LocalPageLoader::~LocalPageLoader()
{
    if (handlerSlot()) {
        handlerSlot()->drop(m_host);
    }
    if (m_page) {
        m_page->detach();
    }
}

void LocalPageLoader::load(const LocalPage& page)
{
    if (!m_page) {
        return;
    }
    ++m_generation;
    const QString path = QStringLiteral("/page-%1.html").arg(m_generation);
    schemeHandler()->put(m_host, path, withPolicy(page.html, contentSecurityPolicy(page)).toUtf8());
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setHost(m_host);
    url.setPath(path);
    m_currentUrl = url;
    m_page->load(url);
}

bool LocalPageLoader::acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame)
{
    if (isMainFrame && url.adjusted(QUrl::RemoveFragment) == m_currentUrl) {
        return true;
    }
    if (isLinkClick) {
        openExternally(url);
    }
    return false;
}

void LocalPageLoader::openExternally(const QUrl& url)
{
    if (!Platform::UrlOpener::isWebAddress(url)) {
        return;
    }
    Platform::UrlOpener& opener = m_opener ? *m_opener : Platform::UrlOpener::shared();
    opener.open(url);
}

QString LocalPageLoader::hashSource(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("'sha256-") + QString::fromLatin1(digest.toBase64()) + QLatin1Char('\'');
}

QString LocalPageLoader::contentSecurityPolicy(const LocalPage& page)
{
    QStringList scriptSources;
    for (const QString& script : page.scripts) {
        scriptSources << hashSource(script);
    }
    if (!page.eventHandlers.isEmpty()) {
        scriptSources << QStringLiteral("'unsafe-hashes'");
        for (const QString& handler : page.eventHandlers) {
            scriptSources << hashSource(handler);
        }
    }
    scriptSources.removeDuplicates();
    if (scriptSources.isEmpty()) {
        scriptSources << QStringLiteral("'none'");
    }
    return QStringLiteral("default-src 'none'; script-src %1; style-src 'unsafe-inline'; "
                          "img-src data: %2:; font-src data:; form-action 'none'; base-uri 'none'")
        .arg(scriptSources.join(QLatin1Char(' ')), QString::fromLatin1(kScheme));
}

QString LocalPageLoader::withPolicy(const QString& html, const QString& policy)
{
    // The policy must come before any element of the page; after a leading doctype it keeps the page
    // in standards mode, and the parser places it in the head.
    static const QRegularExpression doctype(
        QStringLiteral("^\\s*<!doctype[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString escaped = policy;
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    const QString meta
        = QStringLiteral("<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"")
        + escaped + QStringLiteral("\">");
    const auto match = doctype.match(html);
    const qsizetype at = match.hasMatch() ? match.capturedEnd() : 0;
    QString result = html;
    result.insert(at, meta);
    return result;
}
