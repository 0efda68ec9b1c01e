// The browser-engine module: every use of Qt WebEngine in the program lives here, behind the
// interfaces of WebEngine/WebEngineApi.h. It links none of the program's own code.
#include "WebEngine/SiteProfile.h"
#include "WebEngine/WebEngineApi.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWidget>

namespace
{

using namespace WebEngineApi;

constexpr const char* kUserAgentScriptName = "tolvane-user-agent";
// An archive that never starts must not leave its listener behind, nor its caller waiting.
int g_archiveStartTimeoutMs = 60000;

// ---- Profiles -------------------------------------------------------------------------------------

QWebEngineProfile* g_siteProfile = nullptr;

QWebEngineProfile* siteProfile()
{
    if (g_siteProfile == nullptr) {
        // Parented to the application so it outlives every page (the site pages are gone before the
        // application object is).
        g_siteProfile = new QWebEngineProfile(
            QString::fromLatin1(SiteProfile::kStorageName), QCoreApplication::instance());
        g_siteProfile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
        g_siteProfile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
        g_siteProfile->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
        g_siteProfile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        QObject::connect(g_siteProfile, &QObject::destroyed, [] { g_siteProfile = nullptr; });
    }
    return g_siteProfile;
}

// No storage name: an off-the-record profile, nothing of the generated pages reaches the disk.
QWebEngineProfile* localProfile()
{
    static QWebEngineProfile* shared = new QWebEngineProfile(QCoreApplication::instance());
    return shared;
}

// Must precede every profile: the engine fixes its schemes when it starts.
void registerLocalScheme()
{
    if (QWebEngineUrlScheme::schemeByName(kLocalPageScheme).name() == kLocalPageScheme) {
        return;
    }
    QWebEngineUrlScheme scheme(kLocalPageScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so the pages count as a secure context (clipboard writes), and nothing more.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// ---- Site pages -----------------------------------------------------------------------------------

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

// Writes `page` as MHTML to `path`; `starting` (owned by the caller's view, which outlives its page)
// is set while the engine has not yet begun the file.
void savePageArchive(
    QWebEnginePage* page, const QString& path, bool* starting, std::function<void(const QString& error)> done)
{
    // The engine keeps one file name for the next page save: a second save asked before the first
    // one's download exists would take the first's name and send the first to the Downloads folder.
    if (*starting) {
        done(QStringLiteral("another archive of this page is still being started"));
        return;
    }
    *starting = true;
    QWebEngineProfile* profile = page->profile();
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(profile, &QWebEngineProfile::downloadRequested, page,
        [starting, page, connection, done](QWebEngineDownloadRequest* download) {
            if (download->page() != page || !download->isSavePageDownload()) {
                return;
            }
            QObject::disconnect(*connection);
            *starting = false;
            QObject::connect(
                download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download, done] {
                    if (!download->isFinished()) {
                        return;
                    }
                    done(download->state() == QWebEngineDownloadRequest::DownloadCompleted
                            ? QString()
                            : download->interruptReasonString());
                });
        });
    page->save(path, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
    QTimer::singleShot(g_archiveStartTimeoutMs, page, [starting, connection, done] {
        // Still listening: the archive never started, and the caller hears so.
        if (QObject::disconnect(*connection)) {
            *starting = false;
            done(QStringLiteral("the archive did not start"));
        }
    });
}

class SiteViewImpl;

// A page of a site or of one of its pop-ups; its new windows and file choosers go to the site.
class SitePage final : public QWebEnginePage
{
public:
    SitePage(SiteViewImpl* owner, QObject* parent, bool isPopup = false);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override;
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList&, const QStringList& acceptedMimeTypes) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override
    {
        // A site's console messages may hold what the user typed; they never reach the terminal.
    }

    // A site's dialogs are answered at once, without a window: a modal dialog would stop the tray and
    // the status menu, and a page that asks again and again would lock the program. Alerts are taken
    // as read, questions as declined, prompts as cancelled; leaving a page is always allowed, so the
    // program can take the view elsewhere.
    void javaScriptAlert(const QUrl&, const QString&) override { }
    bool javaScriptConfirm(const QUrl&, const QString& message) override { return isLeavePageQuestion(message); }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }

private:
    static bool isLeavePageQuestion(const QString& message);
    void refused(const QUrl& url, bool isMainFrame);

    QPointer<SiteViewImpl> m_owner;
    bool m_isPopup;
};

// Pages never make the engine hand an address to the desktop (which would start whatever program
// owns the scheme): an address of a scheme the engine does not know itself is dropped at once. (Letting
// such addresses through to the navigation check instead made the engine crash now and then.)
void refuseUnknownSchemes(QWebEnginePage* page)
{
    page->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

// Where a site page and its pop-ups may go: the web, and what a page builds inside itself (blank
// documents; data and blob frames). A local file only opens in the top frame, where only the program
// itself or another local page can send it: the engine refuses local files to web pages on its own.
bool isPermittedSiteNavigation(const QUrl& url, bool isMainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme == QLatin1String("about")
        && (url.path() == QLatin1String("blank") || (!isMainFrame && url.path() == QLatin1String("srcdoc")))) {
        return true;
    }
    if (!isMainFrame && (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))) {
        return true;
    }
    return isMainFrame && scheme == QLatin1String("file");
}

