#pragma once

#include "Tolvane/Markdown/Engine/MarkdownParser.h"

#include <string>
#include <string_view>
#include <vector>

// Turns the notes text into the HTML fragment of the notes preview: the engine's own HTML, except that
// every fenced code block is replaced by a syntax-highlighted block with a Copy button that calls the
// preview page's copyCode script.
class MarkdownRenderer
{
public:
    MarkdownRenderer();

    // Never fails; the empty text gives the engine's empty fragment. With `blockEnds`, also where the HTML
    // of each top-level block ends (see MarkdownParser::parse).
    std::string renderHTML(std::string_view markdown, std::vector<std::size_t>* blockEnds = nullptr) const;

    // The replacement HTML for one code block, given the block's Markdown source (opening fence to
    // closing fence, or to the end of the text when the block is never closed).
    static std::string highlightedCodeBlock(std::string_view blockSource);

private:
    MarkdownParser parser_;
};
