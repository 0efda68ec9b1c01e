/*
 * Exercises the parser as a whole: how the start of a line selects a block, which characters count
 * as line breaks, how modifiers are chained and what source they receive, and how a title is
 * derived or overridden. Most checks compare the HTML of a complete document. normalizeLineEndings
 * is a separate step that the caller applies to the text before parsing, so it is tested alone
 * first and then in front of the parser.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::expectHtml;
using EngineTest::html;

namespace
{

TEST(ParserTest, EmptyAndBlankTextsGiveNothing)
{
    for (const char* markdown : { "", "   ", "\n\n\t \n" }) {
        // A text without a heading has no title at all, which is distinct from an empty one.
        const Markdown result = MarkdownParser().parse(markdown);
        EXPECT_EQ(result.html, "") << '"' << markdown << '"';
        EXPECT_TRUE(result.metadata.empty());
        EXPECT_EQ(result.title(), std::nullopt);
    }
}

TEST(ParserTest, BlockDispatch)
{
    // A first character only suggests a block and what follows decides: "* item" is a list but
    // "**bold**" a paragraph, and "--x" and "[not a declaration" fall back to paragraphs.
    expectHtml({
        { "a\n\n# b", "<p>a</p><h1>b</h1>" },
        { "**bold** text", "<p><strong>bold</strong> text</p>" },
        { "* item", "<ul><li>item</li></ul>" },
        { "--x", "<p>--x</p>" },
        { "\\# not a heading", "<p># not a heading</p>" },
        { "  indented", "<p>indented</p>" },
        { "[not a declaration", "<p>[not a declaration</p>" },
        { "one\n\n\n\ntwo", "<p>one</p><p>two</p>" },
    });
}

// Shapes common in README files that other Markdown readers take differently. Each is read by this
// engine's own rules: no indented code, list items and quotes hold text only, a table row starts with
// "|", an element runs to its end tag, a line of "=" is text, and only backticks fence code.
TEST(ParserTest, ShapesFromReadmeFilesFollowTheEnginesOwnRules)
{
    // Leftover markers explain the odd results. Of three backticks, two pair up as empty code and
    // the third stays text, as no partner follows on its line. In "~~~\ncode\n~~~" the first two
    // tildes open the strikethrough, the third is content, the next two close it and one is left
    // over.
    expectHtml({
        { "Text\n\n    indented code\n\nafter", "<p>Text</p><p>indented code</p><p>after</p>" },
        { "1. Step:\n   ```sh\n   make\n   ```\n2. Next",
            "<ol><li>Step: <code></code>`sh make <code></code>`</li><li>Next</li></ol>" },
        { "A | B\n--|--\n1 | 2", "<p>A | B</p><p>--|-- 1 | 2</p>" },
        { "e.g.\n> quoted", "<p>e.g. &gt; quoted</p>" },
        { "> ```\n> code\n> ```", EngineTest::lightQuote("<code></code>` code <code></code>`") },
        { "<details>\n\n| a |\n|---|\n\n</details>\nafter",
            "<details>\n\n| a |\n|---|\n\n</details><p>after</p>" },
        { "Title\n=====", "<p>Title =====</p>" },
        { "~~~\ncode\n~~~", "<p><s>~ code </s>~</p>" },
    });
}

TEST(ParserTest, EveryKindOfLineBreakSeparatesLines)
{
    expectHtml({
        { "a\r\n\r\nb", "<p>a</p><p>b</p>" },
        { "a\r\nb", "<p>a b</p>" },
        { "a\u2028b", "<p>a b</p>" },
        { "a\u0085#b", "<p>a</p><p>#b</p>" },
        { "- a\u2029- b", "<ul><li>a</li><li>b</li></ul>" },
    });
}

TEST(ParserTest, ModifiersRunInOrderOnTheirTargetOnly)
{
    auto tag = [](std::string label) {
        // The label is captured by value because the returned function outlives the call to tag.
        return [label](std::string html, std::string_view) { return label + "(" + html + ")"; };
    };
    MarkdownParser parser({ Modifier(Modifier::Target::paragraphs, tag("first")),
        Modifier(Modifier::Target::headings, tag("heading")) });
    parser.addModifier(Modifier(Modifier::Target::paragraphs, tag("second")));
    // Each modifier receives the result of the one added before it, so the latest ends up
    // outermost.
    EXPECT_EQ(parser.html("# H\n\npara"), "heading(<h1>H</h1>)second(first(<p>para</p>))");

    // A paragraph that came from a failed block read is a paragraph like any other.
    EXPECT_EQ(parser.html("#NoSpace"), "second(first(<p>#NoSpace</p>))");
    // Added modifiers affect later parses only; a copy keeps its own.
    MarkdownParser copy = parser;
    copy.addModifier(Modifier(Modifier::Target::paragraphs, tag("third")));
    EXPECT_EQ(parser.html("x"), "second(first(<p>x</p>))");
    EXPECT_EQ(copy.html("x"), "third(second(first(<p>x</p>)))");
}

TEST(ParserTest, ModifiersReceiveTheBlockSource)
{
    std::vector<std::string> sources;
    MarkdownParser parser;
    for (auto target : { Modifier::Target::paragraphs, Modifier::Target::horizontalLines,
             Modifier::Target::tables, Modifier::Target::blockquotes, Modifier::Target::images }) {
        // Records the source and returns the HTML unchanged. The capture is by reference, so
        // sources has to outlive the calls to the parser.
        parser.addModifier(Modifier(target, [&](std::string html, std::string_view markdown) {
            sources.emplace_back(markdown);
            return html;
        }));
    }
    parser.html("para\nline\n\n---\n| a |\n> q\n\n![i](u)");
    // A paragraph's source leaves out the line break after it, while the rule, table and quote
    // include theirs.
    EXPECT_EQ(sources, (std::vector<std::string> { "para\nline", "---\n", "| a |\n", "> q\n", "![i](u)" }));
}

TEST(ParserTest, TitleCanBeOverriddenPerCopy)
{
    const Markdown original = MarkdownParser().parse("# First\n\n# Second");
    Markdown copy = original;
    copy.setTitle("Changed");
    EXPECT_EQ(copy.title(), "Changed");
    EXPECT_EQ(original.title(), "First");
    // Setting nullopt removes the override, so the title comes from the first heading again
    // instead of being empty.
    copy.setTitle(std::nullopt);
    EXPECT_EQ(copy.title(), "First");
}

TEST(ParserTest, NormalisesLineEndings)
{
    struct Case {
        const char* text;
        const char* normalised;
    };
    // "\r\n" counts as one break and a lone "\r" as another, so "a\r\r\nb\r" has two breaks
    // between the letters, not three.
    const Case cases[] = {
        { "a\r\nb", "a\nb" },
        { "a\rb", "a\nb" },
        { "a\r\r\nb\r", "a\n\nb\n" },
        { "plain\n", "plain\n" },
        { "", "" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normalizeLineEndings(c.text), c.normalised);
    }
    // The "---" lines must be recognised as enclosing metadata once normalised: "a: b" yields no
    // HTML and only the heading is left.
    EXPECT_EQ(html(normalizeLineEndings("---\r\na: b\r\n---\r\n# T\r\n")), "<h1>T</h1>");
    EXPECT_EQ(html(normalizeLineEndings("# H\rtext")), "<h1>H</h1><p>text</p>");
}

} // namespace
