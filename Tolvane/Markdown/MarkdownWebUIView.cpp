#include "Markdown/MarkdownWebUIView.h"

#include "Markdown/Engine/MarkdownHtmlHelper.h"
#include "Platform/Appearance.h"
#include "WebView/LocalPageLoader.h"
#include "WebView/ScriptingHelper.h"

#include <QVBoxLayout>

#include <algorithm>

namespace
{

// Runs in the program's script world, so the page can neither see nor change it. The body holds, before
// the page's own script element, groups of block elements; each block's HTML is parsed into its own
// element, where a stray end tag or an unclosed element stays inside. A changed block is written into
// the element already there: taking elements out and putting new ones in costs the page far more than
// new content in an element that stays.
//
// Each block element is a formatting context of its own, and each group one whose layout, style and
// painting the engine skips while it is off screen (`content-visibility: auto`): a keystroke in a long
// note lays out its group, not the whole body. Groups, not single blocks, because the engine's work
// per frame grows with the number of such elements (about 17,000 blocks in a 1 MB note).
//
// A block element keeps its children's margins inside, where the page without it would let the
// margins of neighbouring blocks collapse into one gap. To keep every gap as it was, the edges of a
// changed block are measured once it is laid out: the margin its first box leaves above it (t) and
// its last box below it (b). The block element's top margin then takes back what collapsing would
// have saved: collapse(b of the block before, t) - b - t, never positive, so the result is the same
// whether or not it meets other margins (at a group's edge, say). A block that draws no box at all (an
// HTML comment, an empty element) takes no room and lets the margins around it collapse through, as
// they did. The body's own top and bottom margins join the first and last gaps as they would. A group
// holding a block whose content reaches past its sides (a long word, a wide table) is not skipped,
// since skipping clips what the page without it lets the reader scroll to.
//
// Lengths are worked out in the engine's layout units (1/64 of a device pixel), where its boxes sit
// exactly; a length handed back is one the engine rounds to exactly that many units, so no rounding
// error adds up from block to block. A change of zoom (other units) or of the page's width (other line
// breaks) has everything measured anew, a moment after the resizing stops, so that groups skipped
// off screen keep their true heights and the scroll bar stays true.
constexpr const char* kPatchScript
    = R"(window.tolvanePreviewPatch || (window.tolvanePreviewPatch = (at, removed, shown, blocks) => {
    const groupSize = 64;
    const body = document.body;
    if (!body) return false;
    if (!window.tolvanePreviewResize) {
        window.tolvanePreviewResize = true;
        let timer = 0;
        window.addEventListener('resize', () => {
            clearTimeout(timer);
            timer = setTimeout(() => window.tolvanePreviewPatch(0, 0, null, []), 200);
        });
    }
    const end = body.lastElementChild;
    const script = end && end.localName === 'script' ? end : null;
    let groups = [];
    let starts = [];
    const index = () => {
        groups = [...body.children];
        if (script) groups.pop();
        starts = [];
        let total = 0;
        for (const group of groups) {
            starts.push(total);
            total += group.childElementCount;
        }
        return total;
    };
    const held = index();
    if (shown === null) shown = held;
    if (held !== shown || at + removed > shown) return false;
    const blockAt = i => {
        let low = 0;
        let high = groups.length - 1;
        while (low < high) {
            const middle = (low + high + 1) >> 1;
            if (starts[middle] <= i) low = middle; else high = middle - 1;
        }
        return groups[low].children[i - starts[low]];
    };
    const newGroup = () => {
        const group = document.createElement('div');
        group.style.display = 'flow-root';
        return group;
    };