class SiteViewImpl final : public QObject, public SiteView
{
public:
    SiteViewImpl(SiteHost* host, QWidget* parent, bool allowsScripts, bool scriptsCanOpenWindows)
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

    ~SiteViewImpl() override
    {
        // The page goes before the interceptor it points at.
        delete m_view.data();
    }

    QWidget* widget() override { return m_view; }
    QUrl url() const override { return m_view ? m_view->url() : QUrl(); }
    void load(const QUrl& url) override { m_view->load(url); }
    void reload() override { m_view->reload(); }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    void setZoomFactor(double factor) override { m_view->setZoomFactor(factor); }

    void setUserAgent(const QString& userAgent, const QString& overrideScript) override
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

    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
    {
        m_view->page()->runJavaScript(
            script, QWebEngineScript::ApplicationWorld, [done = std::move(done)](const QVariant& value) {
                if (done) {
                    done(value);
                }
            });
    }

    void printToPdf(std::function<void(const QByteArray&)> done) override
    {
        m_view->page()->printToPdf([done = std::move(done)](const QByteArray& bytes) { done(bytes); });
    }

    void saveArchive(const QString& path, std::function<void(const QString& error)> done) override
    {
        savePageArchive(m_view->page(), path, &m_archiveStarting, std::move(done));
    }

    QWebEnginePage* openPopup()
    {
        // A window of its own, 800 x 600, titled, closable and resizable; the page decides nothing
        // about its size or position.
        auto* window = new QWidget(nullptr,
            Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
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

    QStringList chooseFiles(bool multiple, const QStringList& acceptedMimeTypes)
    {
        return m_host->chooseFiles(multiple, acceptedMimeTypes);
    }

    void navigationRefused(const QUrl& url) { m_host->navigationRefused(url); }

private:
    void configure(QWebEnginePage* page) const
    {
        QWebEngineSettings* settings = page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, m_allowsScripts);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, m_scriptsCanOpenWindows);
    }

    SiteHost* m_host;
    bool m_allowsScripts;
    bool m_scriptsCanOpenWindows;
    QPointer<QWebEngineView> m_view;
    std::unique_ptr<UserAgentInterceptor> m_interceptor;
    // A page save was asked for and its download does not exist yet.
    bool m_archiveStarting = false;
};

SitePage::SitePage(SiteViewImpl* owner, QObject* parent, bool isPopup)
    : QWebEnginePage(siteProfile(), parent)
    , m_owner(owner)
    , m_isPopup(isPopup)
{
    // An address of a scheme the engine does not know never reaches the navigation check: the engine
    // drops it (see refuseUnknownSchemes) and reports a load of it that stopped, which is where it is
    // seen.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        const bool ended = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
            || info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
        if (ended && !info.url().scheme().isEmpty()
            && !isPermittedSiteNavigation(info.url(), true)) {
            refused(info.url(), true);
        }
    });
}

