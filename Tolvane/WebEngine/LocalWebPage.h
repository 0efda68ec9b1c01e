#pragma once

#include <QPointer>
#include <QWebEnginePage>

class LocalPageEngineImpl;

// The page inside a view of generated pages: it lets the view show only its loader's current page and
// turns clicked web links into a hand-over to the browser.
class LocalWebPage : public QWebEnginePage
{
public:
    LocalWebPage(LocalPageEngineImpl* engine, QObject* parent);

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
