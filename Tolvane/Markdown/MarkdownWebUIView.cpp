#include "Markdown/MarkdownWebUIView.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Platform/Appearance.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/ScriptingHelper.h"

#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Runs in the program's script world, so the page can neither see nor change it. Block elements are
// the body's element children before the page's own script element; each block's HTML is parsed into
// its own element, where a stray end tag or an unclosed element stays inside. The elements take no box
// of their own, so the page lays out as if the blocks' elements were the body's children. A changed
// block is written into the element already there: taking elements out of the body and putting new
// ones in costs the page far more than new content in an element that stays.
constexpr const char* kPatchScript = R"((at, removed, shown, blocks) => {
    const body = document.body;
    if (!body) return false;
    const kids = body.children;
    const last = body.lastElementChild;
    const script = last && last.localName === 'script' ? last : null;
    if (kids.length - (script ? 1 : 0) !== shown || at + removed > shown) return false;
    const rewritten = Math.min(removed, blocks.length);
    let next = at < shown ? kids[at] : script;
    for (let i = 0; i < rewritten; ++i) {
        next.innerHTML = blocks[i];
        next = next.nextElementSibling;
    }
    if (removed > rewritten) {
        const gone = document.createRange();
        gone.setStartBefore(next);
        gone.setEndAfter(kids[at + removed - 1]);
        gone.deleteContents();
        next = at + rewritten < shown - (removed - rewritten) ? kids[at + rewritten] : script;
    }
    if (blocks.length > rewritten) {
        const fresh = document.createDocumentFragment();
        for (let i = rewritten; i < blocks.length; ++i) {
            const block = document.createElement('div');
            block.style.display = 'contents';
            block.innerHTML = blocks[i];
            fresh.appendChild(block);
        }
        body.insertBefore(fresh, next);
    }
    return true;
})";

} // namespace

MarkdownWebUIView::MarkdownWebUIView(Binding<double> zoomLevel, Binding<PreviewBlocks> blocks,
    std::optional<bool> isDarkMode, QWidget* parent)
    : QWidget(parent)
    , m_zoomLevel(std::move(zoomLevel))
    , m_blocks(std::move(blocks))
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
                if (!ok) {
                    m_onPage.reset();
                    finishUpdate(false);
                    return;
                }
                // A fresh page holds no block yet; the wanted ones go in as one change.
                m_onPage = PreviewBlocks();
                m_onPageVersion = 0;
                m_isLoading = false;
                bringPageUpToDate();
            });
        }
        m_appliedZoom = 0;
        updateFromBindings();
    }
}

QString MarkdownWebUIView::pageHtml(bool isDarkMode)
{
    return QString::fromStdString(MarkdownHtmlHelper(isDarkMode).makeHTMLString(std::string_view()));
}

QString MarkdownWebUIView::patchScript(const PreviewBlocks& next, const PreviewPatch& patch, qsizetype shownCount)
{
    QString blocks;
    for (qsizetype i = patch.at; i < patch.at + patch.inserted; ++i) {
        if (i > patch.at) {
            blocks += QLatin1Char(',');
        }
        blocks += ScriptingHelper::javaScriptStringLiteral(next.block(i).toString());
    }
    return QStringLiteral("(%1)(%2, %3, %4, [%5])")
        .arg(QLatin1String(kPatchScript))
        .arg(patch.at)
        .arg(patch.removed)
        .arg(shownCount)
        .arg(blocks);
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
    PreviewBlocks blocks = m_blocks.get();
    if (m_hasWanted && m_wantedDark == m_isDarkMode && blocks.html() == m_wanted.html()) {
        return;
    }
    m_hasWanted = true;
    m_wanted = std::move(blocks);
    m_wantedDark = m_isDarkMode;
    ++m_wantedVersion;
    if (!m_loader) {
        emit pageLoaded(false);
        return;
    }
    if (!m_isLoading) {
        bringPageUpToDate();
    }
}

void MarkdownWebUIView::bringPageUpToDate()
{
    if (!m_onPage || m_pageDark != m_wantedDark) {
        loadPage();
        return;
    }
    if (m_onPageVersion == m_wantedVersion) {
        finishUpdate(true);
        return;
    }
    const PreviewPatch patch = PreviewPatch::between(*m_onPage, m_wanted);
    if (patch.isEmpty()) {
        m_onPage = m_wanted;
        m_onPageVersion = m_wantedVersion;
        finishUpdate(true);
        return;
    }
    m_isLoading = true;
    const quint64 generation = ++m_generation;
    const PreviewBlocks target = m_wanted;
    const quint64 targetVersion = m_wantedVersion;
    m_loader->runJavaScript(patchScript(target, patch, m_onPage->count()), this,
        [this, generation, target, targetVersion](const QVariant& done) {
            if (generation != m_generation) {
                return;
            }
            m_isLoading = false;
            if (!done.toBool()) {
                // The page is not what this view put there (gone, or reloaded by the engine): a fresh
                // one, unless the page refused its very first blocks, which a fresh page would too.
                const bool fresh = m_onPage && m_onPage->count() == 0 && m_onPageVersion == 0;
                m_onPage.reset();
                if (fresh) {
                    finishUpdate(false);
                } else {
                    bringPageUpToDate();
                }
                return;
            }
            m_onPage = target;
            m_onPageVersion = targetVersion;
            bringPageUpToDate();
        });
}

void MarkdownWebUIView::loadPage()
{
    const QString script = QString::fromUtf8(MarkdownHtmlHelper::copyCodeScript().data(),
        static_cast<qsizetype>(MarkdownHtmlHelper::copyCodeScript().size()));
    const QString handler = QString::fromUtf8(MarkdownHtmlHelper::copyCodeHandler().data(),
        static_cast<qsizetype>(MarkdownHtmlHelper::copyCodeHandler().size()));
    m_isLoading = true;
    m_onPage.reset();
    ++m_generation;
    ++m_pageLoads;
    m_pageDark = m_wantedDark;
    m_loader->load({ pageHtml(m_pageDark), { script }, { handler } });
    // The zoom belongs to the view's page and survives loads, but a first page needs it set.
    m_loader->setZoomFactor(m_appliedZoom);
}

void MarkdownWebUIView::finishUpdate(bool ok)
{
    m_isLoading = false;
    emit pageLoaded(ok);
}
