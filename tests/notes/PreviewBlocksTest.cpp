// The preview's blocks and the smallest change between two lists of them.
#include "Markdown/PreviewBlocks.h"

#include "Markdown/Engine/MarkdownRenderer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Turns each letter into one paragraph block, so equal letters make equal blocks and an empty
// string makes an empty list: "ac" becomes `<p>a</p>`, `<p>c</p>`.
QStringList split(const QString& letters)
{
    QStringList blocks;
    for (QChar c : letters) {
        blocks << QStringLiteral("<p>%1</p>").arg(c);
    }
    return blocks;
}

} // namespace

TEST(PreviewBlocks, ThePatchKeepsWhatBothListsShareAtTheirEnds)
{
    struct Case {
        const char* name;
        QString shown;
        QString next;
        // Written as { at, removed, inserted }, counted in blocks.
        PreviewPatch patch;
    };
    // In "axc" to "aydc" the lists share "a" in front and "c" behind, so at 1 one block goes and
    // two come. In "aaa" to "aa" the front match already uses both blocks of the shorter list;
    // counting them again from the back would give 3 - 2 - 2 = -1 removed.
    const Case cases[] = {
        { "same blocks", QStringLiteral("abc"), QStringLiteral("abc"), { 3, 0, 0 } },
        { "nothing to something", QString(), QStringLiteral("ab"), { 0, 0, 2 } },
        { "something to nothing", QStringLiteral("ab"), QString(), { 0, 2, 0 } },
        { "last block changed", QStringLiteral("abc"), QStringLiteral("abx"), { 2, 1, 1 } },
        { "first block changed", QStringLiteral("abc"), QStringLiteral("xbc"), { 0, 1, 1 } },
        { "middle block changed", QStringLiteral("abc"), QStringLiteral("axc"), { 1, 1, 1 } },
        { "block inserted", QStringLiteral("ac"), QStringLiteral("abc"), { 1, 0, 1 } },
        { "block removed", QStringLiteral("abc"), QStringLiteral("ac"), { 1, 1, 0 } },
        { "one block split in two", QStringLiteral("axc"), QStringLiteral("aydc"), { 1, 1, 2 } },
        { "two blocks joined", QStringLiteral("aydc"), QStringLiteral("axc"), { 1, 2, 1 } },
        { "a repeated block removed counts once", QStringLiteral("aaa"), QStringLiteral("aa"), { 2, 1, 0 } },
        { "a repeated block added counts once", QStringLiteral("aa"), QStringLiteral("aaa"), { 2, 0, 1 } },
        { "all blocks different", QStringLiteral("abc"), QStringLiteral("xy"), { 0, 3, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewBlocks shown = PreviewBlocks::fromBlocks(split(c.shown));
        const PreviewBlocks next = PreviewBlocks::fromBlocks(split(c.next));
        const PreviewPatch patch = PreviewPatch::between(shown, next);
        // The exact numbers matter: a patch replacing the whole list would also pass the
        // comparison at the end of the loop.
        EXPECT_EQ(patch.at, c.patch.at);
        EXPECT_EQ(patch.removed, c.patch.removed);
        EXPECT_EQ(patch.inserted, c.patch.inserted);
        // Applied to the shown list, the patch gives the next one.
        QStringList applied = split(c.shown);
        // Removal comes first, so what follows the shared front is the shared tail and the new
        // blocks go in before it.
        applied.remove(patch.at, patch.removed);
        for (qsizetype i = 0; i < patch.inserted; ++i) {
            // One index serves both lists because their first `at` blocks are the same; rising
            // order puts "y" at 1, then "d" at 2.
            applied.insert(patch.at + i, next.block(patch.at + i).toString());
        }
        EXPECT_EQ(applied, split(c.next));
    }
}

TEST(PreviewBlocks, RenderedBlocksJoinIntoTheWholeRenderAndKeepTheirCharacters)
{
    const MarkdownRenderer renderer;
    // Mixes characters of two, three and four UTF-8 bytes, inside and outside code.
    const std::string note = "# Überschrift 🙂\n\nnaïve café — “quoted”\n\n```swift\nlet ü = "
                             "\"😀\"\n```\n\n- ä\n- ö";
    const PreviewBlocks blocks = PreviewBlocks::render(renderer, note);
    EXPECT_EQ(blocks.html(), QString::fromStdString(renderer.renderHTML(note)));
    // The two list items count as one block.
    ASSERT_EQ(blocks.count(), 4);
    EXPECT_TRUE(blocks.block(0).startsWith(u"<h1"));
    EXPECT_TRUE(blocks.block(0).contains(QStringLiteral("Überschrift 🙂")));
    EXPECT_TRUE(blocks.block(1).contains(QStringLiteral("naïve café — “quoted”")));
    EXPECT_TRUE(blocks.block(2).startsWith(u"<pre"));
    EXPECT_TRUE(blocks.block(3).startsWith(u"<ul"));
    EXPECT_FALSE(PreviewBlocks::render(renderer, "").html().isNull())
        << "a render of nothing is still a render";
    EXPECT_EQ(PreviewBlocks::render(renderer, "").count(), 0);
}
