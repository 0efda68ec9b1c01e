#include "WebView/ScriptingHelper.h"

#include "Platform/Log.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/SiteWebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <cstdio>

ScriptingHelper::ScriptingHelper(QObject* parent)
    : QObject(parent)
{
}

QString ScriptingHelper::javaScriptStringLiteral(const QString& text)
{
    // A one-element JSON array gives a correctly escaped string; strip the brackets.
    const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    literal.replace(QChar(0x2028), QLatin1String("\\u2028"));
    literal.replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

QString ScriptingHelper::getFindScript(const QString& text, WebViewFindType type)
{
    // window.find(text, caseSensitive, backwards, wrapAround, wholeWord, searchInFrames)
    // Whole-word matching stays off: with it on, this engine finds no phrase with a space or a quote in
    // it, while the search is meant to match what the user typed, several words or punctuation included.
    const QString literal = javaScriptStringLiteral(text);
    switch (type) {
    case WebViewFindType::next:
    case WebViewFindType::find:
        return QStringLiteral("window.find(%1, false, false, true, false, true);").arg(literal);
    case WebViewFindType::previous:
        return QStringLiteral("window.find(%1, false, true, true, false, true);").arg(literal);
    case WebViewFindType::done:
        return QStringLiteral("window.stop();");
    }
    return {};
}

QString ScriptingHelper::fullSubmitScript()
{
    // Its names stay in the page's global scope for the short script. They are declared with `var`, which
    // may be declared again: a chat page that changes its address without a new document gets the full
    // script a second time, and top-level constants would make that run fail.
    return QStringLiteral("var textAreas = document.querySelectorAll(\"form .m-0\");\n"
                          "var textArea = textAreas[textAreas.length - 1];\n"
                          "var submitButton = textArea.nextSibling;\n"
                          "while (submitButton && submitButton.nodeType !== Node.ELEMENT_NODE) {\n"
                          "    submitButton = submitButton.nextSibling;\n"
                          "}\n"
                          "submitButton.click();");
}

QString ScriptingHelper::shortSubmitScript()
{
    return QStringLiteral("submitButton.click()");
}

// Both kinds of page (a site and a page the program writes itself) run scripts the same way.
template <typename Page>
void ScriptingHelper::startFindingIn(const QString& text, Page* webView, std::function<void(bool)> onResult)
{
    if (webView == nullptr) {
        return;
    }
    QPointer<Page> page(webView);
    const bool sameSearch = m_lastFindPage == static_cast<QObject*>(webView) && m_lastFindText == text;
    m_lastFindText = text;
    m_lastFindPage = webView;
    if (!sameSearch) {
        // The page's find goes on from the selection: a new text starts from the top instead.
        webView->runJavaScript(clearSelectionScript(), this);
    }
    webView->runJavaScript(getFindScript(text, WebViewFindType::find), this,
        [this, page, onResult = std::move(onResult)](const QVariant& value) {
            if (value.typeId() != QMetaType::Bool) {
                // The search text stays out of the log: it is what the user typed.
                if (!Platform::debugOutputEnabled()) {
                    return;
                }
                std::printf("Error searching the page: the find script gave no answer\n");
                std::fflush(stdout);
                return;
            }
            const bool found = value.toBool();
            if (onResult) {
                onResult(found);
            }
            // The find itself selected the match: stepping on here would skip it. When nothing
            // matched, the previous match must not stay highlighted as if it were one.
            if (!found) {
                if (page) {
                    page->runJavaScript(clearSelectionScript(), this);
                }
                if (Platform::debugOutputEnabled()) {
                    std::printf("No results found\n");
                    std::fflush(stdout);
                }
            }
        });
}

template <typename Page>
void ScriptingHelper::runFind(const QString& text, Page* webView, WebViewFindType type)
{
    if (webView != nullptr) {
        webView->runJavaScript(getFindScript(text, type), this);
    }
}

template <typename Page> void ScriptingHelper::stopFindingIn(const QString& text, Page* webView)
{
    if (webView != nullptr) {
        webView->runJavaScript(getFindScript(text, WebViewFindType::done), this);
        webView->runJavaScript(clearSelectionScript(), this);
    }
    m_lastFindText.clear();
    m_lastFindPage.clear();
}

void ScriptingHelper::startFinding(
    const QString& text, SiteWebView* webView, std::function<void(bool)> onResult)
{
    startFindingIn(text, webView, std::move(onResult));
}

void ScriptingHelper::nextClicked(const QString& text, SiteWebView* webView)
{
    runFind(text, webView, WebViewFindType::next);
}

void ScriptingHelper::previousClicked(const QString& text, SiteWebView* webView)
{
    runFind(text, webView, WebViewFindType::previous);
}

void ScriptingHelper::stopFinding(const QString& text, SiteWebView* webView)
{
    stopFindingIn(text, webView);
}

void ScriptingHelper::startFinding(
    const QString& text, LocalPageLoader* page, std::function<void(bool)> onResult)
{
    startFindingIn(text, page, std::move(onResult));
}

void ScriptingHelper::nextClicked(const QString& text, LocalPageLoader* page)
{
    runFind(text, page, WebViewFindType::next);
}

void ScriptingHelper::previousClicked(const QString& text, LocalPageLoader* page)
{
    runFind(text, page, WebViewFindType::previous);
}

void ScriptingHelper::stopFinding(const QString& text, LocalPageLoader* page)
{
    stopFindingIn(text, page);
}

QString ScriptingHelper::clearSelectionScript()
{
    return QStringLiteral("window.getSelection().removeAllRanges();");
}

bool ScriptingHelper::shouldSubmitButtonScript(SiteWebView* webView) const
{
    const QUrl address = webView->url();
    return m_chatSubmitClicked && !address.isEmpty() && address.toString() == m_currentWebUrl;
}

void ScriptingHelper::submitForm(SiteWebView* webView)
{
    if (webView == nullptr || m_defaults.lastVisibleWebView() != WebViewSwitchType::chatgpt) {
        return;
    }
    runSubmit(webView, shouldSubmitButtonScript(webView));
}

void ScriptingHelper::runSubmit(SiteWebView* webView, bool shortScript)
{
    const QString script = shortScript ? shortSubmitScript() : fullSubmitScript();
    QPointer<SiteWebView> page(webView);
    // The completion value of both scripts is `undefined` on success and invalid after an exception,
    // so success is marked by a trailing `true`.
    webView->runJavaScript(
        script + QStringLiteral(";\ntrue;"), this, [this, page, shortScript](const QVariant& value) {
            const bool succeeded = value.typeId() == QMetaType::Bool && value.toBool();
            if (!succeeded && shortScript && page) {
                // The page made a new document at the same address (it reloaded itself), so the button
                // found before is gone: look for it again in this submit.
                runSubmit(page, false);
                return;
            }
            m_currentWebUrl = page ? page->url().toString() : QString();
            m_chatSubmitClicked = true;
            if (!succeeded) {
                TOLVANE_LOG(QStringLiteral("JavaScript error: the submit script failed"));
            }
            emit submitFinished(succeeded);
        });
}

void ScriptingHelper::pageReloaded()
{
    if (m_defaults.lastVisibleWebView() == WebViewSwitchType::chatgpt) {
        m_chatSubmitClicked = false;
    }
}
