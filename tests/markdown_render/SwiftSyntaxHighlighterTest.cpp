/*
 * Runs short Swift snippets through SwiftSyntaxHighlighter::highlight() and judges the returned
 * HTML in two ways. The table test compares the exact markup, so it fixes both where spans begin
 * and end and which class each token gets. The tests on broken and deeply nested input pass the
 * result through visibleText() and compare that with the input, which shows lost, doubled or
 * changed characters but not a wrong class. A last test covers the constructor's class prefix. The
 * highlighters are const and the tests share no changing state, so they can run in any order.
 */
#include "Tolvane/Markdown/Engine/SwiftSyntaxHighlighter.h"
#include "support/VisibleText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{

using visible::visibleText;

// The views point at string literals, which live as long as the program, so the table owns no
// text. A row built from a temporary std::string would dangle.
struct Case {
    const char* name;
    std::string_view code;
    std::string_view html;
};

// The rows fix where spans end. Neighbours of one class share a span with the white space between
// them, so four numbers in a row give a single span. An implicit member takes its dot into the
// span (.zero), while a property leaves it outside. The \( and ) of an interpolation stay outside
// the string spans on either side.
const Case kCases[] = {
    { "empty", "", "" },
    { "keywords in a row share one span", "public static func f() {}",
        R"(<span class="keyword">public static func</span> <span class="call">f</span>() {})" },
    { "capitalised names are types, also when called", "let v: String = String(x)",
        R"(<span class="keyword">let</span> v: <span class="type">String</span> = <span class="type">String</span>(x))" },
    { "a name followed by a parenthesis is a call", "print(x)", R"(<span class="call">print</span>(x))" },
    { "a name followed by a space and a parenthesis is not a call", "f (x)", "f (x)" },
    { "number literals", "0x1F 1_000 1.5e-3 0b101",
        R"(<span class="number">0x1F 1_000 1.5e-3 0b101</span>)" },
    { "a range between numbers", "1...5",
        R"(<span class="number">1</span>...<span class="number">5</span>)" },
    { "digits inside a name stay in the name", "x2 = y", "x2 = y" },
    { "member of an expression is a property, implicit member is dot access", "view.frame = .zero",
        R"(view.<span class="property">frame</span> = <span class="dotAccess">.zero</span>)" },
    { "member call and member type", "a.b(c).D",
        R"(a.<span class="call">b</span>(c).<span class="type">D</span>)" },
    { "optional chaining keeps the member a property", "a?.b!.c",
        R"(a?.<span class="property">b</span>!.<span class="property">c</span>)" },
    { "implicit member after a keyword",
        "case .north:", R"(<span class="keyword">case</span> <span class="dotAccess">.north</span>:)" },
    { "member of self", "self.name",
        R"(<span class="keyword">self</span>.<span class="property">name</span>)" },
    { "closure argument member", "$0.name", R"($0.<span class="property">name</span>)" },
    { "line comment ends at the line break", "// note\nlet y",
        "<span class=\"comment\">// note</span>\n<span class=\"keyword\">let</span> y" },
    { "nested block comment", "/* a /* b */ c */ let",
        R"(<span class="comment">/* a /* b */ c */</span> <span class="keyword">let</span>)" },
    { "unclosed block comment runs to the end", "/* a\nlet x", "<span class=\"comment\">/* a\nlet x</span>" },
    { "string with escaped quote", R"("a\"b" + c)",
        R"(<span class="string">&quot;a\&quot;b&quot;</span> + c)" },
    { "interpolation is code between string runs", R"("a \(b.c()) d")",
        R"(<span class="string">&quot;a </span>\(b.<span class="call">c</span>())<span class="string"> d&quot;</span>)" },
    { "string inside an interpolation", R"("x \(f("y")) z")",
        R"(<span class="string">&quot;x </span>\(<span class="call">f</span>(<span class="string">&quot;y&quot;</span>))<span class="string"> z&quot;</span>)" },
    { "multi-line string spans lines and keeps inner quotes", "\"\"\"\na \"q\"\n\"\"\" + b",
        "<span class=\"string\">&quot;&quot;&quot;\na &quot;q&quot;\n&quot;&quot;&quot;</span> + b" },
    { "raw string interpolates only with its hashes", R"x(#"a \(b) \#(c)"#)x",
        R"(<span class="string">#&quot;a \(b) </span>\#(c)<span class="string">&quot;#</span>)" },
    { "unterminated string stops at the line end", "\"abc\nlet x",
        "<span class=\"string\">&quot;abc</span>\n<span class=\"keyword\">let</span> x" },
    { "unterminated interpolation stops at the line end", "\"a \\(b\nlet x",
        "<span class=\"string\">&quot;a </span>\\(b\n<span class=\"keyword\">let</span> x" },
    { "compiler directives and attributes", "#if DEBUG\n@objc func",
        "<span class=\"preprocessing\">#if</span> <span class=\"type\">DEBUG</span>\n"
        "<span class=\"preprocessing\">@objc</span> <span class=\"keyword\">func</span>" },
    { "accessor names are keywords only where accessors stand", "var set = 1 { get set }",
        R"(<span class="keyword">var</span> set = <span class="number">1</span> { <span class="keyword">get set</span> })" },
    { "a backticked name is never a keyword", "let `class` = 1",
        R"(<span class="keyword">let</span> `class` = <span class="number">1</span>)" },
    { "non-ASCII names and text pass through", "let café = \"ü\"",
        R"(<span class="keyword">let</span> café = <span class="string">&quot;ü&quot;</span>)" },
    { "markup in code stays inert text", "</code><script>alert('x')</script> & \"",
        R"(&lt;/code&gt;&lt;script&gt;<span class="call">alert</span>(&#39;x&#39;)&lt;/script&gt; &amp; <span class="string">&quot;</span>)" },
};

