/*
 * The page generated content is shown in: it sets what scripts may do, asks the engine object
 * about every navigation, and answers requests for a new window with a LinkCatcher.
 */
#include "WebEngine/LocalWebPage.h"

#include "WebEngine/EngineProfiles.h"
#include "WebEngine/LinkCatcher.h"
#include "WebEngine/LocalPageEngineImpl.h"
#include "WebEngine/UnknownSchemes.h"

#include <QWebEngineSettings>

LocalWebPage::LocalWebPage(LocalPageEngineImpl* engine, QObject* parent)
    : QWebEnginePage(EngineProfiles::local(), parent)
    , m_engine(engine)
{
    QWebEngineSettings* s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    // Stops windows that scripts open unasked; a link the user clicks can still reach
    // createWindow.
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

bool LocalWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Once the engine object is gone, every navigation is refused.
    return m_engine && m_engine->acceptNavigation(url, type == NavigationTypeLinkClicked, isMainFrame);
}

QWebEnginePage* LocalWebPage::createWindow(WebWindowType)
{
    if (!m_engine) {
        return nullptr;
    }
    // A child of this page, so a catcher that never receives an address is deleted with it.
    return new LinkCatcher(m_engine, this);
}
