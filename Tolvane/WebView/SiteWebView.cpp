/*
 * Puts off the browser engine behind one widget until a show, a load while visible, engineView()
 * or saveArchive() needs it. Until then load(), setZoomFactor() and setCustomUserAgent() only
 * store their values, and startEngine() hands them to the new engine, the address last. The page
 * area holds the engine's widget or one of two labels: a lasting one when the module could not be
 * loaded, and a passing one after a renderer stopped, which load(), reload() or the next show
 * takes away.
 */
#include "WebView/SiteWebView.h"

#include "Commands/QNKeyboardShortcuts.h"
#include "Platform/Log.h"
#include "WebView/FileUploadChooser.h"
#include "WebView/ScriptingHelper.h"
#include "WebView/WebEngineLoader.h"

#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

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
    // Left to itself the engine would go after the members declared below it, such as m_popups and
    // m_pendingUrl; the reset ends it while they still exist, so a host call made during its
    // teardown would find them.
    m_engine.reset();
}

QUrl SiteWebView::url() const
{
    if (m_engine != nullptr) {
        const QUrl shown = m_engine->url();
        return shown.isEmpty() ? m_pendingUrl : shown;
    }
    return m_pendingUrl;
}

QWidget* SiteWebView::engineView()
{
    startEngine();
    return m_engine != nullptr ? m_engine->widget() : nullptr;
}

void SiteWebView::back()
{
    if (m_engine != nullptr) {
        m_engine->back();
    }
}

void SiteWebView::forward()
{
    if (m_engine != nullptr) {
        m_engine->forward();
    }
}

void SiteWebView::printToPdf(std::function<void(const QByteArray&)> done)
{
    if (m_engine != nullptr) {
        m_engine->printToPdf(std::move(done));
    }
}

void SiteWebView::saveArchive(const QString& path, std::function<void(const QString& error)> done)
{
    startEngine();
    if (m_engine == nullptr) {
        // On failure `done` runs before this function returns, with the label's text; it must hold
        // a callable, as it is not checked.
        done(engineFailureText());
        return;
    }
    m_engine->saveArchive(path, std::move(done));
}

QString SiteWebView::engineFailureText() const
{
    return m_failure != nullptr ? m_failure->text() : QString();
}

void SiteWebView::load(const QUrl& url)
{
    // Stored first because startEngine() loads this address itself; the return below then keeps it
    // from being loaded twice. While the view is hidden, only the latest address asked for
    // survives until the show.
    m_pendingUrl = url;
    if (m_engine == nullptr) {
        if (isVisible()) {
            startEngine();
        }
        return;
    }
    showPageAgain();
    m_engine->load(url);
}

void SiteWebView::reload()
{
    if (m_engine == nullptr) {
        return;
    }
    showPageAgain();
    if (m_engine->url().isEmpty() && m_pendingUrl.isValid()) {
        m_engine->load(m_pendingUrl);
    } else {
        m_engine->reload();
    }
}

QString SiteWebView::stoppedText() const
{
    // isHidden() reads the label's own flag, not whether its parents are on screen, so the notice
    // still counts while the whole view is hidden; showEvent() relies on that.
    return m_stopped != nullptr && !m_stopped->isHidden() ? m_stopped->text() : QString();
}

void SiteWebView::rendererStopped(bool crashed)
{
    TOLVANE_LOG(QStringLiteral("a page's renderer %1").arg(crashed ? "crashed" : "was ended"));
    if (m_engine == nullptr) {
        return;
    }
    // A blank pane would look like a page still loading: the page says it stopped and how to get it back.
    if (m_stopped == nullptr) {
        m_stopped = new QLabel(this);
        m_stopped->setObjectName(QStringLiteral("PageStopped"));
        m_stopped->setAlignment(Qt::AlignCenter);
        m_stopped->setWordWrap(true);
        m_stopped->setContentsMargins(16, 16, 16, 16);
        m_layout->addWidget(m_stopped);
    }
    m_stopped->setText(QStringLiteral("This page stopped: the process that showed it %1.\n"
                                      "It loads again when it is shown again, or with %2.")
                           .arg(crashed ? QStringLiteral("crashed") : QStringLiteral("was ended"),
                               keyDescription(QNKeyboardShortcuts::reload)));
    m_engine->widget()->hide();
    m_stopped->show();
}

