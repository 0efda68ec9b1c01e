#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using EngineTest::html;

namespace {

using Pairs = std::map<std::string, std::string>;

TEST(FrontMatterTest, PairsAtTheTopOfTheText)
{
    struct Case {
        const char* markdown;
        Pairs metadata;
        const char* html;
    };
    const Case cases[] = {
        {"---\nTitle:  Hello \n Author :Me\n---\nbody", {{"Title", "Hello"}, {"Author", "Me"}}, "<p>body</p>"},
        {"---\ntime: 10: 30  am\n---", {{"time", "10: 30  am"}}, ""},
        {"---\na: b\nmore text\n---", {{"a", "b more text"}}, ""},
        {"---\nloose\na: b\n---", {{"a", "b"}}, ""},
        {"---\na: 1\nb:\nmore\n---", {{"a", "1 more"}}, ""},
        {"---\na: 1\na: \na: 2\n---", {{"a", "2"}}, ""},
        {"[r]: /u\n---\na: b\n---\n[x][R]", {{"a", "b"}}, "<p><a href=\"/u\">x</a></p>"},
        {"---\na: b\n--- trailing", {{"a", "b"}}, "<p>trailing</p>"},
        // Not front matter: the text is read as Markdown.
        {"----\na: b\n----", {}, "<hr><p>a: b</p><hr>"},
        {"--- \na: b\n---", {}, "<p>--- a: b</p><hr>"},
        {"---\r\na: b\r\n---\r\n", {}, "<hr><p>a: b</p><hr>"},
        {"---\na: b\n", {}, "<hr><p>a: b</p>"},
        {"---\na: b\n\n\n", {}, "<hr><p>a: b</p>"},
        {"---\na: b\n- item\n---", {}, "<hr><p>a: b</p><ul><li>item ---</li></ul>"},
        {"p\n\n---\na: b\n---", {}, "<p>p</p><hr><p>a: b</p><hr>"},
        {"---\na: b\n---\n---\nc: d\n---", {{"a", "b"}}, "<hr><p>c: d</p><hr>"},
    };
    for (const Case& c : cases) {
        const Markdown result = MarkdownParser().parse(c.markdown);
        EXPECT_EQ(result.metadata, c.metadata) << c.markdown;
        EXPECT_EQ(result.html, c.html) << c.markdown;
    }
}

TEST(FrontMatterTest, KeyModifiersRunBeforeValueModifiers)
{
    MarkdownParser parser;
    parser.addModifier(Modifier(Modifier::Target::metadataValues, [](std::string html, std::string_view markdown) {
        EXPECT_EQ(html, markdown);
        return "[" + html + "]";
    }));
    parser.addModifier(Modifier(Modifier::Target::metadataKeys, [](std::string html, std::string_view) {
        for (char& c : html) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return html;
    }));
    EXPECT_EQ(parser.parse("---\nname: x\nkind: y\n---").metadata, (Pairs{{"NAME", "[x]"}, {"KIND", "[y]"}}));
}

TEST(ReferenceLinkTest, DeclarationsResolveAnywhereWithoutRegardToCase)
{
    struct Case {
        const char* markdown;
        const char* html;
    };
    const Case cases[] = {
        {"[ref]: http://x", ""},
        {"[a][REF]\n\n[ref]: /u", "<p><a href=\"/u\">a</a></p>"},
        {"[Ref]: /u\n[a][ref]", "<p><a href=\"/u\">a</a></p>"},
        {"[r]:    /u  \n[a][r]", "<p><a href=\"/u  \">a</a></p>"},
        {"[r]: /one\n[r]: /two\n[a][r]", "<p><a href=\"/two\">a</a></p>"},
        {"[my name]: /u\n[a][My Name]", "<p><a href=\"/u\">a</a></p>"},
        {"[\u00C9t\u00E9]: /u\n[a][\u00E9T\u00C9]", "<p><a href=\"/u\">a</a></p>"},
        {"[a][missing]", "<p><a href=\"missing\">a</a></p>"},
        {"[ref]:http://x", "<p>[ref]:http://x</p>"},
        {"[a\nb]: /u", "<p>[a b]: /u</p>"},
        {"![i][pic]\n[pic]: p.png", "<img src=\"p.png\" alt=\"i\"/>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(html(c.markdown), c.html) << c.markdown;
    }
}

} // namespace
