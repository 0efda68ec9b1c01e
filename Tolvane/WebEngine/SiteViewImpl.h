#pragma once

#include "WebEngine/WebEngineApi.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWebEnginePage;
class SitePage;
class QWebEngineView;
class UserAgentInterceptor;

// One site's browser view: its page in the shared site profile, the user agent it sends, and the
// pop-up windows its page opens.
class SiteViewImpl final : public QObject, public WebEngineApi::SiteView
{
public:
    SiteViewImpl(
        WebEngineApi::SiteHost* host, QWidget* parent, bool allowsScripts, bool scriptsCanOpenWindows);
    ~SiteViewImpl() override;

    QWidget* widget() override;
    QUrl url() const override;
    void load(const QUrl& url) override;
    void reload() override;
    void back() override;
    void forward() override;
    void setZoomFactor(double factor) override;
    void setUserAgent(const QString& userAgent, const QString& overrideScript) override;
    void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) override;
    void printToPdf(std::function<void(const QByteArray&)> done) override;
    void saveArchive(const QString& path, std::function<void(const QString& error)> done) override;

    // What the view's pages hand on to the host.
    SitePage* openPopup();
    QStringList chooseFiles(bool multiple, const QStringList& acceptedMimeTypes);
    void navigationRefused(const QUrl& url);

private:
    void configure(QWebEnginePage* page) const;

    WebEngineApi::SiteHost* m_host;
    bool m_allowsScripts;
    bool m_scriptsCanOpenWindows;
    QPointer<QWebEngineView> m_view;
    std::unique_ptr<UserAgentInterceptor> m_interceptor;
    // A page save was asked for and its download does not exist yet.
    bool m_archiveStarting = false;
};
