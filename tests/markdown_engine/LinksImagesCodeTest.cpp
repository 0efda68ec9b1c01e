#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::expectInline;
using EngineTest::InlineCase;

namespace {

TEST(LinksImagesCodeTest, Links)
{
    const InlineCase cases[] = {
        {"[a](b)", "<a href=\"b\">a</a>", "a"},
        {"[a](b c)", "<a href=\"b c\">a</a>", "a"},
        {"[a]( b )", "<a href=\" b \">a</a>", "a"},
        {"[a](x(y)z)", "<a href=\"x(y)z\">a</a>", "a"},
        {"[*a*](b)", "<a href=\"b\"><em>a</em></a>", "a"},
        {"[](x)", "<a href=\"x\"></a>", ""},
        {"[a][Ref]", "<a href=\"Ref\">a</a>", "a"},
        {"[a]", "[a]", "[a]"},
        {"[*a*]", "[<em>a</em>]", "[a]"},
        {"[a]x", "[a]x", "[a]x"},
        {"[a] (b)", "[a] (b)", "[a] (b)"},
        {"[a](b", "[a](b", "[a](b"},
        {"[a [b](u) d](v)", "<a href=\"v\">a <a href=\"u\">b</a> d</a>", "a b d"},
        {"x [a](b) y", "x <a href=\"b\">a</a> y", "x a y"},
    };
    expectInline(cases);
}

TEST(LinksImagesCodeTest, Images)
{
    const InlineCase cases[] = {
        {"![alt](i.png)", "<img src=\"i.png\" alt=\"alt\"/>", "alt"},
        {"![](i.png)", "<img src=\"i.png\"/>", ""},
        // The description keeps its markup, escaped so that it stays inside the attribute.
        {"![*x*](i.png)", "<img src=\"i.png\" alt=\"&lt;em&gt;x&lt;/em&gt;\"/>", "x"},
        {"![a](b", "![a](b", "![a](b"},
        {"!x", "!x", "!x"},
    };
    expectInline(cases);
    // An image alone in a block is the block itself, with no paragraph around it.
    EXPECT_EQ(EngineTest::html("![a](b.png)"), "<img src=\"b.png\" alt=\"a\"/>");
}

TEST(LinksImagesCodeTest, InlineCode)
{
    const InlineCase cases[] = {
        {"`a<b`", "<code>a&lt;b</code>", "a&lt;b"},
        {"``", "<code></code>", ""},
        {"``x``", "<code></code>x<code></code>", "x"},
        {"`x", "`x", "`x"},
        {"`a\nb`", "`a b`", "`a b`"},
        {"`*a*` *b*", "<code>*a*</code> <em>b</em>", "*a* b"},
    };
    expectInline(cases);
}

TEST(LinksImagesCodeTest, ModifiersSeeEachInlineFragmentWithItsSource)
{
    std::vector<std::string> seen;
    MarkdownParser parser({Modifier(Modifier::Target::links, [&](std::string html, std::string_view markdown) {
        seen.emplace_back(markdown);
        return "[" + html + "]";
    })});
    parser.addModifier(Modifier(Modifier::Target::inlineCode, [](std::string html, std::string_view) {
        return html + "!";
    }));
    EXPECT_EQ(parser.html("see [`a`](u) and [b][r]"),
              "<p>see [<a href=\"u\"><code>a</code>!</a>] and [<a href=\"r\">b</a>]</p>");
    EXPECT_EQ(seen, (std::vector<std::string>{"[`a`](u)", "[b][r]"}));
}

} // namespace