bool SitePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (isPermittedSiteNavigation(url, isMainFrame)) {
        return true;
    }
    refused(url, isMainFrame);
    return false;
}

void SitePage::refused(const QUrl& url, bool isMainFrame)
{
    if (m_owner) {
        m_owner->navigationRefused(url);
    }
    // A pop-up opened only to go there would stay an empty window: it closes instead. (Until its first
    // page arrives, a pop-up reports the address it was opened with as its own.)
    const QUrl shown = this->url();
    if (m_isPopup && isMainFrame
        && (shown.isEmpty() || shown == url || shown == QUrl(QStringLiteral("about:blank")))) {
        QTimer::singleShot(0, this, [this] { emit windowCloseRequested(); });
    }
}

bool SitePage::isLeavePageQuestion(const QString& message)
{
    // The engine asks the leave-page question through the confirm hook, in its own words.
    return message
        == QCoreApplication::translate(
            "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

QWebEnginePage* SitePage::createWindow(WebWindowType)
{
    return m_owner ? m_owner->openPopup() : nullptr;
}

QStringList SitePage::chooseFiles(
    FileSelectionMode mode, const QStringList&, const QStringList& acceptedMimeTypes)
{
    if (mode == FileSelectUploadFolder || !m_owner) {
        // Folders cannot be chosen; the page sees a cancelled choice.
        return {};
    }
    return m_owner->chooseFiles(mode == FileSelectOpenMultiple, acceptedMimeTypes);
}

// ---- Generated pages ------------------------------------------------------------------------------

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
        handler = new LocalPageSchemeHandler(localProfile());
        localProfile()->installUrlSchemeHandler(kLocalPageScheme, handler);
    }
    return handler;
}

class LocalPageEngineImpl;

// The page inside the view: it lets the view show only its loader's current page and turns clicked
// web links into a hand-over to the browser.
class LocalWebPage : public QWebEnginePage
{
public:
    LocalWebPage(LocalPageEngineImpl* engine, QObject* parent)
        : QWebEnginePage(localProfile(), parent)
        , m_engine(engine)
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
        refuseUnknownSchemes(this);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // A link that asks for a new window: catch the address it leads to and hand it over instead.
    QWebEnginePage* createWindow(WebWindowType) override;

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override
    {
        // Page messages may hold user text; they are not logged.
    }

private:
    QPointer<LocalPageEngineImpl> m_engine;
};

class LocalPageEngineImpl final : public QObject, public LocalPageEngine
{
public:
    LocalPageEngineImpl(QWebEngineView* view, LocalPageClient* client)
        : m_client(client)
    {
        schemeHandler();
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
                const QString script = QStringLiteral("window.scrollTo(%1, %2);")
                                           .arg(m_lastScroll.x())
                                           .arg(m_lastScroll.y());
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

    ~LocalPageEngineImpl() override
    {
        m_client = nullptr;
        if (handlerSlot() && !m_servedHost.isEmpty()) {
            handlerSlot()->drop(m_servedHost);
        }
    }

    void show(const QUrl& url, const QByteArray& body) override
    {
        if (!m_page) {
            return;
        }
        if (!m_servedHost.isEmpty() && m_servedHost != url.host()) {
            schemeHandler()->drop(m_servedHost);
        }
        m_servedHost = url.host();
        schemeHandler()->put(m_servedHost, url.path(), body);
        m_loading = true;
        m_shownUrl = url;
        m_page->load(url);
    }

    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override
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

    void printToPdf(std::function<void(const QByteArray&)> done) override
    {
        if (!m_page) {
            done(QByteArray());
            return;
        }
        m_page->printToPdf([done = std::move(done)](const QByteArray& bytes) { done(bytes); });
    }

    void saveArchive(const QString& path, std::function<void(const QString& error)> done) override
    {
        if (!m_page) {
            done(QStringLiteral("the page is gone"));
            return;
        }
        savePageArchive(m_page, path, &m_archiveStarting, std::move(done));
    }

    void setZoomFactor(double factor) override
    {
        if (m_page) {
            m_page->setZoomFactor(factor);
        }
    }

    void setKeepsScrollPosition(bool keep) override { m_keepsScroll = keep; }

    bool acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame)
    {
        return m_client != nullptr && m_client->acceptNavigation(url, isLinkClick, isMainFrame);
    }

