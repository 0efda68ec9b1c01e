/*
 * Checks how a run of inline Markdown is read: which markers, escapes and line breaks become HTML,
 * what plain text is left, and where reading stops. The cases enter at three depths. Tables of
 * snippets go to the inline reader alone, single lines go through FormattedText with a Reader and
 * ParseContext built over the same source, and whole documents go through the parser, where the
 * text ends up in a paragraph or a link.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::expectInline;
using EngineTest::InlineCase;
using EngineTest::readInline;

namespace
{

TEST(InlineTextTest, EmphasisLineBreaksAndEscapes)
{
    // A row holds the source, its HTML and its plain text. Emphasis markers left without a partner
    // stay in the HTML but drop out of the plain text: "**text*" gives "*<em>text</em>" and
    // "text". A lone "~" is no marker, so "~x~" keeps its tildes in both.
    const InlineCase cases[] = {
        { "**bold**", "<strong>bold</strong>", "bold" },
        { "__b__", "<strong>b</strong>", "b" },
        { "*_b_*", "<strong>b</strong>", "b" },
        { "**b__", "<strong>b</strong>", "b" },
        { "*it*", "<em>it</em>", "it" },
        { "_it_", "<em>it</em>", "it" },
        { "_it*", "<em>it</em>", "it" },
        { "~~s~~", "<s>s</s>", "s" },
        { "~x~", "~x~", "~x~" },
        { "~~a~~~", "<s>a</s>~", "a~" },
        { "snake_case_name", "snake<em>case</em>name", "snakecasename" },
        { "***x***", "<strong><em>x</em></strong>", "x" },
        { "**a *b***", "<strong>a <em>b</em></strong>", "a b" },
        { "*a **b***", "<em>a **b</em>**", "a b" },
        { "*a **b* c**", "<em>a **b</em> c**", "a b c" },
        { "**text*", "*<em>text</em>", "text" },
        { "*text**", "<em>text</em>*", "text" },
        { "***", "***", "" },
        { "***a**", "<strong>*a</strong>", "a" },
        { "***a*", "**<em>a</em>", "a" },
        { "**a", "**a", "a" },
        { "\\*a\\*", "*a*", "*a*" },
        { "x \\\\ y", "x  y", "x  y" },
        { "a   b", "a b", "a b" },
        { "a\nb", "a b", "a b" },
        { "a  \nb", "a<br>b", "a\nb" },
        { "a\\\nb", "a<br>b", "a\nb" },
        { "a & b", "a &amp; b", "a &amp; b" },
        { "AT&amp;T", "AT&amp;T", "AT&amp;T" },
        { "1 < 2", "1 &lt; 2", "1 &lt; 2" },
        { "a <", "a <", "a <" },
        { "<p class=x", "&lt;p class=x", "&lt;p class=x" },
        { "a ", "a", "a" },
        { " a", " a", " a" },
        { "", "", "" },
    };
    expectInline(cases);
}

TEST(InlineTextTest, BlockStartsEndTheTextAtTheLineBreak)
{
    // The first character after the break is enough to end the text: "a\n#b" and "a\n-b" stop
    // although "#b" and "-b" are neither a heading nor a list item. The stop is index 1, on the
    // break itself, which is left unread.
    for (const char* source : { "a\n#b", "a\n-b", "a\n<b", "a\n\nb", "a\n`b`", "a\r\n\r\nb" }) {
        const auto result = readInline(source);
        EXPECT_EQ(result.html, "a") << source;
        EXPECT_EQ(result.stoppedAt, 1u) << source;
    }
    // A block tag ends the text in mid-line too. The space before it is trimmed from the HTML but
    // still counts as read.
    const auto pre = readInline("x <pre>");
    EXPECT_EQ(pre.html, "x");
    EXPECT_EQ(pre.stoppedAt, 2u); // on the "<"
}

TEST(InlineTextTest, TerminatorsAndLines)
{
    using MarkdownEngine::FormattedText;
    using MarkdownEngine::ParseContext;
    using MarkdownEngine::Reader;

    // An escaped terminator stays in the text; whitespace before a terminator is trimmed.
    EXPECT_EQ(EngineTest::html("[a\\]b](u)"), "<p><a href=\"u\">a]b</a></p>");
    EXPECT_EQ(EngineTest::html("[a ](u)"), "<p><a href=\"u\">a</a></p>");

    struct LineCase {
        const char* source;
        const char* html;
        // Index after the break that ended the line, or the source's length at its end. In
        // "a\\\nb\nc" the escaped break at 2 is read through and the one at 4 ends the line,
        // giving 5.
        std::size_t positionAfter;
    };
    const LineCase lines[] = {
        { "a\\\nb\nc", "a<br>b", 5 }, // a backslash at the end continues the line
        { "a  \nb", "a", 4 }, // two trailing spaces do not
        { "last", "last", 4 },
    };
    for (const LineCase& c : lines) {
        const std::string_view source = c.source;
        ParseContext context(source);
        Reader reader(source, context);
        bool stoppedInsideLine = false;
        const FormattedText line = FormattedText::readLine(reader, stoppedInsideLine);
        EXPECT_EQ(line.html({}, {}), c.html) << c.source;
        EXPECT_EQ(reader.position(), c.positionAfter) << c.source;
        EXPECT_FALSE(stoppedInsideLine) << c.source;
    }
}

TEST(InlineTextTest, ParagraphsCarryInlineText)
{
    EXPECT_EQ(EngineTest::html("Some *emphasis*, **bold** and ~~gone~~."),
        "<p>Some <em>emphasis</em>, <strong>bold</strong> and <s>gone</s>.</p>");
    // The second word spells its accent as a separate combining mark. Both spellings come out
    // unchanged, and the "*" right after the mark still opens emphasis.
    EXPECT_EQ(EngineTest::html("caf\u00E9 e\u0301*x*"), "<p>caf\u00E9 e\u0301<em>x</em></p>");
}

} // namespace
