/*
 * Checks how rows between bars become a table: when the second row turns the first into a header,
 * how columns are aligned and how rows of different lengths are evened out. HTML is compared
 * through expectHtml and plain text through expectBlockPlainText, while the test for very wide
 * rows builds its input in a loop and counts cells.
 */
#include "EngineTestSupport.h"

#include "Tolvane/Markdown/Engine/Table.h"

#include <gtest/gtest.h>

using EngineTest::expectBlockPlainText;
using EngineTest::expectHtml;
using EngineTest::html;
using MarkdownEngine::Table;

namespace
{

TEST(TableTest, TablesHeadersAndAlignments)
{
    // The second row is a divider only if it has as many cells as the first: "|---|" under two
    // cells is an ordinary row. A colon at the left, the right or both ends sets the alignment,
    // and a lone ":" is both, so it centres. Empty cells divide too, without alignment. A wider
    // row below adds an empty header cell with no alignment. One row without its closing bar makes
    // the whole run a paragraph, and an indented row starts a new table.
    expectHtml({
        { "| A | B |\n|:--|--:|\n| 1 | 2 |",
            "<table><thead><tr><th align=\"left\">A</th><th "
            "align=\"right\">B</th></tr></thead><tbody><tr><td "
            "align=\"left\">1</td><td align=\"right\">2</td></tr></tbody></table>" },
        { "| A |\n|:-:|\n| 1 |",
            "<table><thead><tr><th align=\"center\">A</th></tr></thead><tbody><tr><td "
            "align=\"center\">1</td></tr></tbody></table>" },
        { "| A |\n|---|\n| 1 |",
            "<table><thead><tr><th>A</th></tr></thead><tbody><tr><td>1</td></tr></tbody></table>" },
        { "| A |\n|:|", "<table><thead><tr><th align=\"center\">A</th></tr></thead></table>" },
        { "| a | b |\n| c |",
            "<table><tbody><tr><td>a</td><td>b</td></tr><tr><td>c</td><td></td></tr></tbody></table>" },
        { "| A | B |\n|---|",
            "<table><tbody><tr><td>A</td><td>B</td></tr><tr><td>---</td><td></td></tr></tbody></table>" },
        { "| A |\n|---|", "<table><thead><tr><th>A</th></tr></thead></table>" },
        { "| A |\n|:--|\n| 1 | 2 |",
            "<table><thead><tr><th align=\"left\">A</th><th></th></tr></thead><tbody><tr><td "
            "align=\"left\">1</td><td>2</td></tr></tbody></table>" },
        { "| a | b", "<p>| a | b</p>" },
        { "| a |\n| b | c", "<p>| a | | b | c</p>" },
        { "| a |  ", "<table><tbody><tr><td>a</td></tr></tbody></table>" },
        { "| x \\| y |", "<table><tbody><tr><td>x | y</td></tr></tbody></table>" },
        { "| | |", "<table><tbody><tr><td></td><td></td></tr></tbody></table>" },
        { "| A | B |\n| | |", "<table><thead><tr><th>A</th><th>B</th></tr></thead></table>" },
        { "| a |\n  | c |",
            "<table><tbody><tr><td>a</td></tr></tbody></table><table><tbody><tr><td>c</td></tr></tbody></"
            "table>" },
        { "| a |\n\n| c |",
            "<table><tbody><tr><td>a</td></tr></tbody></table><table><tbody><tr><td>c</td></tr></tbody></"
            "table>" },
        { "|", "<table><tbody><tr></tr></tbody></table>" },
        { "| *a* | `b` |",
            "<table><tbody><tr><td><em>a</em></td><td><code>b</code></td></tr></tbody></table>" },
    });
}

TEST(TableTest, VeryWideRowsDoNotWidenEveryOtherRow)
{
    // One row of 100 cells over many rows of one: the short rows are filled to 64 columns, not 100, so the
    // output stays proportional to the input.
    std::string markdown;
    for (int i = 0; i < 100; ++i) {
        markdown += "| w ";
    }
    markdown += "|\n";
    for (int i = 0; i < 1000; ++i) {
        markdown += "| x |\n";
    }
    const std::string result = html(markdown);
    std::size_t cells = 0;
    for (std::size_t at = result.find("<td>"); at != std::string::npos; at = result.find("<td>", at + 1)) {
        ++cells;
    }
    // The wide row keeps its 100 cells and each of the 1000 short rows gets 64, which makes 64100.
    // Filled cells are counted because they are written as "<td></td>".
    EXPECT_EQ(cells, 100u + 1000u * Table::maxFilledColumns);
    // Below that limit rows are filled to the widest one, here three columns, even when it comes
    // after them.
    EXPECT_EQ(html("| a |\n| b | c | d |"),
        "<table><tbody><tr><td>a</td><td></td><td></td></tr><tr><td>b</td><td>c</td><td>d</td></tr></tbody></"
        "table>");
}

TEST(TableTest, PlainTextListsRowsWithoutLeadingBar)
{
    // Each cell is followed by a bar and rows are separated by a line feed, with none at the end.
    // The divider row leaves no text, and a filled cell shows as two spaces between bars.
    expectBlockPlainText<Table>({
        { "| A | B |\n|:--|--:|\n| 1 | 2 |", "A | B |\n1 | 2 |" },
        { "| a | b |\n| c |", "a | b |\nc |  |" },
        { "| A |\n|---|", "A |" },
    });
}

} // namespace