    const rewritten = Math.min(removed, blocks.length);
    for (let i = 0; i < rewritten; ++i) {
        const block = blockAt(at + i);
        block.style.height = '';
        block.innerHTML = blocks[i];
    }
    // Groups whose blocks came or went, besides those of the blocks that changed: their heights change.
    const regrouped = new Set();
    if (removed > rewritten) {
        const gone = [];
        for (let i = at + rewritten; i < at + removed; ++i) gone.push(blockAt(i));
        for (const block of gone) {
            regrouped.add(block.parentNode);
            block.remove();
        }
        for (const group of groups) if (!group.firstElementChild) group.remove();
    }
    let count = index();
    if (blocks.length > rewritten) {
        const made = [];
        for (let i = rewritten; i < blocks.length; ++i) {
            const block = document.createElement('div');
            block.style.display = 'flow-root';
            block.innerHTML = blocks[i];
            made.push(block);
        }
        const place = at + rewritten;
        let group;
        let before = null;
        if (!groups.length) {
            group = newGroup();
            body.insertBefore(group, script);
        } else if (place < count) {
            before = blockAt(place);
            group = before.parentNode;
        } else {
            group = groups[groups.length - 1];
        }
        if (group.childElementCount + made.length <= 2 * groupSize) {
            const fresh = document.createDocumentFragment();
            fresh.append(...made);
            group.insertBefore(fresh, before);
        } else {
            // Too many for one group: the new blocks and those after them in the group fill it up to
            // its size and then new groups after it.
            const rest = [];
            for (let block = before; block; block = block.nextElementSibling) rest.push(block);
            const queue = made.concat(rest);
            let taken = Math.max(0, groupSize - (group.childElementCount - rest.length));
            group.append(...queue.slice(0, taken));
            regrouped.add(group);
            let after = group.nextSibling;
            while (taken < queue.length) {
                const next = newGroup();
                regrouped.add(next);
                next.append(...queue.slice(taken, taken + groupSize));
                body.insertBefore(next, after);
                taken += groupSize;
            }
        }
        count = index();
    }

    const scale = 64 * (window.devicePixelRatio || 1);
    const units = css => Math.round((parseFloat(css) || 0) * scale);
    const stored = value => Number(value) || 0;
    const css = amount => amount ? (amount + (amount > 0 ? 0.5 : -0.5)) / scale + 'px' : '';
    const collapse = margins => Math.max(0, ...margins) + Math.min(0, ...margins);
    let from = at;
    let to = at + blocks.length;
    if (window.tolvanePreviewScale !== scale || window.tolvanePreviewWidth !== window.innerWidth) {
        from = 0;
        to = count;
        window.tolvanePreviewScale = scale;
        window.tolvanePreviewWidth = window.innerWidth;
    }
    const touched = new Set();
    for (let i = from; i < to; ++i) touched.add(blockAt(i).parentNode);
    for (let i = from; i < to; ++i) {
        const block = blockAt(i);
        if ('through' in block.dataset) block.style.height = '';
    }

    const boxOf = node => {
        if (node.nodeType === Node.TEXT_NODE) return /^[ \t\n\r\f]*$/.test(node.data) ? null : 'line';
        if (node.nodeType !== Node.ELEMENT_NODE) return null;
        const style = getComputedStyle(node);
        if (style.display === 'none' || style.float !== 'none' || style.position === 'absolute'
            || style.position === 'fixed') return null;
        if (style.display.startsWith('inline') || style.display === 'contents') return 'line';
        const box = node.getBoundingClientRect();
        return box.height > 0 ? box : null;
    };
    // All reads first and all writes after, so the page lays out once however many blocks changed.
    const edges = [];
    for (let i = from; i < to; ++i) {
        const block = blockAt(i);
        const outer = block.getBoundingClientRect();
        let first = null;
        let last = null;
        for (let node = block.firstChild; node; node = node.nextSibling) {
            const box = boxOf(node);
            if (box) {
                first = first || box;
                last = box;
            }
        }
        const wide = block.scrollWidth > block.clientWidth;
        // A block whose boxes all collapse to nothing (an empty element, an anchor) takes no room.
        edges.push(first && outer.height > 0
                ? { t: first === 'line' ? 0 : units(first.top - outer.top),
                    b: last === 'line' ? 0 : units(outer.bottom - last.bottom), height: units(outer.height), wide }
                : { through: units(outer.height), height: 0, wide });
    }
    for (let i = from; i < to; ++i) {
        const block = blockAt(i);
        const edge = edges[i - from];
        const data = block.dataset;
        if ('through' in edge) {
            data.through = edge.through;
            delete data.t;
            delete data.b;
            block.style.height = '0px';
        } else {
            data.t = edge.t;
            data.b = edge.b;
            delete data.through;
        }
        data.height = edge.height;
        if (edge.wide) data.wide = ''; else delete data.wide;
    }

