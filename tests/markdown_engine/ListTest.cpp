#include "EngineTestSupport.h"

#include "Tolvane/Markdown/Engine/List.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

using EngineTest::expectBlockPlainText;
using EngineTest::expectHtml;
using EngineTest::html;

namespace
{

TEST(ListTest, ListsAndTheirEnds)
{
    expectHtml({
        { "- a\n- b", "<ul><li>a</li><li>b</li></ul>" },
        { "* a\n* b", "<ul><li>a</li><li>b</li></ul>" },
        { "+ a", "<ul><li>a</li></ul>" },
        { "1. a\n2. b", "<ol><li>a</li><li>b</li></ol>" },
        { "3. a\n7. b", "<ol start=\"3\"><li>a</li><li>b</li></ol>" },
        { "0. a", "<ol start=\"0\"><li>a</li></ol>" },
        { "1. a\n2) b", "<ol><li>a</li></ol><ol start=\"2\"><li>b</li></ol>" },
        { "- a\n* b", "<ul><li>a</li></ul><ul><li>b</li></ul>" },
        { "- a\n  - b\n- c", "<ul><li>a<ul><li>b</li><li>c</li></ul></li></ul>" },
        { "- a\n  * b\n- c", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>" },
        { " - a\n   - b\n - c", "<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>" },
        { "- a\ncontinued\n- b", "<ul><li>a continued</li><li>b</li></ul>" },
        { "- a\n  continued\n- b", "<ul><li>a continued</li><li>b</li></ul>" },
        { "- a\n# Not a heading", "<ul><li>a # Not a heading</li></ul>" },
        { "- a\n\n# H", "<ul><li>a</li></ul><h1>H</h1>" },
        { "- a\n1. b", "<ul><li>a 1. b</li></ul>" },
        { "-a", "<p>-a</p>" },
        { "1.5 m", "<p>1.5 m</p>" },
        { "1)x", "<p>1)x</p>" },
        { "1234567890. a", "<p>1234567890. a</p>" },
        { "123456789. a", "<ol start=\"123456789\"><li>a</li></ol>" },
        { "- a\n  ", "<ul><li>a</li></ul>" },
        { "- a\n   \nb", "<ul><li>a<ul></ul></li></ul><p>b</p>" },
        { "\u00BD. a", "<ol><li>a</li></ol>" }, // a number that is not ASCII digits starts at 1
        { "\u00BD a", "<p>\u00BD a</p>" }, // tried as a list first, then a paragraph
        { "- *a* [b](u)", "<ul><li><em>a</em> <a href=\"u\">b</a></li></ul>" },
    });
}

// Items are kept in chunks that grow as the list does: a long list whose items take every form (plain
// text, text needing escapes, emphasis, a continuation line, a nested list and, last, an empty nested
// list) keeps every item, in order, across the chunk boundaries.
TEST(ListTest, LongListsKeepEveryItemInOrder)
{
    // Each form as the text around the item's number, in Markdown and in the HTML it gives.
    struct Form {
        const char* markdownBefore;
        const char* markdownAfter;
        const char* htmlBefore;
        const char* htmlAfter;
    };
    static constexpr Form forms[] = {
        { "- item ", "\n", "<li>item ", "</li>" },
        { "- a < b ", "\n", "<li>a &lt; b ", "</li>" },
        { "- *em* ", "\n", "<li><em>em</em> ", "</li>" },
        { "- first ", "\n  second\n", "<li>first ", " second</li>" },
        // A nested "-" would take the next items in.
        { "- outer ", "\n  * inner\n", "<li>outer ", "<ul><li>inner</li></ul></li>" },
    };
    // A line of only indentation ends the list, so this one comes last.
    static constexpr Form last = { "- empty ", "\n   \n", "<li>empty ", "<ul></ul></li>" };

    std::string markdown;
    std::string expected = "<ul>";
    constexpr int count = 5000;
    for (int i = 0; i < count; ++i) {
        const Form& form = i + 1 == count ? last : forms[i % std::size(forms)];
        const std::string n = std::to_string(i);
        markdown += form.markdownBefore + n + form.markdownAfter;
        expected += form.htmlBefore + n + form.htmlAfter;
    }
    expected += "</ul>";
    EXPECT_EQ(html(markdown), expected);
}

TEST(ListTest, PlainTextJoinsTopLevelItems)
{
    using MarkdownEngine::List;
    expectBlockPlainText<List>({
        { "- a\n  - b\n- c", "a" },
        { "- a\n- b", "a, b" },
    });
}

TEST(ListTest, ModifiersReachOnlyTheOutermostList)
{
    int calls = 0;
    MarkdownParser parser(
        { Modifier(Modifier::Target::lists, [&](std::string html, std::string_view markdown) {
            ++calls;
            EXPECT_EQ(markdown, "- a\n  - b\n");
            return "<div>" + html + "</div>";
        }) });
    EXPECT_EQ(parser.html("- a\n  - b\n"), "<div><ul><li>a<ul><li>b</li></ul></li></ul></div>");
    EXPECT_EQ(calls, 1);
}

} // namespace
