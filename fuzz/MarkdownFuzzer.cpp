// Feeds arbitrary bytes to the Markdown parser, the notes renderer and the code highlighter. Besides
// the sanitizers' own checks it traps when the highlighter loses or invents a character, or when the
// parser gives different HTML for the same text twice.
#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"
#include "Tolvane/Markdown/Engine/MarkdownParser.h"
#include "Tolvane/Markdown/Engine/MarkdownRenderer.h"
#include "Tolvane/Markdown/Engine/SwiftSyntaxHighlighter.h"
#include "Tolvane/Markdown/Engine/Unicode.h"
#include "Tolvane/Markdown/Engine/WrittenTags.h"
#include "tests/support/VisibleText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace
{

std::vector<Modifier> passThroughModifiers()
{
    std::vector<Modifier> modifiers;
    for (std::size_t t = 0; t < Modifier::targetCount; ++t) {
        modifiers.emplace_back(
            static_cast<Modifier::Target>(t), [](std::string html, std::string_view markdown) {
                // Touch every byte of the slice so a slice that outlived its text shows up under ASan.
                std::size_t sum = 0;
                for (char c : markdown)
                    sum += static_cast<unsigned char>(c);
                html.push_back(static_cast<char>('a' + sum % 2));
                html.pop_back();
                return html;
            });
    }
    return modifiers;
}

// Whether every tag in the HTML is one the engine writes for Markdown: raw HTML of text from outside
// must come out as text.
bool onlyEngineTags(std::string_view html)
{
    for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        // A "<" with a mark attached is another character and passes as it stands: to a browser a "<"
        // starts markup only before an ASCII letter, "/", "!" or "?".
        const char next = at + 1 < html.size() ? html[at + 1] : '\0';
        if (!((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') || next == '/' || next == '!'
                || next == '?'))
            continue;
        std::size_t k = at + 1;
        if (k < html.size() && html[k] == '/')
            ++k;
        std::size_t end = k;
        while (end < html.size() && html[end] != '>' && html[end] != ' ' && html[end] != '\n')
            ++end;
        if (MarkdownEngine::WrittenTags::find(html.substr(k, end - k)) == nullptr)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    static const SwiftSyntaxHighlighter highlighter;
    const std::string highlighted = highlighter.highlight(input);
    // A lost or invented character, an unfinished tag or a bare ampersand.
    if (visible::visibleText(highlighted) != input)
        std::abort();

    static const MarkdownParser plainParser;
    static const MarkdownParser modifiedParser(passThroughModifiers());
    static const MarkdownRenderer renderer;

    // Raw text first: callers normalise line ends, but the parser must survive any bytes.
    const Markdown result = plainParser.parse(input);
    (void)result.title();
    if (plainParser.html(input) != result.html)
        std::abort();

    const std::string normalized = normalizeLineEndings(input);
    if (normalized.find('\r') != std::string::npos)
        std::abort();
    if (modifiedParser.html(normalized) != plainParser.html(normalized))
        std::abort(); // modifiers that give their input back must not change the output
    static const MarkdownParser outsideParser({}, MarkdownEngine::ParseOptions::outsideText());
    if (!onlyEngineTags(outsideParser.html(normalized)))
        std::abort(); // raw HTML or an image of text from outside made it through as markup

    // Marks are visible characters themselves: marking what is marked changes nothing.
    std::string marked;
    MarkdownEngine::Unicode::appendMarkingHidden(marked, input);
    std::string markedAgain;
    MarkdownEngine::Unicode::appendMarkingHidden(markedAgain, marked);
    if (markedAgain != marked)
        std::abort();

    const std::string rendered = renderer.renderHTML(normalized);
    (void)MarkdownHtmlHelper(true).makeHTMLString(rendered);
    return 0;
}
