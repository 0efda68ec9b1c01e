#pragma once

#include "WebEngine/WebEngineApi.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QUrl>

class LocalWebPage;
class QWebEngineView;

// The engine side of a view of generated pages: serves its loader's page under the private scheme,
// shows it, keeps the reader's place across loads when asked to, and loads the page again when the
// process that drew it went away.
class LocalPageEngineImpl final : public QObject, public WebEngineApi::LocalPageEngine
{
public:
    LocalPageEngineImpl(QWebEngineView* view, WebEngineApi::LocalPageClient* client);
    ~LocalPageEngineImpl() override;

    void show(const QUrl& url, const QByteArray& body) override;
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void printToPdf(std::function<void(const QByteArray&)> done) override;
    void saveArchive(const QString& path, std::function<void(const QString& error)> done) override;
    void setZoomFactor(double factor) override;
    void setKeepsScrollPosition(bool keep) override;

    // What the view's pages ask of the loader.
    bool acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame);
    void openExternally(const QUrl& url);

private:
    WebEngineApi::LocalPageClient* m_client;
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
