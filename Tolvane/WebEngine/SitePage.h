#pragma once

#include <QList>
#include <QPointer>
#include <QWebEnginePage>

class SiteViewImpl;

// A page of a site or of one of its pop-ups; its new windows and file choosers go to the site.
class SitePage final : public QWebEnginePage
{
public:
    SitePage(SiteViewImpl* owner, QObject* parent, bool isPopup = false);

    // Where a site page and its pop-ups may go.
    static bool isPermittedNavigation(const QUrl& url, bool isMainFrame);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType) override;
    QStringList chooseFiles(
        FileSelectionMode mode, const QStringList&, const QStringList& acceptedMimeTypes) override;
    // A site's console messages may hold what the user typed; they never reach the terminal. The engine
    // reports there, and only there, an address it would not let a page go to.
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString& message, int, const QString&) override;

    // A site's dialogs are answered at once, without a window: a modal dialog would stop the tray and
    // the status menu, and a page that asks again and again would lock the program. Alerts are taken
    // as read, questions as declined, prompts as cancelled; leaving a page is always allowed, so the
    // program can take the view elsewhere.
    void javaScriptAlert(const QUrl&, const QString&) override { }
    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        return isLeavePageQuestion(message);
    }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }

private:
    static bool isLeavePageQuestion(const QString& message);
    void refused(const QUrl& url, bool isMainFrame);
    // A pop-up that shows nothing (a blank address, a document with nothing that draws) closes.
    void closeIfEmpty();
    static QString showsNothingScript();

    QPointer<SiteViewImpl> m_owner;
    bool m_isPopup;
    // The pop-ups this page opened.
    QList<QPointer<SitePage>> m_popups;
};
