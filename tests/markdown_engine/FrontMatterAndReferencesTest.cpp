/*
 * Runs whole Markdown texts through the parser and compares the metadata pairs and the HTML that
 * come out. One group of tests covers the key and value block at the top of a text, the other
 * covers links whose address is declared elsewhere by label. Tables of cases cover the syntax. The
 * later tests install modifiers, either to force a different way of writing the HTML or to record
 * what each modifier receives and in what order.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using EngineTest::expectHtml;
using EngineTest::html;

namespace
{

using Pairs = std::map<std::string, std::string>;

// The opening line must be exactly three dashes and a line feed, so a fourth dash, a trailing
// space or a carriage return turns the block back into Markdown. A missing closing line or a list
// item inside does the same. Reference declarations may come before the block, but a paragraph may
// not.
TEST(FrontMatterTest, PairsAtTheTopOfTheText)
{
    struct Case {
        const char* markdown;
        Pairs metadata;
        const char* html;
    };
    // A line splits at its first colon and both halves are trimmed, so "time: 10: 30  am" keeps
    // its second colon and inner spaces. A line without a colon joins the last stored pair, or is
    // dropped if there is none. An empty value stores nothing: after "a: 1" and "b:", the line
    // "more" gives a the value "1 more". A repeated key takes the later value.
    const Case cases[] = {
        { "---\nTitle:  Hello \n Author :Me\n---\nbody", { { "Title", "Hello" }, { "Author", "Me" } },
            "<p>body</p>" },
        { "---\ntime: 10: 30  am\n---", { { "time", "10: 30  am" } }, "" },
        { "---\na: b\nmore text\n---", { { "a", "b more text" } }, "" },
        { "---\nloose\na: b\n---", { { "a", "b" } }, "" },
        { "---\na: 1\nb:\nmore\n---", { { "a", "1 more" } }, "" },
        { "---\na: 1\na: \na: 2\n---", { { "a", "2" } }, "" },
        { "[r]: /u\n---\na: b\n---\n[x][R]", { { "a", "b" } }, "<p><a href=\"/u\">x</a></p>" },
        { "---\na: b\n--- trailing", { { "a", "b" } }, "<p>trailing</p>" },
        // Not front matter: the text is read as Markdown.
        { "----\na: b\n----", {}, "<hr><p>a: b</p><hr>" },
        { "--- \na: b\n---", {}, "<p>--- a: b</p><hr>" },
        { "---\r\na: b\r\n---\r\n", {}, "<hr><p>a: b</p><hr>" },
        { "---\na: b\n", {}, "<hr><p>a: b</p>" },
        { "---\na: b\n\n\n", {}, "<hr><p>a: b</p>" },
        { "---\na: b\n- item\n---", {}, "<hr><p>a: b</p><ul><li>item ---</li></ul>" },
        { "p\n\n---\na: b\n---", {}, "<p>p</p><hr><p>a: b</p><hr>" },
        { "---\na: b\n---\n---\nc: d\n---", { { "a", "b" } }, "<hr><p>c: d</p><hr>" },
    };
    for (const Case& c : cases) {
        // A new parser for each case keeps the cases independent.
        const Markdown result = MarkdownParser().parse(c.markdown);
        EXPECT_EQ(result.metadata, c.metadata) << c.markdown;
        EXPECT_EQ(result.html, c.html) << c.markdown;
    }
}

TEST(FrontMatterTest, KeyModifiersRunBeforeValueModifiers)
{
    MarkdownParser parser;
    // Metadata has no HTML form, so both arguments hold the same text. The check runs inside the
    // callback, once for each value passed to it.
    parser.addModifier(
        Modifier(Modifier::Target::metadataValues, [](std::string html, std::string_view markdown) {
            EXPECT_EQ(html, markdown);
            return "[" + html + "]";
        }));
    parser.addModifier(Modifier(Modifier::Target::metadataKeys, [](std::string html, std::string_view) {
        for (char& c : html) {
            // std::toupper is undefined for negative values other than EOF, and char may be
            // signed, hence the cast to unsigned char first.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return html;
    }));
    EXPECT_EQ(parser.parse("---\nname: x\nkind: y\n---").metadata,
        (Pairs { { "NAME", "[x]" }, { "KIND", "[y]" } }));
}

TEST(ReferenceLinkTest, DeclarationsResolveAnywhereWithoutRegardToCase)
{
    // The last declaration of a label wins, and label matching ignores case beyond ASCII too.
    // Spaces before the address are skipped but those after it are kept. A declaration needs a
    // space after the colon and a label on one line; otherwise it stays paragraph text. An
    // undeclared label becomes the address itself.
    expectHtml({
        { "[ref]: http://x", "" },
        { "[a][REF]\n\n[ref]: /u", "<p><a href=\"/u\">a</a></p>" },
        { "[Ref]: /u\n[a][ref]", "<p><a href=\"/u\">a</a></p>" },
        { "[r]:    /u  \n[a][r]", "<p><a href=\"/u  \">a</a></p>" },
        { "[r]: /one\n[r]: /two\n[a][r]", "<p><a href=\"/two\">a</a></p>" },
        { "[my name]: /u\n[a][My Name]", "<p><a href=\"/u\">a</a></p>" },
        { "[\u00C9t\u00E9]: /u\n[a][\u00E9T\u00C9]", "<p><a href=\"/u\">a</a></p>" },
        { "[a][missing]", "<p><a href=\"missing\">a</a></p>" },
        { "[ref]:http://x", "<p>[ref]:http://x</p>" },
        { "[a\nb]: /u", "<p>[a b]: /u</p>" },
        { "![i][pic]\n[pic]: p.png", "<img src=\"p.png\" alt=\"i\"/>" },
    });
}

// Blocks are written as they are read, leaving the addresses of references for the end, unless a modifier
// could see the HTML of a reference (then they are written at the end). Every way must give the same
// HTML, wherever a reference sits.
TEST(ReferenceLinkTest, ReferencesDeclaredLaterResolveInEveryKindOfBlock)
{
    struct Case {
        const char* markdown;
        const char* html; // nullptr: only compared between the two ways of writing
    };
    // With "/one" declared between two links and "/two" after them, both links must get "/two", so
    // no address is final until the whole text is read.
    const Case cases[] = {
        { "# T [a][r] ##\n\n[r]: /u", "<h1>T <a href=\"/u\">a</a></h1>" },
        { "- x [a][r]\n- y [b][s]\n\n[s]: /s\n[r]: /r",
            "<ul><li>x <a href=\"/r\">a</a></li><li>y <a href=\"/s\">b</a></li></ul>" },
        { "[a][r] & [b][r]\n\n[r]: /x?a=1&b=\"2\"",
            "<p><a href=\"/x?a=1&amp;b=&quot;2&quot;\">a</a> &amp; <a "
            "href=\"/x?a=1&amp;b=&quot;2&quot;\">b</a></p>" },
        { "[a][r]\n\n[r]: /one\n\n[b][r]\n\n[r]: /two",
            "<p><a href=\"/two\">a</a></p><p><a href=\"/two\">b</a></p>" },
        { "> q [a][r]\n\n[r]: /u", nullptr },
        { "| h [a][r] |\n|---|\n| c [b][r] |\n\n[r]: /u", nullptr },
        { "[a [b][r]](/out)\n\n[r]: /in", nullptr },
        { "[x][r] ![i [a][r]](p.png) [y][r] and more\n\n# [z][r]\n\n[r]: /u", nullptr },
        { "![i][r] [a][missing]\n\n---\n\n[b][r]\n\n[r]: p.png", nullptr },
    };
    // Returns the HTML unchanged, so any difference between the outputs comes from the way of
    // writing.
    const auto passThrough = [](std::string html, std::string_view) { return html; };
    // A paragraph's HTML can contain a reference, so this parser has to write at the end; a
    // horizontal line's cannot, so the next one need not.
    const MarkdownParser kept({ Modifier(Modifier::Target::paragraphs, passThrough) });
    const MarkdownParser unrelated({ Modifier(Modifier::Target::horizontalLines, passThrough) });
    for (const Case& c : cases) {
        const std::string written = html(c.markdown);
        EXPECT_EQ(written, kept.html(c.markdown)) << c.markdown;
        EXPECT_EQ(written, unrelated.html(c.markdown)) << c.markdown;
        if (c.html) {
            EXPECT_EQ(written, c.html) << c.markdown;
        }
        // Each case declares r, so this address could only come from the fallback for undeclared
        // labels.
        EXPECT_EQ(written.find("href=\"r\""), std::string::npos) << c.markdown;
    }
}

TEST(ReferenceLinkTest, ModifiersSeeResolvedReferencesInDocumentOrder)
{
    // Both modifiers append to this one list, which is what makes their relative order visible.
    std::vector<std::string> seen;
    const MarkdownParser parser({ Modifier(Modifier::Target::paragraphs,
                                      [&seen](std::string html, std::string_view) {
                                          seen.push_back(html);
                                          return html;
                                      }),
        Modifier(Modifier::Target::links, [&seen](std::string html, std::string_view) {
            seen.push_back(html);
            return html;
        }) });
    const std::string markdown = "one [x](/x)\n\ntwo [a][r]\n\nthree\n\n[r]: /u";
    EXPECT_EQ(
        parser.html(markdown), "<p>one <a href=\"/x\">x</a></p><p>two <a href=\"/u\">a</a></p><p>three</p>");
    // A link is passed on before the paragraph around it, and the paragraph then arrives with that
    // link's HTML already inside.
    const std::vector<std::string> expected = { "<a href=\"/x\">x</a>", "<p>one <a href=\"/x\">x</a></p>",
        "<a href=\"/u\">a</a>", "<p>two <a href=\"/u\">a</a></p>", "<p>three</p>" };
    EXPECT_EQ(seen, expected);
}

// Also when the modifiers themselves never see a reference: those of code blocks here, and those of
// inline code inside an image description that holds a reference.
TEST(ReferenceLinkTest, ModifiersOfOtherFragmentsRunOnceInDocumentOrder)
{
    std::vector<std::string> seen;
    const auto record = [&seen](std::string html, std::string_view markdown) {
        // Records the Markdown source, not the HTML, so the expected list shows the fragments as
        // they were written.
        seen.push_back(std::string(markdown));
        return html;
    };
    const MarkdownParser parser(
        { Modifier(Modifier::Target::codeBlocks, record), Modifier(Modifier::Target::inlineCode, record) });
    const std::string markdown
        = "```\none\n```\n\n[a][r] `two`\n\n![i `three` [b][r]](p.png)\n\n```\nfour\n```\n\n[r]: /u";
    const std::string result = parser.html(markdown);
    EXPECT_NE(result.find("<a href=\"/u\">a</a>"), std::string::npos) << result;
    // The image description goes into an attribute, so the resolved link appears there as escaped
    // text.
    EXPECT_NE(result.find("&lt;a href=&quot;/u&quot;&gt;b&lt;/a&gt;"), std::string::npos) << result;
    // A second writing pass that ran the modifiers again would show up here as repeated entries.
    const std::vector<std::string> expected = { "```\none\n```", "`two`", "`three`", "```\nfour\n```" };
    EXPECT_EQ(seen, expected);
}

} // namespace