    void openExternally(const QUrl& url)
    {
        if (m_client != nullptr) {
            m_client->openExternally(url);
        }
    }

private:
    LocalPageClient* m_client;
    bool m_archiveStarting = false;
    QString m_servedHost;
    QPointer<LocalWebPage> m_page;
    bool m_keepsScroll = false;
    bool m_loading = false;
    QUrl m_shownUrl;
    bool m_reloadedAfterStop = false;
    bool m_restoring = false;
    QPointF m_lastScroll;
};

class LinkCatcher : public QWebEnginePage
{
public:
    LinkCatcher(LocalPageEngineImpl* engine, QObject* parent)
        : QWebEnginePage(localProfile(), parent)
        , m_engine(engine)
    {
        settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        refuseUnknownSchemes(this);
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame && !m_done) {
            m_done = true;
            if (m_engine) {
                m_engine->openExternally(url);
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<LocalPageEngineImpl> m_engine;
    bool m_done = false;
};

bool LocalWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    return m_engine && m_engine->acceptNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
}

QWebEnginePage* LocalWebPage::createWindow(WebWindowType)
{
    if (!m_engine) {
        return nullptr;
    }
    return new LinkCatcher(m_engine, this);
}

// ---- The module -----------------------------------------------------------------------------------

QWebEnginePage::WebAction webAction(EditingAction action)
{
    switch (action) {
    case EditingAction::cut:
        return QWebEnginePage::Cut;
    case EditingAction::copy:
        return QWebEnginePage::Copy;
    case EditingAction::paste:
        return QWebEnginePage::Paste;
    case EditingAction::selectAll:
        return QWebEnginePage::SelectAll;
    case EditingAction::undo:
        return QWebEnginePage::Undo;
    case EditingAction::redo:
        return QWebEnginePage::Redo;
    }
    return QWebEnginePage::NoWebAction;
}

class ModuleImpl final : public Module
{
public:
    int version() const override { return kVersion; }

    std::unique_ptr<SiteView> createSiteView(
        SiteHost* host, QWidget* parent, bool allowsScripts, bool scriptsCanOpenWindows) override
    {
        return std::make_unique<SiteViewImpl>(host, parent, allowsScripts, scriptsCanOpenWindows);
    }

    QWidget* createView(QWidget* parent) override { return new QWebEngineView(parent); }

    std::unique_ptr<LocalPageEngine> attachLocalPage(QWidget* view, LocalPageClient* client) override
    {
        auto* engineView = qobject_cast<QWebEngineView*>(view);
        if (engineView == nullptr) {
            return nullptr;
        }
        return std::make_unique<LocalPageEngineImpl>(engineView, client);
    }

    bool triggerEditingAction(QWidget* widget, EditingAction action) override
    {
        auto* view = qobject_cast<QWebEngineView*>(widget);
        if (view == nullptr) {
            return false;
        }
        view->page()->triggerAction(webAction(action));
        return true;
    }

    bool siteProfileExists() const override { return g_siteProfile != nullptr; }
};

} // namespace

extern "C" Q_DECL_EXPORT void tolvane_web_engine_set_archive_start_timeout_for_testing(int ms)
{
    g_archiveStartTimeoutMs = ms;
}

extern "C" Q_DECL_EXPORT WebEngineApi::Module* tolvane_web_engine_module()
{
    static ModuleImpl* module = [] {
        registerLocalScheme();
        return new ModuleImpl;
    }();
    return module;
}
