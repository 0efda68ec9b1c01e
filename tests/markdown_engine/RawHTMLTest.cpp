/*
 * Checks which angle brackets the parser takes as raw HTML and which it escapes as text. Most
 * inputs go through expectHtml as pairs of Markdown and expected HTML; the others use the
 * renderer, the inline reader or a parser with a modifier. The rule behind the tables is that an
 * element passes through unchanged only when its end tag balances it, and otherwise just its own
 * tag becomes text and Markdown goes on after it.
 */
#include "EngineTestSupport.h"

#include "Tolvane/Markdown/Engine/MarkdownRenderer.h"

#include <gtest/gtest.h>

using EngineTest::expectHtml;
using EngineTest::html;
using EngineTest::readInline;

namespace
{

TEST(RawHTMLTest, BlocksPassThroughUpToTheBalancingEndTag)
{
    // Nested tags of the same name are counted. In the case with <div/> the slash closes nothing,
    // so two tags are open and the block ends at the second </div>.
    expectHtml({
        { "<div>\na\n</div>", "<div>\na\n</div>" },
        { "<div>\n<div>x</div>\n</div>\nafter", "<div>\n<div>x</div>\n</div><p>after</p>" },
        { "<div>\n\n*not markdown*\n\n</div>", "<div>\n\n*not markdown*\n\n</div>" },
        { "<br/> x", "<br/><p>x</p>" },
        { "<br /> x", "<br /><p>x</p>" },
        { "<hr/>", "<hr/>" },
        { "<!-- note --> x", "<!-- note --><p>x</p>" },
        { "<!--note-->\nnot swallowed", "<!--note--><p>not swallowed</p>" },
        { "<!-- a > b -->", "<!-- a > b -->" },
        { "<p><pre>x</pre></p>\n\nafter", "<p><pre>x</pre></p><p>after</p>" },
        { "<div>\n<div/>\n</div>\n</div>\nafter", "<div>\n<div/>\n</div>\n</div><p>after</p>" },
        { "<div>never closed\n\nmore", "<p>&lt;div&gt;never closed</p><p>more</p>" },
        { "< b", "<p>&lt; b</p>" },
        { "<>", "<p>&lt;&gt;</p>" },
        { "\\<b>", "<p>&lt;b&gt;</p>" },
    });
}

// Notes are full of angle brackets that start no element anyone closes; each is text, and the rest of
// the note (its later code blocks with their Copy buttons among it) is read as Markdown.
TEST(RawHTMLTest, UnclosedElementsAndCommentsAreText)
{
    // In "<b>open\n\n<b>x</b>" the first tag would need a second </b>, so it becomes text, while
    // the later pair balances and passes through. An unclosed <p> inside a closed <div> does not
    // matter: only the outer name is counted.
    expectHtml({
        { "Use Vec<T> here.\n\n*after*", "<p>Use Vec&lt;T&gt; here.</p><p><em>after</em></p>" },
        { "<placeholder>\n\n*after*", "<p>&lt;placeholder&gt;</p><p><em>after</em></p>" },
        { "<https://example.com>\n\n*after*", "<p>&lt;https://example.com&gt;</p><p><em>after</em></p>" },
        { "<!--todo-->\n\n*after*", "<!--todo--><p><em>after</em></p>" },
        { "<!-- a > b -->\n\n*after*", "<!-- a > b --><p><em>after</em></p>" },
        { "a <!-- never closed\n\n*after*", "<p>a &lt;!-- never closed</p><p><em>after</em></p>" },
        { "<b>open\n\n<b>x</b>", "<p>&lt;b&gt;open</p><b>x</b>" },
        { "a <i>b</i> and <i>c", "<p>a <i>b</i> and &lt;i&gt;c</p>" },
        { "<div>\n<p>x\n</div>", "<div>\n<p>x\n</div>" },
        { "<DIV>a</div>", "<DIV>a</div>" },
    });
}

TEST(RawHTMLTest, AStrayTagLeavesLaterCodeBlocksWithTheirCopyButtons)
{
    // A stray tag stands before the first code block and an unclosed comment before the second. If
    // either took in the rest of the text, fewer than two buttons would be counted.
    const std::string preview = MarkdownRenderer().renderHTML(
        "Use Vec<T> here.\n\n```swift\nlet a = 1\n```\n\n<!-- note\n\n```\nb\n```\n");
    EXPECT_EQ(preview.find("Vec<T>"), std::string::npos);
    std::size_t buttons = 0;
    for (std::size_t at = preview.find("copy-button"); at != std::string::npos;
         at = preview.find("copy-button", at + 1)) {
        ++buttons;
    }
    EXPECT_EQ(buttons, 2U) << preview;
}

TEST(RawHTMLTest, InlineElementsPassThroughAndAddNoPlainText)
{
    const auto element = readInline("a <b>x</b> c");
    EXPECT_EQ(element.html, "a <b>x</b> c");
    // The element goes with its content, and the spaces on both sides of it stay, hence two in a
    // row.
    EXPECT_EQ(element.plainText, "a  c");

    EXPECT_EQ(readInline("x < b").html, "x &lt; b");
    EXPECT_EQ(readInline("x <> b").html, "x &lt;&gt; b");
}

TEST(RawHTMLTest, ModifiersRewriteRawHTML)
{
    // The callback ignores the finished HTML and wraps the source it is given, so the braces show
    // that block and inline elements both reach the modifier with their exact source.
    MarkdownParser parser({ Modifier(Modifier::Target::html,
        [](std::string, std::string_view markdown) { return "{" + std::string(markdown) + "}"; }) });
    EXPECT_EQ(parser.html("<i>a</i>\n\nb <b>c</b>"), "{<i>a</i>}<p>b {<b>c</b>}</p>");
}

} // namespace
