/*
 * Covers the blocks that need no deep nesting: headings, rules, paragraphs, quotes and fenced
 * code, first as HTML and then as plain text. The HTML tests parse whole documents through
 * expectHtml, so they also check which block a line is taken for and where the next one begins.
 * The plain text tests go through the document title or call a block's own read function. Quotes
 * depend on an appearance setting shared by the whole process, which the tables expect to be
 * light.
 */
#include "EngineTestSupport.h"

#include "Tolvane/Markdown/Engine/Blockquote.h"
#include "Tolvane/Markdown/Engine/CodeBlock.h"
#include "Tolvane/Markdown/Engine/HTML.h"
#include "Tolvane/Markdown/Engine/Heading.h"
#include "Tolvane/Markdown/Engine/HorizontalLine.h"
#include "Tolvane/Markdown/Engine/Link.h"
#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"
#include "Tolvane/Markdown/Engine/Paragraph.h"

#include <functional>

#include <gtest/gtest.h>

using EngineTest::codeBlockHTML;
using EngineTest::expectHtml;
using EngineTest::html;
using EngineTest::lightQuote;

namespace
{

TEST(SimpleBlocksTest, Headings)
{
    // One to six hashes followed by a space make a heading; seven, or no space, leave a paragraph.
    // A backslash at the end of the line carries the heading on to the next line, whereas a bare
    // space after the hash leaves it empty and the next line on its own.
    expectHtml({
        { "# Title", "<h1>Title</h1>" },
        { "###### Six", "<h6>Six</h6>" },
        { "####### Seven", "<p>####### Seven</p>" },
        { "#NoSpace", "<p>#NoSpace</p>" },
        { "# Title ##", "<h1>Title</h1>" },
        { "# Title##", "<h1>Titl</h1>" },
        { "# Use C#", "<h1>Use </h1>" },
        { "# ##", "<h1></h1>" },
        { "# #", "<h1>#</h1>" },
        { "# \nnext", "<h1></h1><p>next</p>" },
        { "## *a* b", "<h2><em>a</em> b</h2>" },
        { "# a\\\nb", "<h1>a<br>b</h1>" },
    });
}

TEST(SimpleBlocksTest, HorizontalLines)
{
    // A rule is three or more of one character and nothing else up to the end of the line: a
    // trailing space is enough to turn "--- " into text. "- - -" starts like a list item and is
    // read as one.
    expectHtml({
        { "---", "<hr>" },
        { "***", "<hr>" },
        { "*****", "<hr>" },
        { "a\n\n--", "<p>a</p><p>--</p>" },
        { "a\n\n---x", "<p>a</p><p>---x</p>" },
        { "a\n\n--- ", "<p>a</p><p>---</p>" },
        { "-*-", "<p>-*-</p>" },
        { "**bold**", "<p><strong>bold</strong></p>" },
        { "- - -", "<ul><li>- -</li></ul>" },
    });
}

TEST(SimpleBlocksTest, Paragraphs)
{
    // A heading interrupts a paragraph, but a quote mark or a table bar does not and stays as
    // text. The line break and the indentation after it become a single space.
    expectHtml({
        { "Line one\nline two", "<p>Line one line two</p>" },
        { "Line one\n# H", "<p>Line one</p><h1>H</h1>" },
        { "Line one\n> q", "<p>Line one &gt; q</p>" },
        { "Line one\n| t |", "<p>Line one | t |</p>" },
        { "a\n\nb", "<p>a</p><p>b</p>" },
        { "a\n  b", "<p>a b</p>" },
    });
}

// A blank line ends a paragraph whatever ends the line before it: a hard line break (two spaces or a
// backslash) only breaks lines inside a paragraph.
TEST(SimpleBlocksTest, BlankLineAlwaysEndsAParagraph)
{
    // A line holding only spaces or a tab counts as blank. The last case is the contrast: with
    // text on the next line the two spaces do give a <br>.
    expectHtml({
        { "Some text  \n\n## Next", "<p>Some text</p><h2>Next</h2>" },
        { "Some text  \n\nNext", "<p>Some text</p><p>Next</p>" },
        { "Some text  \r\n\r\n## Next", "<p>Some text</p><h2>Next</h2>" },
        { "a\n   \nb", "<p>a</p><p>b</p>" },
        { "a\n\t\n## b", "<p>a</p><h2>b</h2>" },
        { "a  \nb", "<p>a<br>b</p>" },
    });
}

TEST(SimpleBlocksTest, Blockquotes)
{
    // The mark needs a space after it, so ">> a" is a paragraph. Joining lines adds no space of
    // its own: in "> a\n> b" it is the one after the second mark, which is why ">> b" on the
    // second line gives "a&gt; b". Quotes do not nest.
    expectHtml({
        { "> a\n> b", lightQuote("a b") },
        { "> a\nb", lightQuote("ab") },
        { "> a\n\n> b", lightQuote("a") + lightQuote("b") },
        { ">> a", "<p>&gt;&gt; a</p>" },
        { "> > a", lightQuote("&gt; a") },
        { "> a\n>> b", lightQuote("a&gt; b") },
        { "> *a*", lightQuote("<em>a</em>") },
    });
}

TEST(SimpleBlocksTest, BlockquotesFollowTheAppearance)
{
    MarkdownHtmlHelper::setCurrentAppearanceIsDark(true);
    const std::string dark = html("> a");
    // Set back before the checks, because the setting outlives this test and the other quote tests
    // expect the light colours.
    MarkdownHtmlHelper::setCurrentAppearanceIsDark(false);
    EXPECT_EQ(dark, MarkdownHtmlHelper(true).makeQuoteHTMLString("a"));
    EXPECT_NE(dark.find("background: black;"), std::string::npos);
    EXPECT_NE(dark.find("color: #E6EDF3;"), std::string::npos);
    EXPECT_EQ(html("> a"), lightQuote("a"));
}

TEST(SimpleBlocksTest, CodeBlocks)
{
    // The closing fence needs as many backticks as the opening one, and a fence directly after the
    // opening line is code. A fence indented deeper than the opening is code too, while one
    // indented less still closes the block. Lines lose at most the opening's indentation: with one
    // space, "x" has none to lose and "   y" keeps two.
    expectHtml({
        { "```swift\nlet a = 1 < 2\n```", codeBlockHTML("let a = 1 &lt; 2\n") },
        { "```\n```\nx\n```", codeBlockHTML("```\nx\n") },
        { "````\na\n```\n````", codeBlockHTML("a\n```\n") },
        { "```\na\n  ```\n```", codeBlockHTML("a\n  ```\n") },
        { "```\nnever closed\n# not a heading", codeBlockHTML("never closed\n# not a heading") },
        { "```\na & b > c\n```\nafter", codeBlockHTML("a &amp; b &gt; c\n") + "<p>after</p>" },
        { "``x``", "<p><code></code>x<code></code></p>" },
        // A fence indented under a list item closes at a fence indented as far, and its lines lose that
        // indentation; the text after it is text again.
        { "1. Install:\n\n   ```sh\n   make <all>\n   ```\n\n2. Run it",
            "<ol><li>Install:</li></ol>" + codeBlockHTML("make &lt;all&gt;\n")
                + "<ol start=\"2\"><li>Run it</li></ol>" },
        { "- a\n\n  ```\n  one\n\n    two\n  ```\n- b",
            "<ul><li>a</li></ul>" + codeBlockHTML("one\n\n  two\n") + "<ul><li>b</li></ul>" },
        { "  ```\n  a\n```\nb", codeBlockHTML("a\n") + "<p>b</p>" },
        { "  ```\n  a\n    ```\n  ```", codeBlockHTML("a\n  ```\n") },
        { " ```\nx\n   y\n ```", codeBlockHTML("x\n  y\n") },
        { "\t```\n\ta\n\t```\nb", codeBlockHTML("a\n") + "<p>b</p>" },
        { "  ```\n  ```\n  a\n  ```", codeBlockHTML("```\na\n") },
        { "  ````\n  a\n  ```\n  ````", codeBlockHTML("a\n```\n") },
        { "  ```\n  never closed\n  # not a heading", codeBlockHTML("never closed\n# not a heading") },
    });
}

TEST(SimpleBlocksTest, CodeBlockLanguageReachesModifiersThroughTheSource)
{
    std::string source;
    // The engine's HTML for the block does not carry the language, so a modifier has to take it
    // from the source. That source runs from the opening fence to the closing one, without the
    // line feed after it.
    MarkdownParser parser(
        { Modifier(Modifier::Target::codeBlocks, [&](std::string html, std::string_view markdown) {
            source = markdown;
            return html;
        }) });
    const std::string result = parser.html("```swift  \nlet a = 1\n```\n");
    EXPECT_EQ(result, codeBlockHTML("let a = 1\n"));
    EXPECT_EQ(source, "```swift  \nlet a = 1\n```");
}

TEST(SimpleBlocksTest, PlainTextOfBlocksFeedsTheTitle)
{
    struct Case {
        const char* markdown;
        std::optional<std::string> title;
    };
    // The title is the plain text of the first level 1 heading, wherever it stands; without one it
    // is nullopt, not empty. Markup and closing hashes are gone, but "<" is still escaped, and a
    // hard break is a line feed instead of <br>.
    const Case cases[] = {
        { "# *Hello* `x<y` [w](u) ##", "Hello x&lt;y w" },
        { "# One\n# Two", "One" },
        { "## Only\n### Lower", std::nullopt },
        { "text\n\n# Later", "Later" },
        { "# a\\\nb", "a\nb" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MarkdownParser().parse(c.markdown).title(), c.title) << c.markdown;
    }
}

TEST(SimpleBlocksTest, PlainTextOfEachBlockKind)
{
    using namespace MarkdownEngine;
    using Read = std::function<std::shared_ptr<const Fragment>(Reader&)>;
    struct Case {
        std::string_view markdown;
        // The block types have unrelated read functions; wrapping each in a lambda that returns
        // the common base lets one table hold them all.
        Read read;
        const char* plainText;
    };
    const Case cases[] = {
        { "a *b* & `c<`", [](Reader& r) { return Paragraph::read(r); }, "a b &amp; c&lt;" },
        { "## Title ##", [](Reader& r) { return Heading::read(r); }, "Title" },
        { "> a\n> **b**", [](Reader& r) { return Blockquote::read(r); }, "a b" },
        { "```\nx < y\n```", [](Reader& r) { return CodeBlock::read(r); }, "x &lt; y\n" },
        { "---", [](Reader& r) { return HorizontalLine::read(r); }, "" },
        { "<div>text</div>", [](Reader& r) { return HTML::read(r); }, "" },
        { "![an *image*](u)", [](Reader& r) { return MarkdownImage::Image::read(r, 0); }, "an image" },
    };
    for (const Case& c : cases) {
        // Each case gets its own context and reader, and the block is read from the first
        // character, with no parser choosing its type.
        ParseContext context(c.markdown);
        Reader reader(c.markdown, context);
        const auto fragment = c.read(reader);
        // Stops the test when the text was not accepted as that block, since the next line
        // dereferences the result.
        ASSERT_TRUE(fragment) << c.markdown;
        EXPECT_EQ(fragment->plainText(), c.plainText) << c.markdown;
    }
}

} // namespace
