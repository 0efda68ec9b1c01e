#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebEngineView>

class QWebEngineProfile;
class LocalWebPage;

namespace Platform
{
class UrlOpener;
}

// A page the program writes itself (a Markdown preview, a search answer, the release notes, the
// font-size sample). `scripts` are the bodies of the page's own inline <script> elements and
// `eventHandlers` the texts of its own inline handlers (such as "copyCode(this)"), each exactly as
// written in `html` (with \n line ends). Only those run: any other script that finds its way into the
// HTML, for example through rendered Markdown, is refused by the page's content security policy.
struct LocalPage {
    QString html;
    QStringList scripts;
    QStringList eventHandlers;
};

// Shows generated pages in a web view under the private "tolvane-page" scheme. Each page carries a
// content security policy that lets only its declared scripts run and loads nothing from outside
// (images only from data: and the page's own scheme). A clicked http or https link opens in the
// default browser; the view itself never leaves the page, and other links do nothing.
class LocalPageLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* kScheme = "tolvane-page";

    // Must run before the QApplication is made (main() and the web tests' main call it).
    static void registerScheme();

    // The in-memory profile that serves generated pages; it keeps nothing on disk.
    static QWebEngineProfile* profile();

    // Gives `view` a page of the private profile. `opener` (not owned) receives clicked web links;
    // null uses the shared opener.
    explicit LocalPageLoader(QWebEngineView* view, Platform::UrlOpener* opener = nullptr);
    ~LocalPageLoader() override;

    void load(const LocalPage& page);

    // The address of the page shown last (empty before the first load).
    QUrl currentUrl() const { return m_currentUrl; }
    QWebEngineView* view() const { return m_view; }

    // The policy a page is served with.
    static QString contentSecurityPolicy(const LocalPage& page);
    // The CSP source expression for one script or handler text: 'sha256-<base64>'.
    static QString hashSource(const QString& text);
    // `html` with the policy (and the UTF-8 charset) placed before anything else the page holds.
    static QString withPolicy(const QString& html, const QString& policy);

signals:
    void loadFinished(bool ok);

private:
    friend class LocalWebPage;
    bool acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame);
    void openExternally(const QUrl& url);

    QPointer<QWebEngineView> m_view;
    QPointer<LocalWebPage> m_page;
    Platform::UrlOpener* m_opener;
    QString m_host;
    quint64 m_generation = 0;
    QUrl m_currentUrl;
};
