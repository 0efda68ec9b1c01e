#include "Tolvane/Markdown/Engine/MarkdownParser.h"
#include "Tolvane/Markdown/Engine/MarkdownRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{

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
    EXPECT_EQ(renderer.renderHTML(""), "");
}

TEST(MarkdownRenderer, KeepsHostileCodeAndLanguagesInert)
{
    const MarkdownRenderer renderer;
    const std::string html
        = renderer.renderHTML("```\" onmouseover=\"alert(1)\n</code></pre><script>alert(2)</script>\n```\n");
    EXPECT_EQ(html.find("<script"), std::string::npos) << html;
    EXPECT_EQ(html.find("\" onmouseover"), std::string::npos) << html;
    EXPECT_NE(html.find("class=\"&quot; onmouseover=&quot;alert(1)\""), std::string::npos) << html;
}

} // namespace
