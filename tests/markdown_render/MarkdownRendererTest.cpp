/*
 * Checks the renderer on top of the plain parser: code blocks are rewritten with coloured code and
 * a Copy button, and everything else stays as the parser writes it. The static rewrite of one code
 * block is tested first on its own, then through whole documents, where a parser without modifiers
 * supplies the expected HTML for the rest. The last test asks renderHTML for the block ends as
 * well, cuts the HTML at them and compares each piece with the same block rendered alone.
 */
#include "Tolvane/Markdown/Engine/MarkdownParser.h"
#include "Tolvane/Markdown/Engine/MarkdownRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace
{

// Writes the expected block. Nothing is escaped here, so the language and the code must be passed
// as they should appear in the HTML.
std::string block(std::string_view languageAttribute, std::string_view codeHtml)
{
    return "<pre>\n<code class=\"" + std::string(languageAttribute) + "\">" + std::string(codeHtml)
        + "</code>\n<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>\n</pre>";
}

struct BlockCase {
    const char* name;
    std::string_view source;
    std::string_view language;
    std::string_view code;
};

// The first line loses three backticks and its outer spaces, so a fourth backtick stays in the
// language. The last line is dropped whatever it holds: "```\na\nb" keeps only "a", while a final
// line feed leaves an empty last line to drop. The indentation comes from the closing fence: with
// three spaces, "     all" keeps two, and a line with less loses just what it has. If the last
// line is no fence, nothing is taken off.
const BlockCase kBlockCases[] = {
    { "language and one line of code", "```swift\nlet a = 1\n```", "swift",
        R"(<span class="keyword">let</span> a = <span class="number">1</span>)" },
    { "no language gives an empty class", "```\nx\n```", "", "x" },
    { "language is trimmed and any language gets the Swift colours", "```  js  \nlet\n```", "js",
        R"(<span class="keyword">let</span>)" },
    { "only three characters of the fence are removed", "````swift\nx\n````", "`swift", "x" },
    { "lines between the fences are joined with line feeds", "```\na\n\nb\n```", "", "a\n\nb" },
    { "two lines give empty code", "```swift\n```", "swift", "" },
    { "one line gives empty code", "```swift", "swift", "" },
    { "unclosed block ending in a line feed keeps all code", "```\nlet a\n", "",
        R"(<span class="keyword">let</span> a)" },
    { "unclosed block loses its last line as if it were a fence", "```\na\nb", "", "a" },
    { "code is escaped", "```\nif a < b && c > d\n```", "",
        R"(<span class="keyword">if</span> a &lt; b &amp;&amp; c &gt; d)" },
    { "markup in the code stays text", "```\n</code><script>x</script>\n```", "",
        R"(&lt;/code&gt;&lt;script&gt;x&lt;/script&gt;)" },
    { "a hostile language cannot leave the class attribute", "```\"><script>alert(1)</script>\nx\n```",
        "&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;", "x" },
    { "quotes and ampersands in the language are escaped", "```a'b&c\nx\n```", "a&#39;b&amp;c", "x" },
    { "a fence indented under a list item takes its indentation off the code",
        "```sh\n   make\n     all\n   ```", "sh", "make\n  all" },
    { "lines indented less than the fence keep what they have", "```\n  x\n\ty\n    ```", "", "x\ny" },
    { "an unclosed block keeps its lines as they are", "```\n   make\n   more", "", "   make" },
};

TEST(MarkdownRenderer, RewritesACodeBlockSourceIntoHighlightedCodeWithACopyButton)
{
    for (const BlockCase& c : kBlockCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkdownRenderer::highlightedCodeBlock(c.source), block(c.language, c.code));
    }
}

TEST(MarkdownRenderer, ReplacesEveryCodeBlockOfTheDocument)
{
    const MarkdownRenderer renderer;
    const MarkdownParser plain;
    EXPECT_EQ(renderer.renderHTML("```swift\nlet a = 1 < 2\n```"),
        block("swift",
            R"(<span class="keyword">let</span> a = <span class="number">1</span> &lt; )"
            R"(<span class="number">2</span>)"));
    // The pieces join with nothing between them, so rendering the paragraphs separately gives the
    // same text.
    EXPECT_EQ(renderer.renderHTML("Intro\n\n```\na\n```\n\n```js\nb\n```\n\nOutro"),
        plain.html("Intro") + block("", "a") + block("js", "b") + plain.html("Outro"));
}

TEST(MarkdownRenderer, LeavesTextWithoutCodeBlocksAsTheEngineWritesIt)
{
    const MarkdownRenderer renderer;
    const MarkdownParser plain;
    const std::string_view texts[] = {
        "",
        "# Title\n\nSome *text* with `inline code` and a [link](https://example.org).",
        "- one\n- two\n\n> quote\n\n| a | b |\n|---|---|\n| 1 | 2 |",
    };
    for (std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        EXPECT_EQ(renderer.renderHTML(text), plain.html(text));
    }
    // The loop only shows that both outputs agree; this pins the value itself for empty text.
    EXPECT_EQ(renderer.renderHTML(""), "");
}

