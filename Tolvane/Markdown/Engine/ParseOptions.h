#pragma once

namespace MarkdownEngine
{

// What a parse makes of the markup that only a text of the user's own may carry. Text from outside
// (an answer from the network) turns both off: its raw HTML could arrange the page around the reader,
// and its pictures could pose as anything the page draws.
struct ParseOptions {
    // Raw HTML, block or inline, passes through; off, it is text and shows as written.
    bool rawHTML = true;
    // Images are drawn; off, each shows as its description.
    bool images = true;

    static ParseOptions outsideText() { return { false, false }; }
};

} // namespace MarkdownEngine
