#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::expectInline;
using EngineTest::InlineCase;

namespace
{

TEST(LinksImagesCodeTest, Links)
{
    const InlineCase cases[] = {
        { "[a](b)", "<a href=\"b\">a</a>", "a" },
        { "[a](b c)", "<a href=\"b c\">a</a>", "a" },
        { "[a]( b )", "<a href=\" b \">a</a>", "a" },
        { "[a](x(y)z)", "<a href=\"x(y)z\">a</a>", "a" },
        { "[*a*](b)", "<a href=\"b\"><em>a</em></a>", "a" },
        { "[](x)", "<a href=\"x\"></a>", "" },
        { "[a][Ref]", "<a href=\"Ref\">a</a>", "a" },
        { "[a]", "[a]", "[a]" },
        { "[*a*]", "[<em>a</em>]", "[a]" },
        { "[a]x", "[a]x", "[a]x" },
        { "[a] (b)", "[a] (b)", "[a] (b)" },
        { "[a](b", "[a](b", "[a](b" },
        { "[a [b](u) d](v)", "<a href=\"v\">a <a href=\"u\">b</a> d</a>", "a b d" },
        { "x [a](b) y", "x <a href=\"b\">a</a> y", "x a y" },
    };
    expectInline(cases);
}

TEST(LinksImagesCodeTest, Images)
{
    const InlineCase cases[] = {
        { "![alt](i.png)", "<img src=\"i.png\" alt=\"alt\"/>", "alt" },
        { "![](i.png)", "<img src=\"i.png\"/>", "" },
        // The description keeps its markup, escaped so that it stays inside the attribute.
        { "![*x*](i.png)", "<img src=\"i.png\" alt=\"&lt;em&gt;x&lt;/em&gt;\"/>", "x" },
        { "![a](b", "![a](b", "![a](b" },
        { "!x", "!x", "!x" },
    };
    expectInline(cases);
    // An image alone in a block is the block itself, with no paragraph around it.
    EXPECT_EQ(EngineTest::html("![a](b.png)"), "<img src=\"b.png\" alt=\"a\"/>");
}

TEST(LinksImagesCodeTest, InlineCode)
{
    const InlineCase cases[] = {
        { "`a<b`", "<code>a&lt;b</code>", "a&lt;b" },
        { "``", "<code></code>", "" },
        { "``x``", "<code></code>x<code></code>", "x" },
        { "`x", "`x", "`x" },
        { "`a\nb`", "`a b`", "`a b`" },
        { "`*a*` *b*", "<code>*a*</code> <em>b</em>", "*a* b" },
    };
    expectInline(cases);
}

// Runs of backticks are no delimiters of their own: each backtick closes the code the one before it
// opened, whatever the lengths of the runs around them.
TEST(LinksImagesCodeTest, BacktickRunsPairSingleBackticks)
{
    const InlineCase cases[] = {
        { "`a ``a ```a", "<code>a </code><code>a </code><code></code>a", "a a a" },
        { "``a ```a", "<code></code>a <code></code>`a", "a `a" },
        { "```", "<code></code>`", "`" },
        { "x ```` y", "x <code></code><code></code> y", "x  y" },
        { "`a```b`", "<code>a</code><code></code>b`", "ab`" },
        { "\\``a`", "`<code>a</code>", "`a" },
        // Escapes inside the code, and characters a mark turns into others.
        { "`a&amp;<b>`", "<code>a&amp;amp;&lt;b&gt;</code>", "a&amp;amp;&lt;b&gt;" },
        { "`&\u0301<\u0301`", "<code>&\u0301<\u0301</code>", "&\u0301<\u0301" },
        { "`a`\u0301b`c", "<code>a`\u0301b</code>c", "a`\u0301bc" },
        { "`\u0301a`b`", "`\u0301a<code>b</code>", "`\u0301ab" },
        // A line break ends the code before it closes (and reads as a space).
        { "`a\u2028b` `c`", "`a b<code> </code>c`", "`a b c`" },
        { "`a\u0085b`", "`a b`", "`a b`" },
        // Inside a label the code may hold what would end it.
        { "[``a `]`](u)", "<a href=\"u\"><code></code>a <code>]</code></a>", "a ]" },
    };
    expectInline(cases);
}

TEST(LinksImagesCodeTest, ModifiersSeeEachInlineCodeWithItsSourceWhereverItStands)
{
    std::vector<std::string> seen;
    MarkdownParser parser(
        { Modifier(Modifier::Target::inlineCode, [&](std::string html, std::string_view markdown) {
            seen.emplace_back(markdown);
            return "(" + html + ")";
        }) });
    const auto result = parser.parse("# `h<` ``\n\n`p&`\n\n- `l`\n\n| `t|` |\n\n[`k`](u)");
    EXPECT_EQ(result.html,
        "<h1>(<code>h&lt;</code>) (<code></code>)</h1>"
        "<p>(<code>p&amp;</code>)</p>"
        "<ul><li>(<code>l</code>)</li></ul>"
        "<table><tbody><tr><td>(<code>t|</code>)</td></tr></tbody></table>"
        "<p><a href=\"u\">(<code>k</code>)</a></p>");
    EXPECT_EQ(seen, (std::vector<std::string> { "`h<`", "``", "`p&`", "`l`", "`t|`", "`k`" }));
    // The title is the heading's plain text, with the code as it is written in HTML.
    EXPECT_EQ(result.title(), "h&lt; ");
}

TEST(LinksImagesCodeTest, ModifiersSeeEachInlineFragmentWithItsSource)
{
    std::vector<std::string> seen;
    MarkdownParser parser(
        { Modifier(Modifier::Target::links, [&](std::string html, std::string_view markdown) {
            seen.emplace_back(markdown);
            return "[" + html + "]";
        }) });
    parser.addModifier(Modifier(
        Modifier::Target::inlineCode, [](std::string html, std::string_view) { return html + "!"; }));
    EXPECT_EQ(parser.html("see [`a`](u) and [b][r]"),
        "<p>see [<a href=\"u\"><code>a</code>!</a>] and [<a href=\"r\">b</a>]</p>");
    EXPECT_EQ(seen, (std::vector<std::string> { "[`a`](u)", "[b][r]" }));
}

} // namespace
