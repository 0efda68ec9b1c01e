/*
 * Checks that text from a note cannot break out of the HTML built round it, and that tags end
 * where they should. Each test is a table of Markdown and exact HTML given to expectHtml, so both
 * missing and double escaping show up as a difference.
 */
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

using EngineTest::expectHtml;
using EngineTest::html;
using EngineTest::lightQuote;

namespace
{

TEST(SafetyTest, AttributeValuesAreEscaped)
{
    // An ampersand that already starts a reference is kept, so "?a=1&b=2" and "?a=1&amp;b=2" give
    // the same address. A reference with no declaration, as in the case [a][x"y], uses its own
    // name as the address, and that is escaped as well.
    expectHtml({
        { "[a](x\" onmouseover=\"alert(1))", "<p><a href=\"x&quot; onmouseover=&quot;alert(1)\">a</a></p>" },
        { "[a](<b>)", "<p><a href=\"&lt;b&gt;\">a</a></p>" },
        { "[a](?a=1&b=2)", "<p><a href=\"?a=1&amp;b=2\">a</a></p>" },
        { "[a](?a=1&amp;b=2)", "<p><a href=\"?a=1&amp;b=2\">a</a></p>" },
        { "[r]: x\"y\n[a][r]", "<p><a href=\"x&quot;y\">a</a></p>" },
        { "[a][x\"y]", "<p><a href=\"x&quot;y\">a</a></p>" },
        { "![a](x\"><script>)", "<img src=\"x&quot;&gt;&lt;script&gt;\" alt=\"a\"/>" },
        { "![a\"b](x)", "<img src=\"x\" alt=\"a&quot;b\"/>" },
        { "![a & b](x)", "<img src=\"x\" alt=\"a &amp; b\"/>" },
        { "![<i>x</i>](x)", "<img src=\"x\" alt=\"&lt;i&gt;x&lt;/i&gt;\"/>" },
    });
}

TEST(SafetyTest, OnlyRealCharacterReferencesPassThrough)
{
    // In "&lt&gt;" the first name has no semicolon, so its ampersand is escaped, while "&gt;" is
    // complete and stays. A number needs at least one digit, and eight are too many.
    expectHtml({
        { "&copy; &#169; &#xA9; &#XA9; &amp;", "<p>&copy; &#169; &#xA9; &#XA9; &amp;</p>" },
        { "&x\"y; &lt&gt;", "<p>&amp;x\"y; &amp;lt&gt;</p>" },
        { "&#; &#x; &#12345678; &1a;", "<p>&amp;#; &amp;#x; &amp;#12345678; &amp;1a;</p>" },
        { "a&b<c;", "<p>a&amp;b&lt;c;</p>" },
        { "&", "<p>&amp;</p>" },
    });
}

TEST(SafetyTest, VoidElementsCloseThemselvesAndNamesIgnoreCase)
{
    // These tags wait for no end tag. Inside a line they stay in the paragraph; at the start of a
    // block they are a block of their own. Names are compared without case but written out as
    // typed.
    expectHtml({
        { "Line<br>more\n\nnext", "<p>Line<br>more</p><p>next</p>" },
        { "a <BR> b", "<p>a <BR> b</p>" },
        { "<img src=x>\n\nafter", "<img src=x><p>after</p>" },
        { "x <input type=checkbox> y", "<p>x <input type=checkbox> y</p>" },
        { "<hr>\nafter", "<hr><p>after</p>" },
        { "<meta charset=utf-8><wbr>", "<meta charset=utf-8><wbr>" },
        { "<DIV>\nx\n</div>\n\ny", "<DIV>\nx\n</div><p>y</p>" },
        { "<Span>a</SPAN> b", "<Span>a</SPAN><p>b</p>" },
    });
}

TEST(SafetyTest, LinesCutShortBeforeATagLoseNoCharacter)
{
    // A <pre> or <p> ends the quote or list item in the middle of its line. The space before the
    // tag is dropped, and the last letter of the text has to survive, even when it is the only
    // one. A list cut this way starts anew after the element.
    expectHtml({
        { "> quote <pre>x</pre>", lightQuote("quote") + "<pre>x</pre>" },
        { "> a\n<p>b</p>", lightQuote("a") + "<p>b</p>" },
        { "- item <pre>x</pre>", "<ul><li>item</li></ul><pre>x</pre>" },
        { "- a\n  - b <p>c</p>\n- d", "<ul><li>a<ul><li>b</li></ul></li></ul><p>c</p><ul><li>d</li></ul>" },
        { "- a\n<pre>b</pre>", "<ul><li>a</li></ul><pre>b</pre>" },
    });
}

} // namespace
