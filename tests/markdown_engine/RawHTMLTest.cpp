#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::html;
using EngineTest::readInline;

namespace {

TEST(RawHTMLTest, BlocksPassThroughUpToTheBalancingEndTag)
{
    struct Case {
        const char* markdown;
        const char* html;
    };
    const Case cases[] = {
        {"<div>\na\n</div>", "<div>\na\n</div>"},
        {"<div>\n<div>x</div>\n</div>\nafter", "<div>\n<div>x</div>\n</div><p>after</p>"},
        {"<div>\n\n*not markdown*\n\n</div>", "<div>\n\n*not markdown*\n\n</div>"},
        {"<br/> x", "<br/><p>x</p>"},
        {"<br /> x", "<br /><p>x</p>"},
        {"<hr/>", "<hr/>"},
        {"<!-- note --> x", "<!-- note --><p>x</p>"},
        {"<!--note-->\nall of the rest", "<!--note-->\nall of the rest"},
        {"<!-- a > b -->", "<!-- a ><p>b --&gt;</p>"},
        {"<p><pre>x</pre></p>\n\nafter", "<p><pre>x</pre></p><p>after</p>"},
        {"<div>\n<div/>\n</div>\n</div>\nafter", "<div>\n<div/>\n</div>\n</div><p>after</p>"},
        {"<div>never closed\n\nmore", "<div>never closed\n\nmore"},
        {"< b", "<p>&lt; b</p>"},
        {"<>", "<p>&lt;&gt;</p>"},
        {"\\<b>", "<p>&lt;b&gt;</p>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(html(c.markdown), c.html) << c.markdown;
    }
}

TEST(RawHTMLTest, InlineElementsPassThroughAndAddNoPlainText)
{
    const auto element = readInline("a <b>x</b> c");
    EXPECT_EQ(element.html, "a <b>x</b> c");
    EXPECT_EQ(element.plainText, "a  c");

    EXPECT_EQ(readInline("x < b").html, "x &lt; b");
    EXPECT_EQ(readInline("x <> b").html, "x &lt;&gt; b");
}

TEST(RawHTMLTest, ModifiersRewriteRawHTML)
{
    MarkdownParser parser({Modifier(Modifier::Target::html, [](std::string, std::string_view markdown) {
        return "{" + std::string(markdown) + "}";
    })});
    EXPECT_EQ(parser.html("<i>a</i>\n\nb <b>c</b>"), "{<i>a</i>}<p>b {<b>c</b>}</p>");
}

} // namespace