TEST(MarkdownRenderer, KeepsHostileCodeAndLanguagesInert)
{
    const MarkdownRenderer renderer;
    const std::string html
        = renderer.renderHTML("```\" onmouseover=\"alert(1)\n</code></pre><script>alert(2)</script>\n```\n");
    // The first two checks look for a real tag and a real quote anywhere in the output. The third
    // shows that the language was kept in escaped form and not simply removed.
    EXPECT_EQ(html.find("<script"), std::string::npos) << html;
    EXPECT_EQ(html.find("\" onmouseover"), std::string::npos) << html;
    EXPECT_NE(html.find("class=\"&quot; onmouseover=&quot;alert(1)\""), std::string::npos) << html;
}

} // namespace

namespace
{

// The blocks of `markdown` as the renderer cuts its HTML.
std::vector<std::string> renderedBlocks(const MarkdownRenderer& renderer, std::string_view markdown)
{
    // Each end is the offset just past a block, and the next block starts there.
    std::vector<std::size_t> ends;
    const std::string html = renderer.renderHTML(markdown, &ends);
    std::vector<std::string> blocks;
    std::size_t start = 0;
    for (std::size_t end : ends) {
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value. The break below then keeps a bad offset out of substr, where the unsigned length
        // would wrap round.
        EXPECT_GT(end, start) << "an empty or backward block";
        if (end <= start || end > html.size()) {
            break;
        }
        blocks.push_back(html.substr(start, end - start));
        start = end;
    }
    // Together with the check in the loop this proves that the blocks cover the HTML without gaps;
    // empty text passes with no ends and size 0.
    EXPECT_EQ(start, html.size()) << "HTML after the last block";
    return blocks;
}

struct BlocksCase {
    const char* name;
    std::string_view markdown;
    // Each top-level block's source; a declaration the block's reference needs is added to it alone.
    std::vector<std::string_view> blockSources;
};

// Must match the end of the documents below character for character, as the test searches for it
// to decide whether a block needs it. The leading blank line keeps it apart from the block it is
// added to.
const std::string_view kDeclaration = "\n\n[x]: https://example.org/declared";

} // namespace

TEST(MarkdownRenderer, CutsTheHtmlIntoTheTopLevelBlocks)
{
    const MarkdownRenderer renderer;
    // Text that produces no HTML, such as a declaration or front matter, must not add an end. In
    // the cases with [x] the declaration comes last, so the links before it get their address late
    // and the ends of the blocks after them must still fit the finished HTML.
    const BlocksCase cases[] = {
        { "empty text", "", {} },
        { "one paragraph", "one", { "one" } },
        { "blocks of every kind",
            "# Title\n\npara *a*\nline two\n\n- a\n- b\n  - c\n\n> quote\n\n```swift\nlet a = 1\n```\n\n"
            "| a | b |\n|---|---|\n| 1 | 2 |\n\n---\n\n<div>raw</div>\n\nend",
            { "# Title", "para *a*\nline two", "- a\n- b\n  - c", "> quote", "```swift\nlet a = 1\n```",
                "| a | b |\n|---|---|\n| 1 | 2 |", "---", "<div>raw</div>", "end" } },
        { "declarations and front matter make no block",
            "---\ntitle: t\n---\n\nfirst\n\n[y]: https://example.org/y\n\nsecond", { "first", "second" } },
        { "references resolved after the declaration is read move the later blocks on",
            "a [l][x] b\n\nmiddle\n\n- [m][x]\n\nlast\n\n[x]: https://example.org/declared",
            { "a [l][x] b", "middle", "- [m][x]", "last" } },
        { "a reference in an image keeps its block and the ones after it for the end",
            "before\n\n![i][x]\n\n```\ncode\n```\n\nafter [l][x]\n\n[x]: https://example.org/declared",
            { "before", "![i][x]", "```\ncode\n```", "after [l][x]" } },
        { "unclosed code fence runs to the end", "text\n\n```\ncode\n\nmore",
            { "text", "```\ncode\n\nmore" } },
    };
    for (const BlocksCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> expected;
        for (std::string_view source : c.blockSources) {
            std::string alone(source);
            // A block cut out of its document has lost the declaration, and its link would fall
            // back to the name "x" as address. The declaration writes no HTML itself, so adding it
            // changes only the link.
            if (c.markdown.find(kDeclaration) != std::string_view::npos
                && alone.find("][x]") != std::string::npos) {
                alone += kDeclaration;
            }
            expected.push_back(renderer.renderHTML(alone));
        }
        EXPECT_EQ(renderedBlocks(renderer, c.markdown), expected);
    }
}
