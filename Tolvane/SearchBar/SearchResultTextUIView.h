#pragma once

#include "WebView/LocalPageLoader.h"

#include <QWidget>

#include <functional>

class QLabel;

// The lower part of the search bar: while no key is stored, a numbered hint on how to enter one;
// otherwise the answer's HTML shown as a preview page through the page loader. Answer pages run no
// script at all and load nothing from outside; a clicked http(s) link opens in the default browser.
// The area is made for one state and replaced when the search bar's state changes.
class SearchResultTextUIView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kResultRowCountLimit = 24;
    static QString isMissingApiKeyString()
    {
        return QStringLiteral("\n1. Click \"Get Key\".\n2. Paste key above.\n3. Click \"Save Key\".");
    }

    SearchResultTextUIView(
        bool useSmallerHeight, bool isMissingApiKey, const QString& resultHtml, QWidget* parent = nullptr);

    // The point size of the answer text, from the Title 3 style.
    static int resultFontSize();
    // 7 rows of text while the key is missing or the smaller height is asked for, else 24.
    static int heightFor(bool useSmallerHeight, bool isMissingApiKey);
    int getHeight() const { return heightFor(m_useSmallerHeight, m_isMissingApiKey); }

    bool isMissingApiKey() const { return m_isMissingApiKey; }
    QString resultHtml() const { return m_resultHtml; }
    // The whole page an answer fragment is shown in (dark or light), with no script in it and no style
    // but its own. The fragment keeps only the markup the engine writes for an answer; any other (in an
    // answer stored by an older version) shows as the text it is. Each code block shows exactly the code
    // its Copy gives, and code, inline or in a block, shows characters drawn as nothing as visible
    // marks; that Copy is a link the program answers ("copy-code/<copyKey>/<n>", n from 0).
    static LocalPage answerPage(const QString& fragment, bool isDark, const QString& copyKey);
    // The code of each code block of an answer fragment, in order, as the page shows it: the n-th is
    // what the n-th Copy link puts on the clipboard.
    static QStringList codeBlocks(const QString& fragment);

    QLabel* hint() const { return m_hint; }
    LocalPageLoader* loader() const { return m_loader; }
    QWidget* pageView() const { return m_pageView; }

    // The answer's page is made and handed to the page loader (it is made in the background, and made
    // again when the scheme changes).
    bool isPageReady() const { return m_isPageReady; }
    // The page as made for the loader, whether or not a web engine shows it; empty until it is ready.
    QString pageHtml() const { return m_pageHtml; }

    // Runs on a single click anywhere in the answer page.
    void setOnClick(std::function<void()> onClick) { m_onClick = std::move(onClick); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage(bool isDark);
    void pageBuilt(quint64 generation, const LocalPage& page, const QStringList& codes);
    void watchClicks(QObject* object);
    void commandLinkClicked(const QString& path);

    bool m_useSmallerHeight;
    bool m_isMissingApiKey;
    QString m_resultHtml;
    // Made for each view: only the page's own Copy links carry it.
    QString m_copyKey;
    // Taken from the program's own rendering of the answer, never from what the page says.
    QStringList m_codeBlocks;
    QLabel* m_hint = nullptr;
    QWidget* m_pageView = nullptr;
    LocalPageLoader* m_loader = nullptr;
    std::function<void()> m_onClick;
    quint64 m_buildGeneration = 0;
    bool m_isPageReady = false;
    QString m_pageHtml;
};
