#include "Markdown/MarkdownWebUIView.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Platform/Appearance.h"
#include "WebView/LocalPageLoader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>

#include <algorithm>

MarkdownWebUIView::MarkdownWebUIView(
    Binding<double> zoomLevel, Binding<QString> markdownState, std::optional<bool> isDarkMode, QWidget* parent)
    : QWidget(parent)
    , m_zoomLevel(std::move(zoomLevel))
    , m_markdownState(std::move(markdownState))
    , m_isDarkMode(isDarkMode.value_or(Platform::Appearance::shared().isDark()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!isDarkMode) {
        connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this, [this](bool dark) {
            setDarkMode(dark);
        });
    }
    updateFromBindings();
}

void MarkdownWebUIView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The browser engine is loaded only for a preview that is really shown: an idle program, whose
    // notes page is built but never opened, maps none of it.
    if (m_webView == nullptr) {
        m_webView = LocalPageLoader::makeView(this);
        m_webView->setObjectName(QStringLiteral("NotesPreview"));
        layout()->addWidget(m_webView);
        if (!m_webView->inherits("QLabel")) {
            m_loader = new LocalPageLoader(m_webView);
            m_loader->setKeepsScrollPosition(true);
            connect(m_loader, &LocalPageLoader::loadFinished, this, [this](bool ok) {
                m_isLoading = false;
                m_pageReady = ok;
                emit pageLoaded(ok);
            });
        }
        m_appliedZoom = 0;
        updateFromBindings();
    }
}

QString MarkdownWebUIView::pageHtml(const QString& fragment, bool isDarkMode)
{
    const std::string page = MarkdownHtmlHelper(isDarkMode).makeHTMLString(fragment.toStdString());
    return QString::fromStdString(page);
}

LocalPageLoader* MarkdownWebUIView::loader() const
{
    return m_loader;
}

void MarkdownWebUIView::setDarkMode(bool dark)
{
    if (dark == m_isDarkMode) {
        return;
    }
    m_isDarkMode = dark;
    updateFromBindings();
}

void MarkdownWebUIView::updateFromBindings()
{
    if (m_webView == nullptr) {
        // Not shown yet: the page is made when the view first shows.
        return;
    }
    const double zoom = std::clamp(m_zoomLevel.get(), kMinZoom, kMaxZoom);
    if (zoom != m_appliedZoom && m_loader) {
        m_loader->setZoomFactor(zoom);
    }
    m_appliedZoom = zoom;
    const QString fragment = m_markdownState.get();
    if (m_shownFragment && *m_shownFragment == fragment && m_shownDark == m_isDarkMode) {
        return;
    }
    m_shownFragment = fragment;
    m_shownDark = m_isDarkMode;
    if (!m_loader) {
        emit pageLoaded(false);
        return;
    }
    if (m_pageReady && !m_isLoading && m_pageDark == m_isDarkMode) {
        replaceBody(fragment);
        return;
    }
    loadPage(fragment);
}

void MarkdownWebUIView::replaceBody(const QString& fragment)
{
    // The page stays; only its body is written anew, which is far quicker than loading a page and
    // keeps the reader where they were. The page's own policy still holds for what the body brings:
    // its scripts never run and only the declared Copy handler does.
    QString literal = QString::fromUtf8(QJsonDocument(QJsonArray { fragment }).toJson(QJsonDocument::Compact));
    literal.replace(QChar(0x2028), QStringLiteral("\\u2028")).replace(QChar(0x2029), QStringLiteral("\\u2029"));
    const QString script = QStringLiteral("(h => { const b = document.body; if (!b) return false;"
                                          " const s = b.querySelector(':scope > script'); b.innerHTML = h;"
                                          " if (s) b.appendChild(s); return true; })(%1[0])")
                               .arg(literal);
    m_isLoading = true;
    const quint64 generation = ++m_generation;
    m_loader->runJavaScript(script, this, [this, fragment, generation](const QVariant& done) {
        if (generation != m_generation) {
            return;
        }
        if (done.toBool()) {
            m_isLoading = false;
            emit pageLoaded(true);
        } else {
            loadPage(fragment);
        }
    });
}

void MarkdownWebUIView::loadPage(const QString& fragment)
{
    const double zoom = m_appliedZoom;
    const QString script = QString::fromUtf8(MarkdownHtmlHelper::copyCodeScript().data(),
        static_cast<qsizetype>(MarkdownHtmlHelper::copyCodeScript().size()));
    const QString handler = QString::fromUtf8(MarkdownHtmlHelper::copyCodeHandler().data(),
        static_cast<qsizetype>(MarkdownHtmlHelper::copyCodeHandler().size()));
    m_isLoading = true;
    m_pageReady = false;
    ++m_generation;
    m_pageDark = m_isDarkMode;
    m_loader->load({ pageHtml(fragment, m_isDarkMode), { script }, { handler } });
    // The zoom belongs to the view's page and survives loads, but a first page needs it set.
    m_loader->setZoomFactor(zoom);
}
