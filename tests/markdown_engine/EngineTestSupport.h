#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"
#include "Tolvane/Markdown/Engine/MarkdownParser.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace EngineTest
{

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
    return { text.html({}, {}), text.plainText(), reader.position() };
}

// One Markdown text and the HTML it must give.
struct HtmlCase {
    const char* markdown;
    std::string html;
};

inline void expectHtml(std::initializer_list<HtmlCase> cases)
{
    for (const HtmlCase& c : cases) {
        EXPECT_EQ(html(c.markdown), c.html) << c.markdown;
    }
}

// One inline text and what it must read as.
struct InlineCase {
    const char* source;
    const char* html;
    const char* plainText;
};

// Reads each case's source as inline text and checks its HTML and plain text.
inline void expectInline(std::span<const InlineCase> cases)
{
    for (const InlineCase& c : cases) {
        const auto result = readInline(c.source);
        EXPECT_EQ(result.html, c.html) << c.source;
        EXPECT_EQ(result.plainText, c.plainText) << c.source;
    }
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

// One Markdown text that starts with a block of kind Block, and the plain text of that block.
struct PlainTextCase {
    std::string_view markdown;
    const char* plainText;
};

template <typename Block> void expectBlockPlainText(std::initializer_list<PlainTextCase> cases)
{
    for (const PlainTextCase& c : cases) {
        const auto plainText = blockPlainText<Block>(c.markdown);
        ASSERT_TRUE(plainText) << c.markdown;
        EXPECT_EQ(*plainText, c.plainText) << c.markdown;
    }
}

inline std::string codeBlockHTML(std::string_view code)
{
    return "<pre>\n<code>" + std::string(code)
        + "</code>\n<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>\n</pre>";
}

inline std::string lightQuote(std::string_view body)
{
    return "<blockquote \n    style=\"background: white;\n    border-radius: 10px;\n    border-left: 3px "
           "solid "
           "#834C49;\n    color: #333344;\n    padding: 0.2em 0.2em 0.2em;\n    line-height: 1.2;\">\n    <p>"
        + std::string(body) + "</p>\n</blockquote>";
}

} // namespace EngineTest
