#include "WebEngine/SitePage.h"

#include "WebEngine/EngineProfiles.h"
#include "WebEngine/SiteViewImpl.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWebEngineLoadingInfo>

SitePage::SitePage(SiteViewImpl* owner, QObject* parent, bool isPopup)
    : QWebEnginePage(EngineProfiles::site(), parent)
    , m_owner(owner)
    , m_isPopup(isPopup)
{
    // An address of a scheme the engine does not know never reaches the navigation check: the engine
    // drops it (see refuseUnknownSchemes) and reports a load of it that stopped, which is where it is
    // seen.
    connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        const bool ended = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
            || info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
        if (ended && !info.url().scheme().isEmpty() && !isPermittedNavigation(info.url(), true)) {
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
    if (scheme == QLatin1String("about")
        && (url.path() == QLatin1String("blank")
            || (!isMainFrame && url.path() == QLatin1String("srcdoc")))) {
        return true;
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

void SitePage::refused(const QUrl& url, bool isMainFrame)
{
    if (m_owner) {
        m_owner->navigationRefused(url);
    }
    // A pop-up opened only to go there would stay an empty window: it closes instead. (Until its first
    // page arrives, a pop-up reports the address it was opened with as its own.) A blank page is empty
    // whatever fragment or query its address carries.
    const QUrl shown = this->url();
    const bool blank = shown.scheme() == QLatin1String("about") && shown.path() == QLatin1String("blank");
    if (m_isPopup && isMainFrame && (shown.isEmpty() || shown == url || blank)) {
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
