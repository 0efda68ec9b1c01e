/*
 * Holds rendered HTML as one string plus a list of block end offsets, and compares two such lists
 * to find the single run of blocks that differs. The renderer reports its ends in bytes while the
 * string counts UTF-16 units, so rendering converts block by block and records new ends as the
 * string grows.
 */
#include "Markdown/PreviewBlocks.h"

#include "Markdown/Engine/MarkdownRenderer.h"

#include <algorithm>
#include <vector>

PreviewBlocks PreviewBlocks::render(const MarkdownRenderer& renderer, std::string_view markdown)
{
    std::vector<std::size_t> ends;
    const std::string html = renderer.renderHTML(markdown, &ends);
    PreviewBlocks blocks;
    blocks.m_html.reserve(static_cast<qsizetype>(html.size()));
    blocks.m_ends.reserve(static_cast<qsizetype>(ends.size()));
    // Block by block, so each end is known in UTF-16 units too; a block's bytes are whole characters.
    std::size_t start = 0;
    for (std::size_t end : ends) {
        blocks.m_html += QString::fromUtf8(html.data() + start, static_cast<qsizetype>(end - start));
        blocks.m_ends.append(blocks.m_html.size());
        start = end;
    }
    if (start < html.size()) {
        // Nothing should follow the last block; whatever does is shown as one more.
        blocks.m_html += QString::fromUtf8(html.data() + start, static_cast<qsizetype>(html.size() - start));
        blocks.m_ends.append(blocks.m_html.size());
    }
    return blocks;
}

PreviewBlocks PreviewBlocks::fromBlocks(const QStringList& list)
{
    PreviewBlocks blocks;
    for (const QString& block : list) {
        blocks.m_html += block;
        blocks.m_ends.append(blocks.m_html.size());
    }
    return blocks;
}

QStringView PreviewBlocks::block(qsizetype index) const
{
    // A block starts where the one before it ends: with ends 3 and 8, block 1 is sliced(3, 5). The
    // view points into m_html and owns no text.
    const qsizetype start = index == 0 ? 0 : m_ends.at(index - 1);
    return QStringView(m_html).sliced(start, m_ends.at(index) - start);
}

PreviewPatch PreviewPatch::between(const PreviewBlocks& shown, const PreviewBlocks& next)
{
    const qsizetype shared = std::min(shown.count(), next.count());
    qsizetype head = 0;
    while (head < shared && shown.block(head) == next.block(head)) {
        ++head;
    }
    qsizetype tail = 0;
    // Stopping at shared - head keeps a block from being counted at both ends: going from A, A to
    // A, A, A gives head 2 and tail 0, so the patch is at 2, removed 0, inserted 1.
    while (tail < shared - head
        && shown.block(shown.count() - 1 - tail) == next.block(next.count() - 1 - tail)) {
        ++tail;
    }
    return { head, shown.count() - head - tail, next.count() - head - tail };
}
