#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"
#include "Tolvane/Markdown/Engine/MarkdownParser.h"

#include <optional>
#include <string>
#include <string_view>

namespace EngineTest {

inline std::string html(std::string_view markdown)
{
    return MarkdownParser().html(markdown);
}

// Inline text read the way a paragraph reads it.
struct InlineResult {
    std::string html;
    std::string plainText;
    std::size_t stoppedAt = 0;
};

inline InlineResult readInline(std::string_view source)
{
    MarkdownEngine::ParseContext context(source);
    MarkdownEngine::Reader reader(source, context);
    const MarkdownEngine::FormattedText text = MarkdownEngine::FormattedText::read(reader);
    return {text.html({}, {}), text.plainText(), reader.position()};
}

// The plain text of one block of kind Block read from the start of `markdown`; none when the text
// does not start with such a block.
template <typename Block> std::optional<std::string> blockPlainText(std::string_view markdown)
{
    MarkdownEngine::ParseContext context(markdown);
    MarkdownEngine::Reader reader(markdown, context);
    const auto block = Block::read(reader);
    if (!block) {
        return std::nullopt;
    }
    return std::string(block->plainText());
}

inline std::string codeBlockHTML(std::string_view code)
{
    return "<pre>\n<code>" + std::string(code)
        + "</code>\n<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>\n</pre>";
}

inline std::string lightQuote(std::string_view body)
{
    return "<blockquote \n    style=\"background: white;\n    border-radius: 10px;\n    border-left: 3px solid "
           "#834C49;\n    color: #333344;\n    padding: 0.2em 0.2em 0.2em;\n    line-height: 1.2;\">\n    <p>"
        + std::string(body) + "</p>\n</blockquote>";
}

} // namespace EngineTest