    for (const group of regrouped) touched.add(group);
    const bodyStyle = getComputedStyle(body);
    const setMargin = (block, side, amount) => {
        const key = side === 'marginTop' ? 'top' : 'bottom';
        if (stored(block.dataset[key]) === amount) return;
        if (amount) block.dataset[key] = amount; else delete block.dataset[key];
        block.style[side] = css(amount);
        touched.add(block.parentNode);
    };
    let start = from;
    while (start > 0 && 'through' in blockAt(start - 1).dataset) --start;
    let above = start > 0 ? stored(blockAt(start - 1).dataset.b) : units(bodyStyle.marginTop);
    if (start > 0) setMargin(blockAt(start - 1), 'marginBottom', 0);
    let between = [];
    for (let i = start; i < count; ++i) {
        const block = blockAt(i);
        if ('through' in block.dataset) {
            between.push(stored(block.dataset.through));
            setMargin(block, 'marginTop', 0);
            setMargin(block, 'marginBottom', 0);
            continue;
        }
        const t = stored(block.dataset.t);
        setMargin(block, 'marginTop', collapse([above, ...between, t]) - above - t);
        setMargin(block, 'marginBottom', 0);
        above = stored(block.dataset.b);
        between = [];
        if (i >= to) break;
    }
    let tail = count;
    const below = [];
    while (tail > 0 && 'through' in blockAt(tail - 1).dataset) below.push(stored(blockAt(--tail).dataset.through));
    if (tail > 0) {
        const b = stored(blockAt(tail - 1).dataset.b);
        const bodyBottom = units(bodyStyle.marginBottom);
        setMargin(blockAt(tail - 1), 'marginBottom', collapse([b, ...below, bodyBottom]) - b - bodyBottom);
    }

    // A skipped group takes the height its blocks had when last laid out.
    for (const group of touched) {
        if (!group.isConnected) continue;
        let height = 0;
        let wide = false;
        for (const block of group.children) {
            const data = block.dataset;
            height += stored(data.height) + stored(data.top) + stored(data.bottom);
            wide = wide || 'wide' in data;
        }
        const size = 'auto ' + (css(height) || '0px');
        if (group.style.containIntrinsicSize !== size) group.style.containIntrinsicSize = size;
        const visibility = wide ? 'visible' : 'auto';
        if (group.style.contentVisibility !== visibility) group.style.contentVisibility = visibility;
    }
    return true;
}))";

// The most block HTML (in UTF-16 code units) one script takes to the page, unless one block is larger.
constexpr qsizetype kMostHtmlPerScript = 1024 * 1024;

} // namespace

MarkdownWebUIView::MarkdownWebUIView(
    Binding<double> zoomLevel, Binding<PreviewBlocks> blocks, std::optional<bool> isDarkMode, QWidget* parent)
    : QWidget(parent)
    , m_zoomLevel(std::move(zoomLevel))
    , m_blocks(std::move(blocks))
    , m_isDarkMode(isDarkMode.value_or(Platform::Appearance::shared().isDark()))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!isDarkMode) {
        connect(&Platform::Appearance::shared(), &Platform::Appearance::changed, this,
            [this](bool dark) { setDarkMode(dark); });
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

QString MarkdownWebUIView::patchScript(
    const PreviewBlocks& next, const PreviewPatch& patch, qsizetype shownCount)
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
    sendPatch(++m_generation, m_wanted, m_wantedVersion, patch, m_onPage->count(), 0);
}

void MarkdownWebUIView::sendPatch(quint64 generation, const PreviewBlocks& target, quint64 targetVersion,
    const PreviewPatch& patch, qsizetype shownCount, qsizetype sent)
{
    // The blocks go to the page a bounded amount at a time: a note of many megabytes is neither one
    // script on this thread nor one string in the page's script engine, and the page keeps drawing
    // between the pieces. Only the last piece makes the page hold `target`.
    qsizetype count = 0;
    qsizetype size = 0;
    while (sent + count < patch.inserted && (count == 0 || size < kMostHtmlPerScript)) {
        size += target.block(patch.at + sent + count).size();
        ++count;
    }
    const PreviewPatch piece { patch.at + sent, sent == 0 ? patch.removed : 0, count };
    const qsizetype shownAfter = shownCount - piece.removed + count;
    const bool last = sent + count >= patch.inserted;
    m_loader->runJavaScript(patchScript(target, piece, shownCount), this,
        [this, generation, target, targetVersion, patch, shownAfter, sent, count, last](
            const QVariant& done) {
            if (generation != m_generation) {
                return;
            }
            if (done.toBool() && !last) {
                sendPatch(generation, target, targetVersion, patch, shownAfter, sent + count);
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
