/*
 * Builds preview pages and styled quotes with MarkdownHtmlHelper and checks the returned strings;
 * no Markdown is parsed and no script is run. The bool given to the constructor picks the dark or
 * the light theme, so a test that covers both builds a helper for each. The page tests look for
 * fixed text at its place: the start, the end, the lines round the fragment, the style sheet and
 * the script. The quote test compares the full string, so even a changed space fails it.
 */
#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

// Goes on searching after the inserted text, so a replacement that contains the search text is not
// replaced again. The search text must not be empty: it would be found at every position and the
// loop would not end.
std::string replacingAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The length is checked first because the subtraction is unsigned: with a longer suffix it would
// wrap round and compare would throw.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size()
        && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(PreviewPageTest, WrapsTheFragmentUnchanged)
{
    const std::string fragment = "<p>x</p><script>alert(1)</script><style>p{}</style>";
    for (bool dark : { false, true }) {
        const std::string page = MarkdownHtmlHelper(dark).makeHTMLString(fragment);
        EXPECT_TRUE(startsWith(page, "<!DOCTYPE html>\n<html>\n<head>\n<style>\n"));
        // One search string runs from the end of the head to the first script tag after the
        // fragment, so anything added, escaped or dropped in between makes it fail.
        EXPECT_NE(
            page.find("</style>\n</head>\n<body>\n    " + fragment + "\n    <script>"), std::string::npos);
        EXPECT_TRUE(endsWith(page, "</script>\n</body>\n</html>"));
    }
    const std::string empty = MarkdownHtmlHelper(false).makeHTMLString("");
    EXPECT_NE(empty.find("<body>\n    \n    <script>"), std::string::npos);
}

TEST(PreviewPageTest, ThemesDifferOnlyInTheirColours)
{
    const std::string dark = MarkdownHtmlHelper(true).makeHTMLString("<p>a</p>");
    const std::string light = MarkdownHtmlHelper(false).makeHTMLString("<p>a</p>");
    EXPECT_NE(dark, light);
    // Dark to light, colour by colour: table, page, text, code block, button, scroll bar handle.
    std::string converted = dark;
    // No light colour here is the dark colour of a later pair, so one replacement cannot undo or
    // repeat another. Two dark colours become #333344, which is why the conversion only works from
    // dark to light.
    const std::vector<std::pair<std::string, std::string>> colours
        = { { "#0D1117", "#D4D2D1" }, { "#161B22", "#F0F0F4" }, { "#E6EDF3", "#333344" },
              { "#20242A", "white" }, { "#EEEEEE", "#333344" }, { "#737B86", "#80808A" } };
    for (const auto& [from, to] : colours) {
        converted = replacingAll(converted, from, to);
    }
    EXPECT_EQ(converted, light);
}

TEST(PreviewPageTest, StyleSheetRulesComeInOrderWithTheirThemeColours)
{
    const std::string page = MarkdownHtmlHelper(true).makeHTMLString("");
    const std::vector<std::string> selectors = { "a:link", "a:visited", "code", "pre", "pre code .keyword",
        "pre code .type", "pre code .call", "pre code .property", "pre code .number", "pre code .string",
        "pre code .comment", "pre code .dotAccess", "pre code .preprocessing", ".copy-button", "del", "table",
        "th, td", "th", "tr:nth-child(even)", "tr:hover", "td", "body" };
    std::size_t at = 0;
    for (const std::string& selector : selectors) {
        // The line feed, the indentation and the brace pin the whole selector: "td" does not match
        // inside "th, td", nor "pre" in "pre code .type".
        const std::size_t found = page.find("\n        " + selector + " {", at);
        // This has to stop the test: npos + 1 is 0, so going on would restart the search at the
        // top of the page and lose the order.
        ASSERT_NE(found, std::string::npos) << selector;
        at = found + 1;
    }
    // Gives a rule's text up to its closing brace, which is left out. The selector must be one
    // found by the loop above, as substr throws when the start is npos.
    auto rule = [&](const std::string& selector) {
        const std::size_t start = page.find("\n        " + selector + " {");
        return page.substr(start, page.find('}', start) - start);
    };
    EXPECT_NE(rule("body").find("background-color: #161B22;"), std::string::npos);
    EXPECT_NE(rule("pre").find("background-color: #20242A;"), std::string::npos);
    EXPECT_NE(rule("pre").find("padding: 0.5em 0.5em 0;"), std::string::npos);
    EXPECT_NE(rule(".copy-button").find("background-color: #EEEEEE;"), std::string::npos);
    EXPECT_NE(rule(".copy-button").find("top: 8px;"), std::string::npos);
    EXPECT_NE(rule("th, td").find("border: 1px solid #0D1117;"), std::string::npos);
    EXPECT_NE(rule("pre code .keyword").find("color: #e73289;"), std::string::npos);
    EXPECT_EQ(rule("code").find("background"), std::string::npos);
}

TEST(PreviewPageTest, CopyScriptCopiesTheCodeElement)
{
    // With an empty fragment the first script tag is the page's own.
    const std::string page = MarkdownHtmlHelper(false).makeHTMLString("");
    const std::size_t script = page.find("<script>");
    ASSERT_NE(script, std::string::npos);
    const std::string text = page.substr(script);
    for (const char* part : { "function copyCode(button)", "parentNode", "querySelector(\"code\")",
             "addRange", "execCommand(\"copy\")", "\"Copy command was \"", "\"successful\"",
             "\"unsuccessful\"", "\"Oops, unable to copy\"", "removeAllRanges()" }) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}

TEST(PreviewPageTest, StyledQuote)
{
    EXPECT_EQ(MarkdownHtmlHelper(false).makeQuoteHTMLString(""),
        "<blockquote \n    style=\"background: white;\n    border-radius: 10px;\n    border-left: 3px solid "
        "#834C49;\n    color: #333344;\n    padding: 0.2em 0.2em 0.2em;\n    line-height: 1.2;\">\n    "
        "<p></p>\n</blockquote>");
    EXPECT_EQ(MarkdownHtmlHelper(true).makeQuoteHTMLString("<b>x</b>"),
        "<blockquote \n    style=\"background: black;\n    border-radius: 10px;\n    border-left: 3px solid "
        "#834C49;\n    color: #E6EDF3;\n    padding: 0.2em 0.2em 0.2em;\n    line-height: 1.2;\">\n    "
        "<p><b>x</b></p>\n</blockquote>");
}

} // namespace
