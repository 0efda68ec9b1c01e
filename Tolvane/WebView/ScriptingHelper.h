#pragma once

#include "UserData/UserDefaultsHelper.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LocalPageLoader;
class SiteWebView;

enum class WebViewFindType { next, previous, done, find };

// The program's scripts in a hosted page: find in page and the chat form's submit.
//
// Every script runs in the program's isolated script world, so a page can neither see nor redefine
// what the scripts call, and every user text enters a script only as a JSON string literal. Answers
// come back on the main thread and are dropped when this helper or the page is gone.
class ScriptingHelper : public QObject
{
    Q_OBJECT

public:
    explicit ScriptingHelper(QObject* parent = nullptr);

    static QString getFindScript(const QString& text, WebViewFindType type);
    // `text` as a JavaScript string literal whose value is exactly `text`: JSON escaping, plus the
    // two line separators U+2028 and U+2029, which older engines do not accept raw inside a literal.
    static QString javaScriptStringLiteral(const QString& text);
    static QString fullSubmitScript();
    static QString shortSubmitScript();

    // Drops the page's selection, which is what shows the current match.
    static QString clearSelectionScript();

    // A search for `text`: a text other than the last one searched in this page starts at the top
    // of the page, the same text again goes on to the next match. `onResult` hears whether the text
    // was found; when it was not, the old match is no longer shown. A failed script reports nothing.
    void startFinding(const QString& text, SiteWebView* webView, std::function<void(bool found)> onResult);
    void nextClicked(const QString& text, SiteWebView* webView);
    void previousClicked(const QString& text, SiteWebView* webView);
    // Done: stops loading, as the find bar always did, and takes the match's highlight away.
    void stopFinding(const QString& text, SiteWebView* webView);
    // The same in a page the program writes itself (the release notes).
    void startFinding(const QString& text, LocalPageLoader* page, std::function<void(bool found)> onResult);
    void nextClicked(const QString& text, LocalPageLoader* page);
    void previousClicked(const QString& text, LocalPageLoader* page);
    void stopFinding(const QString& text, LocalPageLoader* page);

    void submitForm(SiteWebView* webView);
    void pageReloaded();

    bool chatSubmitClicked() const { return m_chatSubmitClicked; }
    QString currentWebUrl() const { return m_currentWebUrl; }

signals:
    // After each submit script has run (whatever its outcome); lets callers and tests wait for it.
    void submitFinished(bool succeeded);

private:
    template <typename Page>
    void startFindingIn(const QString& text, Page* webView, std::function<void(bool)> onResult);
    template <typename Page> void runFind(const QString& text, Page* webView, WebViewFindType type);
    template <typename Page> void stopFindingIn(const QString& text, Page* webView);
    bool shouldSubmitButtonScript(SiteWebView* webView) const;
    // Runs the short or the full submit script; a short one that fails is followed by the full one.
    void runSubmit(SiteWebView* webView, bool shortScript);

    UserDefaultsHelper m_defaults;
    // The text and page of the last search, so the same text again moves on from its match.
    QString m_lastFindText;
    // The page of the last search: a site or a page the program writes itself.
    QPointer<QObject> m_lastFindPage;
    bool m_chatSubmitClicked = false;
    QString m_currentWebUrl;
};
