/*
 * Takes the first main-frame address it is asked to load, passes it to the engine object if that
 * still lives, and refuses every navigation.
 */
#include "WebEngine/LinkCatcher.h"

#include "WebEngine/EngineProfiles.h"
#include "WebEngine/LocalPageEngineImpl.h"
#include "WebEngine/UnknownSchemes.h"

#include <QWebEngineSettings>

LinkCatcher::LinkCatcher(LocalPageEngineImpl* engine, QObject* parent)
    : QWebEnginePage(EngineProfiles::local(), parent)
    , m_engine(engine)
{
    settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    refuseUnknownSchemes(this);
}

bool LinkCatcher::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame)
{
    if (isMainFrame && !m_done) {
        m_done = true;
        if (m_engine) {
            m_engine->openExternally(url);
        }
        // Deferred, because the engine is still inside a call on this page.
        deleteLater();
    }
    return false;
}