void SiteWebView::showPageAgain()
{
    if (m_stopped == nullptr || m_stopped->isHidden()) {
        return;
    }
    m_stopped->hide();
    // m_engine cannot be null here: the notice is made only while an engine exists, and the engine
    // goes only in the destructor.
    m_engine->widget()->show();
}

void SiteWebView::setZoomFactor(double factor)
{
    m_zoom = factor;
    if (m_engine != nullptr) {
        m_engine->setZoomFactor(factor);
    }
}

void SiteWebView::setCustomUserAgent(const QString& userAgent)
{
    m_userAgent = userAgent;
    if (m_engine != nullptr) {
        m_engine->setUserAgent(
            m_userAgent, m_userAgent.isEmpty() ? QString() : userAgentOverrideScript(m_userAgent));
    }
}

void SiteWebView::runJavaScript(
    const QString& script, QObject* context, std::function<void(const QVariant&)> done)
{
    if (m_engine == nullptr) {
        return;
    }
    // The answer may come after either object is gone. The raw `context` is only compared with
    // null, to tell a caller who gave none, and still gets the value, from one whose object has
    // died.
    QPointer<QObject> contextGuard(context);
    QPointer<SiteWebView> selfGuard(this);
    m_engine->runJavaScript(
        script, [contextGuard, selfGuard, context, done = std::move(done)](const QVariant& value) {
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

// `configurable` lets the script run again in the same page, for example with another agent, where
// a second definition of the property would otherwise throw.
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
    // A page whose renderer stopped while it was away (or before it was hidden) comes back as it shows.
    if (!stoppedText().isEmpty()) {
        reload();
    }
}

void SiteWebView::startEngine()
{
    // A failed attempt is final for this view: the label stays and later shows do not try the
    // module again.
    if (m_engine != nullptr || m_failure != nullptr) {
        return;
    }
    WebEngineApi::Module* module = WebEngineLoader::module();
    if (module == nullptr) {
        // The rest of the program goes on; the page area says what is missing.
        m_failure = new QLabel(
            QStringLiteral("Web pages cannot be shown: the web engine module could not be loaded.\n%1")
                .arg(WebEngineLoader::errorString()),
            this);
        m_failure->setAlignment(Qt::AlignCenter);
        m_failure->setWordWrap(true);
        m_failure->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_layout->addWidget(m_failure);
        return;
    }
    m_engine = module->createSiteView(this, this, m_configuration.allowsContentJavaScript,
        m_configuration.javaScriptCanOpenWindowsAutomatically);
    // Agent and zoom go in before the load, so the first request already carries the agent.
    if (!m_userAgent.isEmpty()) {
        m_engine->setUserAgent(m_userAgent, userAgentOverrideScript(m_userAgent));
    }
    m_engine->setZoomFactor(m_zoom);
    m_layout->addWidget(m_engine->widget());
    if (m_pendingUrl.isValid() && !m_pendingUrl.isEmpty()) {
        m_engine->load(m_pendingUrl);
    }
    // Emitted at most once per view, after m_engine is set and any remembered load has been asked
    // for.
    emit engineStarted();
}

QStringList SiteWebView::chooseFiles(bool multiple, const QStringList& acceptedMimeTypes)
{
    return FileUploadChooser::shared().chooseFiles(window(), multiple, acceptedMimeTypes);
}

bool SiteWebView::mayOpenPopup()
{
    // However often a page clicks or asks, it never fills the desktop with windows; a window the page
    // or the user closes makes room again.
    const qsizetype open = popupWindows().size();
    if (open < kMostOpenPopups) {
        return true;
    }
    TOLVANE_LOG(QStringLiteral("refused a pop-up window of the %1 page: %2 of its pop-ups are open")
                    .arg(viewName(m_kind))
                    .arg(open));
    return false;
}

void SiteWebView::popupOpened(QWidget* window)
{
    // Entries of destroyed windows are dropped first, so the list does not grow with each pop-up;
    // appending keeps it oldest first.
    m_popups.removeIf([](const QPointer<QWidget>& popup) { return popup.isNull(); });
    m_popups.append(window);
}

void SiteWebView::navigationRefused(const QUrl& url)
{
    // The scheme says what was refused; the rest of the address may carry private data.
    TOLVANE_LOG(QStringLiteral("refused to let the %1 page open a \"%2:\" address; site pages open only web "
                               "addresses")
                    .arg(viewName(m_kind), url.scheme().left(32)));
}
