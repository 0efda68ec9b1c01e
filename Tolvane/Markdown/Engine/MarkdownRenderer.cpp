#include "Tolvane/Markdown/Engine/MarkdownRenderer.h"

#include "Tolvane/Markdown/Engine/SwiftSyntaxHighlighter.h"

#include <algorithm>

namespace
{

constexpr std::string_view kUnicodeSpaces[] = {
    "\u0085",
    "\u00A0",
    "\u1680",
    "\u2000",
    "\u2001",
    "\u2002",
    "\u2003",
    "\u2004",
    "\u2005",
    "\u2006",
    "\u2007",
    "\u2008",
    "\u2009",
    "\u200A",
    "\u2028",
    "\u2029",
    "\u202F",
    "\u205F",
    "\u3000",
};

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Length of the white space or line break that ends the text (ASCII and the common Unicode spaces).
std::size_t trailingSpaceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    if (isAsciiSpace(text.back()))
        return 1;
    for (std::string_view space : kUnicodeSpaces) {
        if (text.ends_with(space))
            return space.size();
    }
    return 0;
}

// Length of the white space or line break that starts the text.
std::size_t leadingSpaceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    if (isAsciiSpace(text.front()))
        return 1;
    for (std::string_view space : kUnicodeSpaces) {
        if (text.starts_with(space))
            return space.size();
    }
    return 0;
}

std::string_view trimmed(std::string_view text)
{
    while (std::size_t n = leadingSpaceLength(text))
        text.remove_prefix(n);
    while (std::size_t n = trailingSpaceLength(text))
        text.remove_suffix(n);
    return text;
}

} // namespace

MarkdownRenderer::MarkdownRenderer()
    : parser_({ Modifier(Modifier::Target::codeBlocks,
        [](std::string, std::string_view markdown) { return highlightedCodeBlock(markdown); }) })
{
}

std::string MarkdownRenderer::renderHTML(std::string_view markdown, std::vector<std::size_t>* blockEnds) const
{
    if (blockEnds) {
        return parser_.parse(markdown, blockEnds).html;
    }
    return parser_.html(markdown);
}

std::string MarkdownRenderer::highlightedCodeBlock(std::string_view blockSource)
{
    static const SwiftSyntaxHighlighter highlighter;

    // The opening fence line carries the language; the last line is the closing fence (or, for a block
    // that runs to the end of the text, whatever its last line is). Everything between is the code.
    const std::size_t firstBreak = blockSource.find('\n');
    const std::string_view firstLine = blockSource.substr(0, firstBreak);
    const std::string_view language = trimmed(firstLine.substr(std::min<std::size_t>(3, firstLine.size())));
    std::string_view code;
    std::string dedented;
    if (firstBreak != std::string_view::npos) {
        const std::size_t lastBreak = blockSource.rfind('\n');
        if (lastBreak > firstBreak)
            code = blockSource.substr(firstBreak + 1, lastBreak - firstBreak - 1);
        // A fence indented under a list item is closed by one indented alike; its lines carry that
        // indentation in the note, which is not part of the code (the engine drops it too).
        const std::string_view closing = blockSource.substr(lastBreak + 1);
        const std::size_t indentation = closing.find_first_not_of(" \t");
        const bool indentedFence = indentation != std::string_view::npos && indentation > 0
            && closing.size() - indentation >= 3
            && closing.find_first_not_of('`', indentation) == std::string_view::npos;
        if (indentedFence && !code.empty()) {
            dedented.reserve(code.size());
            for (std::size_t lineStart = 0; lineStart <= code.size();) {
                std::size_t lineEnd = code.find('\n', lineStart);
                if (lineEnd == std::string_view::npos)
                    lineEnd = code.size();
                std::size_t from = lineStart;
                while (from < lineEnd && from - lineStart < indentation
                    && (code[from] == ' ' || code[from] == '\t'))
                    ++from;
                dedented.append(code.substr(from, lineEnd - from));
                if (lineEnd < code.size())
                    dedented += '\n';
                lineStart = lineEnd + 1;
            }
            code = dedented;
        }
    }

    std::string html;
    html.reserve(code.size() * 2 + language.size() + 120);
    html += "<pre>\n<code class=\"";
    // The language comes straight from the note; escaped so it can never leave the attribute.
    SwiftSyntaxHighlighter::appendEscaped(html, language);
    html += "\">";
    highlighter.appendHighlighted(html, code);
    html += "</code>\n<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>\n</pre>";
    return html;
}
