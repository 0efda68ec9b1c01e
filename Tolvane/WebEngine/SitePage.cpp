#include "WebEngine/SitePage.h"

#include "WebEngine/EngineProfiles.h"
#include "WebEngine/SiteViewImpl.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>

SitePage::SitePage(SiteViewImpl* owner, QObject* parent, bool isPopup)
    : QWebEnginePage(EngineProfiles::site(), parent)
    , m_owner(owner)
    , m_isPopup(isPopup)
{
    // Two refusals never reach the navigation check. An address of a scheme the engine does not know is
    // dropped (see refuseUnknownSchemes) and reported as a load of it that stopped; one of the engine's
    // own pages is replaced by its blocked page, which loads without asking. Both are seen here.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && !info.url().scheme().isEmpty()
            && !isPermittedNavigation(info.url(), true)) {
            refused(info.url(), true);
        }
    });
}

// The web, and what a page builds inside itself (blank documents; data and blob frames). A local file
// only opens in the top frame, where only the program itself or another local page can send it: the
// engine refuses local files to web pages on its own.
bool SitePage::isPermittedNavigation(const QUrl& url, bool isMainFrame)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return true;
    }
    if (scheme == QLatin1String("about")) {
        // The engine puts its own blank page, marked so, in place of an address it blocked: that is a
        // refusal, not a page.
        if (url.path() == QLatin1String("blank")) {
            return url.fragment() != QLatin1String("blocked");
        }
        return !isMainFrame && url.path() == QLatin1String("srcdoc");
    }
    if (!isMainFrame && (scheme == QLatin1String("data") || scheme == QLatin1String("blob"))) {
        return true;
    }
    return isMainFrame && scheme == QLatin1String("file");
}

bool SitePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (isPermittedNavigation(url, isMainFrame)) {
        return true;
    }
    refused(url, isMainFrame);
    return false;
}

namespace
{

bool isBlank(const QUrl& url)
{
    // A blank page is empty whatever fragment or query its address carries.
    return url.isEmpty() || (url.scheme() == QLatin1String("about") && url.path() == QLatin1String("blank"));
}

} // namespace

void SitePage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel level, const QString& message, int, const QString&)
{
    // A page of the web may not send a window to a local file or to the engine's own pages, nor a top
    // frame to a data address; the engine drops such a navigation before any check of ours sees it and
    // only says so in the console of the page whose script asked. The window sent there, this page or
    // a pop-up it opened, is left showing nothing: it closes instead of taking the place of a pop-up.
    // (A page writing the same words itself can only close its own empty windows, as it may anyway.)
    if (level != ErrorMessageLevel
        || !(message.startsWith(QLatin1String("Not allowed to load local resource: "))
            || message.startsWith(QLatin1String("Not allowed to navigate top frame to data URL: ")))) {
        return;
    }
    closeIfEmpty();
    m_popups.removeIf([](const QPointer<SitePage>& popup) { return popup.isNull(); });
    for (const QPointer<SitePage>& popup : std::as_const(m_popups)) {
        popup->closeIfEmpty();
    }
}

QString SitePage::showsNothingScript()
{
    // True when nothing in the document draws: no text with a visible extent, no element with an area
    // (the body and the root always have one, so they count by their background only), and no image,
    // frame, canvas or control laid out, even one still waiting for its content. Stops at the first
    // thing found, so a large document built by the opener costs one short walk at most.
    return QStringLiteral(R"JS((() => {
    const root = document.documentElement;
    if (!root) return true;
    const body = document.body;
    const hasArea = (rect) => rect.width > 0 && rect.height > 0;
    for (const element of [root, body]) {
        if (!element) continue;
        const style = getComputedStyle(element);
        if (style.backgroundImage !== 'none' || !/(^transparent$|,\s*0\)$)/.test(style.backgroundColor)) {
            return false;
        }
    }
    const embedded = new Set(['img', 'video', 'canvas', 'iframe', 'embed', 'object', 'svg', 'input',
        'textarea', 'select', 'button']);
    for (const element of root.querySelectorAll('*')) {
        if (element === body) continue;
        if (hasArea(element.getBoundingClientRect())
            || (embedded.has(element.localName) && element.getClientRects().length > 0)) {
            return false;
        }
    }
    const texts = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let text = texts.nextNode(); text; text = texts.nextNode()) {
        if (!/\S/.test(text.data)) continue;
        range.selectNodeContents(text);
        for (const rect of range.getClientRects()) {
            if (hasArea(rect)) return false;
        }
    }
    return true;
})())JS");
}

void SitePage::closeIfEmpty()
{
    if (!m_isPopup || !isBlank(url())) {
        return;
    }
    // A blank pop-up its opener built something visible in is a page like any other and stays. What
    // counts is what draws, not what the document holds: an opener's empty text node or empty element
    // leaves the window as blank as none, and must not keep it open.
    QPointer<SitePage> self(this);
    runJavaScript(showsNothingScript(), QWebEngineScript::ApplicationWorld, [self](const QVariant& empty) {
        if (self && empty.toBool() && isBlank(self->url())) {
            emit self->windowCloseRequested();
        }
    });
}

void SitePage::refused(const QUrl& url, bool isMainFrame)
{
    if (m_owner) {
        m_owner->navigationRefused(url);
    }
    // A pop-up opened only to go there would stay an empty window: it closes instead. (Until its first
    // page arrives, a pop-up reports the address it was opened with as its own.)
    const QUrl shown = this->url();
    if (m_isPopup && isMainFrame && (shown == url || isBlank(shown))) {
        QTimer::singleShot(0, this, [this] { emit windowCloseRequested(); });
    }
}

bool SitePage::isLeavePageQuestion(const QString& message)
{
    // The engine asks the leave-page question through the confirm hook, in its own words.
    return message
        == QCoreApplication::translate("QWebEnginePage",
            "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

QWebEnginePage* SitePage::createWindow(WebWindowType)
{
    SitePage* popup = m_owner ? m_owner->openPopup() : nullptr;
    if (popup != nullptr) {
        m_popups.removeIf([](const QPointer<SitePage>& old) { return old.isNull(); });
        m_popups.append(popup);
    }
    return popup;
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
