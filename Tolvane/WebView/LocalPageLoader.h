#pragma once

#include "WebEngine/WebEngineApi.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace Platform
{
class UrlOpener;
}

// A page the program writes itself (a Markdown preview, a search answer, the release notes, the
// font-size sample). `scripts` are the bodies of the page's own inline <script> elements and
// `eventHandlers` the texts of its own inline handlers (such as "copyCode(this)"), each exactly as
// written in `html` (with \n line ends). Only those run: any other script that finds its way into the
// HTML, for example through rendered Markdown, is refused by the page's content security policy.
//
// `styles`, when given, are the only styles that apply: the bodies of the page's own <style> elements
// and the texts of its own style attributes, each exactly as written in `html`. Every other style that
// finds its way into the HTML (a style element or attribute in rendered Markdown from outside) is
// refused. Without them every inline style applies.
struct LocalPage {
    QString html;
    QStringList scripts;
    QStringList eventHandlers;
    std::optional<QStringList> styles = std::nullopt;
};

// Shows generated pages in a web view under the private "tolvane-page" scheme. Each page carries a
// content security policy that lets only its declared scripts run and loads nothing from outside
// (images only from data: and the page's own scheme). A clicked http or https link opens in the
// default browser; the view itself never leaves the page, and other links do nothing.
class LocalPageLoader : public QObject, private WebEngineApi::LocalPageClient
{
    Q_OBJECT

public:
    static constexpr const char* kScheme = WebEngineApi::kLocalPageScheme;

    // A browser view for generated pages (the engine module is loaded for it), or, when the module
    // cannot be loaded, a label that says so.
    static QWidget* makeView(QWidget* parent = nullptr);

    // Gives `view` (a browser view of the engine module) a page of the private, in-memory profile,
    // which keeps nothing on disk. `opener` (not owned) receives clicked web links; null uses the
    // shared opener. A `view` that is no browser view shows nothing.
    explicit LocalPageLoader(QWidget* view, Platform::UrlOpener* opener = nullptr);
    ~LocalPageLoader() override;

    void load(const LocalPage& page);
    bool hasEngine() const { return m_engine != nullptr; }

    // Runs `script` in the program's isolated script world of the shown page; `done` gets the value
    // (invalid on an exception) and runs only while `context` and this loader are alive. Without an
    // engine nothing runs and `done` is not called.
    void runJavaScript(
        const QString& script, QObject* context, std::function<void(const QVariant&)> done = {});
    // `done` gets the shown page as PDF bytes (empty when it failed, or at once without an engine).
    void printToPdf(std::function<void(const QByteArray&)> done);
    // Writes the shown page as MHTML to `path`; `done` gets an empty text on success, else the reason.
    void saveArchive(const QString& path, std::function<void(const QString& error)> done);
    void setZoomFactor(double factor);
    // A page loaded in place of another keeps the reader's scroll position.
    void setKeepsScrollPosition(bool keep);
    // A clicked link to another address under the page's own (a relative link, such as "copy-code/1")
    // is a command for the program, not a page: `handler` gets its path ("/copy-code/1") and the view
    // stays where it is. Without a handler such links do nothing.
    void setCommandLinkHandler(std::function<void(const QString& path)> handler)
    {
        m_commandLinkHandler = std::move(handler);
    }

    // The address of the page shown last (empty before the first load).
    QUrl currentUrl() const { return m_currentUrl; }
    QWidget* view() const { return m_view; }

    // The policy a page is served with.
    static QString contentSecurityPolicy(const LocalPage& page);
    // The CSP source expression for one script or handler text: 'sha256-<base64>'.
    static QString hashSource(const QString& text);
    // `html` with the policy (and the UTF-8 charset) placed before anything else the page holds.
    static QString withPolicy(const QString& html, const QString& policy);
    // The same, as the UTF-8 the page is shown from.
    static QByteArray withPolicyUtf8(const QString& html, const QString& policy);

signals:
    void loadFinished(bool ok);

private:
    bool acceptNavigation(const QUrl& url, bool isLinkClick, bool isMainFrame) override;
    void openExternally(const QUrl& url) override;
    void pageLoadFinished(bool ok) override;

    QPointer<QWidget> m_view;
    std::unique_ptr<WebEngineApi::LocalPageEngine> m_engine;
    Platform::UrlOpener* m_opener;
    QString m_host;
    quint64 m_generation = 0;
    QUrl m_currentUrl;
    std::function<void(const QString& path)> m_commandLinkHandler;
};
