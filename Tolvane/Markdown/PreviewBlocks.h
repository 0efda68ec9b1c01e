#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <string_view>

class MarkdownRenderer;

// The notes preview's HTML, cut into the note's top-level blocks (a paragraph, a list, a table, a code
// block, ...). The preview page holds one element per block, so a change to the note is shown by
// replacing only the blocks whose HTML changed. Immutable once made; cheap to copy.
class PreviewBlocks
{
public:
    PreviewBlocks() = default;
    // The renderer's HTML of `markdown` (UTF-8), cut where its top-level blocks end.
    static PreviewBlocks render(const MarkdownRenderer& renderer, std::string_view markdown);
    static PreviewBlocks fromBlocks(const QStringList& blocks);

    // All blocks, one after the other: the fragment a whole render gives.
    const QString& html() const { return m_html; }
    qsizetype count() const { return m_ends.size(); }
    QStringView block(qsizetype index) const;

private:
    QString m_html;
    QList<qsizetype> m_ends;
};

// What turns the blocks shown into newer ones: at `at`, `removed` blocks go and the `inserted` blocks of
// the newer list from `at` on come in their place. Blocks before and after stay as they are.
struct PreviewPatch {
    qsizetype at = 0;
    qsizetype removed = 0;
    qsizetype inserted = 0;

    // The smallest such run: every block shared at the start or the end of both lists stays.
    static PreviewPatch between(const PreviewBlocks& shown, const PreviewBlocks& next);
    bool isEmpty() const { return removed == 0 && inserted == 0; }
    bool operator==(const PreviewPatch&) const = default;
};
