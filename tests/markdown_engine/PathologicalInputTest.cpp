#include "EngineTestSupport.h"

#include "Tolvane/Markdown/Engine/List.h"

#include <gtest/gtest.h>

#include <string>

using EngineTest::html;

namespace
{

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

std::size_t occurrences(const std::string& text, std::string_view piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

// Each of these completes, without running out of stack, and renders its input as escaped text.
TEST(PathologicalInputTest, UnmatchedOpenersBecomeText)
{
    constexpr std::size_t n = 100000;
    EXPECT_EQ(html(repeated("[", n)), "<p>" + repeated("[", n) + "</p>");
    EXPECT_EQ(html("x" + repeated("![", n)), "<p>x" + repeated("![", n) + "</p>");
    EXPECT_EQ(html(repeated("&", n)), "<p>" + repeated("&amp;", n) + "</p>");
    EXPECT_EQ(html("x" + repeated("&a", n)), "<p>x" + repeated("&amp;a", n) + "</p>");
    EXPECT_EQ(html("x" + repeated("<a", n)), "<p>x" + repeated("&lt;a", n) + "</p>");
    EXPECT_EQ(html("x" + repeated("[a](", n)), "<p>x" + repeated("[a](", n) + "</p>");

    EXPECT_EQ(html("---\n" + repeated("a\n", n)), "<hr><p>a" + repeated(" a", n - 1) + "</p>");

    const std::string angles = html(repeated("<", n));
    EXPECT_EQ(occurrences(angles, "&lt;"), n - 1);
}

// A line of backtick runs one to fifty long: every backtick closes the code the one before it opened,
// so the line is code spans and words in turn however long it grows.
TEST(PathologicalInputTest, BacktickRunsOfEveryLengthPairUp)
{
    std::string line;
    for (std::size_t i = 0; i < 4000; ++i) {
        line.append(i % 50 + 1, '`');
        line += "a ";
    }
    // The same pairing written out step by step: from one backtick to the next is code, from there to
    // the next backtick is text; a last backtick without a partner stays text.
    std::string expected = "<p>";
    std::size_t at = 0;
    for (std::size_t open = line.find('`'); open != std::string::npos; open = line.find('`', at)) {
        expected += line.substr(at, open - at);
        const std::size_t close = line.find('`', open + 1);
        if (close == std::string::npos) {
            at = open;
            break;
        }
        expected += "<code>" + line.substr(open + 1, close - open - 1) + "</code>";
        at = close + 1;
    }
    expected += line.substr(at, line.size() - 1 - at) + "</p>"; // the trailing space goes
    EXPECT_EQ(html(line), expected);
    EXPECT_EQ(occurrences(expected, "<code>"), 4000u * 51 / 2 / 2);

    // The same line in a list item that goes on in the next line, and as a heading, whose plain text
    // (the code as written in HTML) is the title.
    const std::string inner = expected.substr(3, expected.size() - 7);
    EXPECT_EQ(html("- " + line + "\n  `<b>`"), "<ul><li>" + inner + " <code>&lt;b&gt;</code></li></ul>");
    const Markdown heading = MarkdownParser().parse("# " + line);
    EXPECT_EQ(heading.html, "<h1>" + inner + "</h1>");
    std::string title = inner;
    for (const std::string_view tag : { "<code>", "</code>" }) {
        for (std::size_t at = title.find(tag); at != std::string::npos; at = title.find(tag, at)) {
            title.erase(at, tag.size());
        }
    }
    EXPECT_EQ(heading.title(), title);
}

TEST(PathologicalInputTest, DeepNestingIsBounded)
{
    constexpr std::size_t n = 10000;

    const std::string links = html(repeated("[", n) + "x" + repeated("](u)", n));
    EXPECT_NE(links.find('x'), std::string::npos);
    EXPECT_LE(occurrences(links, "<a "), static_cast<std::size_t>(MarkdownEngine::kMaxLinkDepth) + 1);

    const std::string quotes = html(repeated("> ", n) + "a");
    EXPECT_EQ(occurrences(quotes, "<blockquote"), 1u);
    EXPECT_EQ(occurrences(quotes, "&gt; "), n - 1);

    std::string list;
    for (std::size_t i = 0; i < n; ++i) {
        list += std::string(i, ' ') + "- x\n";
    }
    const std::string lists = html(list);
    EXPECT_EQ(occurrences(lists, "<ul>"), static_cast<std::size_t>(MarkdownEngine::kMaxListDepth));
    EXPECT_EQ(occurrences(lists, "x"), n);

    const std::string emphasis = html(repeated("*a _b ~~c ", n));
    EXPECT_EQ(occurrences(emphasis, "c"), n);

    const std::string lines = html(repeated("> a\n", n));
    EXPECT_EQ(occurrences(lines, "<blockquote"), 1u);
}

TEST(PathologicalInputTest, ReferencesRepeatALongURLOnlyWithinABudget)
{
    // A 100 kB URL used by 100 000 references: expanding every one would make 10 GB of HTML.
    const std::string url(100000, 'u');
    const std::string markdown = "[r]: " + url + "\n\n" + repeated("[a][r] ", 100000);
    const std::string result = html(markdown);
    EXPECT_LE(result.size(), 12 * markdown.size() + (std::size_t { 1 } << 20));
    EXPECT_EQ(result.find("<a href=\"" + url + "\">a</a>"), 3u); // the first ones resolve
    EXPECT_NE(result.find("<a href=\"r\">a</a>"), std::string::npos); // later ones fall back to the name
}

// Unclosed elements are text, and finding that out stays linear however many there are.
TEST(PathologicalInputTest, OpenElementsAreTextAndFencesTakeTheRest)
{
    constexpr std::size_t n = 10000;
    EXPECT_EQ(html(repeated("<b>", n)), "<p>" + repeated("&lt;b&gt;", n) + "</p>");
    EXPECT_EQ(html("x " + repeated("<div>", n)), "<p>x " + repeated("&lt;div&gt;", n) + "</p>");
    EXPECT_EQ(html(repeated("<b>", n) + "</b>"), "<p>" + repeated("&lt;b&gt;", n - 1) + "<b></b></p>");
    EXPECT_EQ(html("x " + repeated("<!--", n)), "<p>x " + repeated("&lt;!--", n) + "</p>");
    std::string names;
    for (std::size_t i = 0; i < n; ++i) {
        names += "<t" + std::to_string(i) + ">";
    }
    EXPECT_EQ(occurrences(html(names), "&lt;t"), n);
    EXPECT_EQ(html(repeated("<p", n)), repeated("<p>&lt;p</p>", n));
    const std::string fences = html(repeated("```\n", n));
    EXPECT_EQ(occurrences(fences, "<pre>"), (n + 2) / 3); // a fence right after the opening one is code
}

} // namespace