TEST(SwiftSyntaxHighlighter, MarksTokensAndEscapesText)
{
    // One highlighter serves all rows, so highlight() must start afresh on each call: the row
    // after the unclosed block comment still expects ordinary string markup.
    const SwiftSyntaxHighlighter highlighter;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(highlighter.highlight(c.code), c.html);
    }
}

TEST(SwiftSyntaxHighlighter, ShowsEveryCharacterOfTheCodeExactlyOnce)
{
    const SwiftSyntaxHighlighter highlighter;
    const std::string_view inputs[] = {
        "\"\"\"",
        "#\"",
        "##\"x\"#",
        "\"\\",
        "\"\\(",
        "/*/",
        "0x",
        "1e",
        "1.e5",
        ".",
        "..<",
        "`",
        "``",
        "@",
        "#",
        "a.",
        "\"a\\(\"b\\(\"c\")\")\"",
        "\xff\xfe<&>",
        "\"\"\"\n\\(a\n\"\"\"",
        "#\"\\#(x\"#",
        "'\"<>&",
    };
    for (std::string_view input : inputs) {
        SCOPED_TRACE(std::string(input));
        EXPECT_EQ(visibleText(highlighter.highlight(input)), input);
    }
}

TEST(SwiftSyntaxHighlighter, DeeplyNestedInterpolationsAndCommentsNeitherCrashNorLoseText)
{
    std::string interpolations;
    std::string comments;
    // Nothing opened here is ever closed: 100,000 rounds give 300,000 characters of nested strings
    // and 200,000 of nested comments. One call frame per level could exhaust the stack at this
    // depth.
    for (int i = 0; i < 100000; ++i) {
        interpolations += "\"\\(";
        comments += "/*";
    }
    const SwiftSyntaxHighlighter highlighter;
    EXPECT_EQ(visibleText(highlighter.highlight(interpolations)), interpolations);
    EXPECT_EQ(visibleText(highlighter.highlight(comments)), comments);
}

TEST(SwiftSyntaxHighlighter, PrefixesClassNamesAndEscapesThePrefix)
{
    EXPECT_EQ(SwiftSyntaxHighlighter("hl-").highlight("let"), R"(<span class="hl-keyword">let</span>)");
    // The prefix lands inside a quoted attribute, so its quote and angle brackets must be escaped
    // like code text; a bare quote would end the class attribute early.
    EXPECT_EQ(
        SwiftSyntaxHighlighter("\"><x ").highlight("1"), R"(<span class="&quot;&gt;&lt;x number">1</span>)");
}

} // namespace
