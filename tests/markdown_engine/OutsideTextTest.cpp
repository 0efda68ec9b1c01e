/*
 * Covers text that does not come from the user, rendered under the outsideText options. Markdown
 * in it still works, but raw HTML comes out escaped and a picture is reduced to its description;
 * two checks with the default helper show that both effects come from the options. The last test
 * leaves the parser out and calls the Unicode helper directly, checking which invisible characters
 * are replaced by a visible mark and which joiners and selectors survive because they belong to an
 * emoji sequence or a word.
 */
#include "EngineTestSupport.h"

#include "Tolvane/Markdown/Engine/Unicode.h"

#include <gtest/gtest.h>

#include <initializer_list>

using EngineTest::lightQuote;

namespace
{

// Markdown from outside and the HTML it must render to.
struct OutsideCase {
    const char* markdown;
    // Owns its text, as the blockquote row builds its expected HTML by calling lightQuote.
    std::string html;
};

void expectOutsideHtml(std::initializer_list<OutsideCase> cases)
{
    // One parser without modifiers serves all rows. It is const, so a row cannot leave settings
    // behind for the next.
    const MarkdownParser parser({}, MarkdownEngine::ParseOptions::outsideText());
    for (const OutsideCase& c : cases) {
        EXPECT_EQ(parser.html(c.markdown), c.html) << c.markdown;
    }
}

// Text from outside renders its Markdown, and every piece of HTML in it, block or inline, shows as the
// text it is written as.
TEST(OutsideTextTest, RawHTMLShowsAsWritten)
{
    // Escaping a tag does not change where blocks split: a "<" at the start of a line still ends
    // the paragraph before it, so the three lines of the first row give three paragraphs. Double
    // quotes stay as they are, and a reference such as "&lt;" is not escaped a second time. A "<"
    // at the very end is escaped here, while the inline tests for the user's own text expect "a <"
    // unchanged.
    expectOutsideHtml({
        { "<dialog open style=\"position:fixed\">\n<pre><code>pip install</code></pre>\n</dialog>",
            "<p>&lt;dialog open style=\"position:fixed\"&gt;</p><p>&lt;pre&gt;&lt;code&gt;pip "
            "install&lt;/code&gt;&lt;/pre&gt;</p><p>&lt;/dialog&gt;</p>" },
        { "<table><tr><td>x\n\n<thead>y</thead>",
            "<p>&lt;table&gt;&lt;tr&gt;&lt;td&gt;x</p><p>&lt;thead&gt;y&lt;/thead&gt;</p>" },
        { "Pick <input type=file> or <input type=color>.",
            "<p>Pick &lt;input type=file&gt; or &lt;input type=color&gt;.</p>" },
        { "a <b>bold</b> <p>c</p> d", "<p>a &lt;b&gt;bold&lt;/b&gt; &lt;p&gt;c&lt;/p&gt; d</p>" },
        { "<!-- hidden -->", "<p>&lt;!-- hidden --&gt;</p>" },
        { "> quote <pre>x</pre>", lightQuote("quote &lt;pre&gt;x&lt;/pre&gt;") },
        { "- item <script>x()</script>", "<ul><li>item &lt;script&gt;x()&lt;/script&gt;</li></ul>" },
        { "| a |\n|---|\n| <td>x |",
            "<table><thead><tr><th>a</th></tr></thead><tbody><tr><td>&lt;td&gt;x</td></tr></tbody></table>" },
        { "[<i>x</i>](https://example.com)",
            "<p><a href=\"https://example.com\">&lt;i&gt;x&lt;/i&gt;</a></p>" },
        { "# Title *em* `<code>`", "<h1>Title <em>em</em> <code>&lt;code&gt;</code></h1>" },
        { "&lt;b&gt; stays a reference", "<p>&lt;b&gt; stays a reference</p>" },
        { "ends in <", "<p>ends in &lt;</p>" },
    });
    // The user's own text keeps its raw HTML.
    EXPECT_EQ(EngineTest::html("a <b>bold</b>"), "<p>a <b>bold</b></p>");
}

// A picture from outside could pose as anything the page draws: it shows as its description.
TEST(OutsideTextTest, ImagesShowAsTheirDescription)
{
    // The description is used as plain text: "*a*" loses its markers, while "<b>" and "&" are
    // escaped. What remains is ordinary text, so it keeps its paragraph, and an empty description
    // leaves "<p></p>". Inside a link it becomes the label. "![a](b" has no closing bracket, so it
    // is no picture and stays as typed.
    expectOutsideHtml({
        { "![Copy](data:image/svg+xml,<svg/>)", "<p>Copy</p>" },
        { "Press ![Copy](data:image/png;base64,AAAA) now", "<p>Press Copy now</p>" },
        { "![*a* <b> & c](x.png)", "<p>a &lt;b&gt; &amp; c</p>" },
        { "![](x.png)", "<p></p>" },
        { "[![logo](x.png)](https://example.com)", "<p><a href=\"https://example.com\">logo</a></p>" },
        { "![a](b", "<p>![a](b</p>" },
    });
    // The same kind of picture under the default options is still an image, standing as a block of
    // its own.
    EXPECT_EQ(EngineTest::html("![Copy](x.png)"), "<img src=\"x.png\" alt=\"Copy\"/>");
}

// Returns only the marked form of the text, as the helper appends to a string that starts empty.
// No parser is involved, so "<dir>" and "&amp;" pass through without escaping.
std::string marked(std::string_view text)
{
    std::string out;
    MarkdownEngine::Unicode::appendMarkingHidden(out, text);
    return out;
}

// Every character drawn as nothing shows as a mark; joined emoji and joined letters stay whole.
TEST(OutsideTextTest, HiddenCharactersAreMarkedAndJoinsKept)
{
    // The general mark, U+FFFD. C0 controls get their own picture instead, at U+2400 plus the
    // code: 0x1b becomes U+241B and a carriage return U+240D. DEL becomes U+2421, while tab and
    // line feed stay.
    const std::string mark = "\uFFFD";
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        { "ASCII with a tab and line feeds", "ls -la\t<dir> &amp;\n", "ls -la\t<dir> &amp;\n" },
        { "C0 controls and DEL", "a\x1b[8m\x7f\r", "a\u241b[8m\u2421\u240d" },
        { "a C1 control", "a\u0085b", "a" + mark + "b" },
        { "line and paragraph separators", "a\u2028b\u2029c", "a" + mark + "b" + mark + "c" },
        { "bidi controls", "a\u202eb\u2066c\u200fd", "a" + mark + "b" + mark + "c" + mark + "d" },
        { "zero width space, soft hyphen, byte order mark", "\ufeffa\u200bb\u00adc",
            mark + "a" + mark + "b" + mark + "c" },
        { "grapheme joiner and Mongolian selectors", "a\u034fb\u180bc\u180dd",
            "a" + mark + "b" + mark + "c" + mark + "d" },
        { "Khmer inherent vowels", "a\u17b4b\u17b5c", "a" + mark + "b" + mark + "c" },
        { "variation selectors after a letter", "a\ufe00b\ufe0fc\U000E0100d\U000E01EFe",
            "a" + mark + "b" + mark + "c" + mark + "d" + mark + "e" },
        { "unassigned and reserved ignorables", "a\u2065b\ufff0c\U000E0000d\U000E0FFFe",
            "a" + mark + "b" + mark + "c" + mark + "d" + mark + "e" },
        { "tag characters", "echo\U000E0072\U000E006D", "echo" + mark + mark },
        { "a malformed byte",
            "a\xff"
            "b",
            "a" + mark + "b" },
        { "a family joined by ZWJ", "\U0001F468\u200d\U0001F469\u200d\U0001F467",
            "\U0001F468\u200d\U0001F469\u200d\U0001F467" },
        { "the rainbow flag", "\U0001F3F3\ufe0f\u200d\U0001F308", "\U0001F3F3\ufe0f\u200d\U0001F308" },
        { "a red heart", "\u2764\ufe0f", "\u2764\ufe0f" },
        { "a keycap", "1\ufe0f\u20e3", "1\ufe0f\u20e3" },
        { "the flag of Scotland", "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F",
            "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F" },
        { "a family with one selector too many", "\U0001F468\u200d\U0001F469\ufe0f\ufe0f",
            "\U0001F468" + mark + "\U0001F469" + mark + mark },
        { "a joiner between two emoji that make no sequence", "\U0001F600\u200d\U0001F600",
            "\U0001F600" + mark + "\U0001F600" },
        { "a Persian word with ZWNJ", "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
            "\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645" },
        { "a Hindi conjunct with ZWJ", "\u0915\u094d\u200d\u0937", "\u0915\u094d\u200d\u0937" },
        { "a joiner between Latin letters", "a\u200db\u200cc", "a" + mark + "b" + mark + "c" },
        { "a joiner between two scripts", "\u0628\u200c\u0915", "\u0628" + mark + "\u0915" },
        { "a joiner at the end of an Arabic word", "\u0628\u200c", "\u0628" + mark },
        { "signs drawn as nothing or as a blank", "echo A\U0001D159B; ls\ufffc-la\u2800x",
            "echo A" + mark + "B; ls" + mark + "-la" + mark + "x" },
        { "interlinear annotation characters", "a\ufff9b\ufffac\ufffbd",
            "a" + mark + "b" + mark + "c" + mark + "d" },
        { "format characters that are not default-ignorable", "\u06001\u06dd2\u070f3\U000110BD4\U000134305",
            mark + "1" + mark + "2" + mark + "3" + mark + "4" + mark + "5" },
        { "every space but the ASCII one", "a b\u00a0c\u1680d\u2002e\u2007f\u202fg\u205fh\u3000i",
            "a b" + mark + "c" + mark + "d" + mark + "e" + mark + "f" + mark + "g" + mark + "h" + mark
                + "i" },
        { "accents, CJK and private use stay", "\u00e9\u4e2d\ue000", "\u00e9\u4e2d\ue000" },
    };
    for (const auto& c : cases) {
        // The name identifies a failing row, since much of the text itself would be invisible in
        // the output.
        EXPECT_EQ(marked(c.text), c.shown) << c.name;
    }
}

} // namespace
