#pragma once

#include <QPointer>
#include <QWebEnginePage>

class LocalPageEngineImpl;

// The page a generated page's link opens as a new window: it never shows anything, but hands the first
// address it is sent to over to the loader (for the browser) and goes away.
class LinkCatcher : public QWebEnginePage
{
public:
    LinkCatcher(LocalPageEngineImpl* engine, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override;

private:
    QPointer<LocalPageEngineImpl> m_engine;
    bool m_done = false;
};
