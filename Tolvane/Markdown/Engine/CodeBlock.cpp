/*
 * Reads a fenced block into slices of the source and later writes them out as HTML or plain text.
 * Reading measures the fence's indentation, takes the rest of its line as the language, then goes
 * line by line until a matching fence or the end of the text. The slices and the language point
 * into the source text, which must outlive the block; escaping waits until writing.
 */
#include "Tolvane/Markdown/Engine/CodeBlock.h"

#include "Tolvane/Markdown/Engine/WrittenTags.h"

namespace MarkdownEngine
{

namespace
{

// How far the fence at the reader's position is indented, in whitespace characters: 0 unless only
// whitespace stands between it and the start of its line.
std::size_t fenceIndentation(const Reader& reader)
{
    const std::string_view text = reader.text();
    std::size_t k = reader.position();
    std::size_t width = 0;
    while (k > 0) {
        // Steps by whole characters, so a tab or a multi-byte space counts as one, the same unit
        // skipIndentation removes.
        const std::size_t previous = Unicode::characterStartBefore(text, k);
        if (Unicode::isNewline(text, previous)) {
            break;
        }
        if (!Unicode::isSameLineWhitespace(text, previous)) {
            return 0;
        }
        k = previous;
        ++width;
    }
    return width;
}

} // namespace

std::shared_ptr<const CodeBlock> CodeBlock::read(Reader& reader)
{
    // Must come before the fence is read, since it looks back from the reader's position.
    const std::size_t indentation = fenceIndentation(reader);
    const std::size_t fence = reader.readCount(marker);
    if (fence < 3) {
        return nullptr;
    }
    reader.discardWhitespaces();
    ParseContext& context = reader.context();
    auto block = context.make<CodeBlock>(context.resource());
    block->language = trimmingTrailingWhitespaces(reader.readUntilEndOfLine());
    const std::string_view text = reader.text();
    auto skipIndentation = [&] {
        for (std::size_t k = 0; k < indentation && reader.currentIsSameLineWhitespace(); ++k) {
            reader.advance();
        }
    };
    skipIndentation();
    std::size_t sliceStart = reader.position();
    // Stays so when no closing fence is found: the code then runs to the end of the text.
    std::size_t end = text.size();
    bool atLineStart = false; // the code so far ends with a line feed
    while (!reader.didReachEnd()) {
        if (atLineStart && reader.currentIs(marker)) {
            const std::size_t runStart = reader.position();
            // A run of another length is code: after a fence of 3, a line starting with 4
            // backticks stays in the slice, as sliceStart has not moved.
            if (reader.readCount(marker) == fence) {
                end = runStart;
                break;
            }
            if (reader.didReachEnd()) {
                break;
            }
        }
        // The rest of the line, its line break included, is code.
        const std::size_t newline = context.nextNewline(reader.position());
        if (newline >= text.size()) {
            reader.moveTo(text.size());
            break;
        }
        const std::size_t lineEnd = reader.characterEnd(newline);
        atLineStart = lineEnd == newline + 1 && text[newline] == '\n';
        reader.moveTo(lineEnd);
        // Without indentation sliceStart never moves and the code stays one slice. With an
        // indentation of 2, a line starting with four spaces keeps two, and one starting with a
        // single space loses just that.
        if (indentation > 0) {
            block->body.push_back(text.substr(sliceStart, lineEnd - sliceStart));
            skipIndentation();
            sliceStart = reader.position();
        }
    }
    // Nothing is left when the closing fence begins right at sliceStart, so no empty slice is
    // added.
    if (end > sliceStart) {
        block->body.push_back(text.substr(sliceStart, end - sliceStart));
    }
    return block;
}

void CodeBlock::appendEscapedCode(std::string& out) const
{
    for (const std::string_view slice : body) {
        std::size_t runStart = 0;
        // Every "&" is escaped, even one that starts a character reference, so "&lt;" in code is
        // written as "&amp;lt;".
        for (std::size_t i = Unicode::Scan::findAny<'&', '<', '>'>(slice, 0); i < slice.size();
             i = Unicode::Scan::findAny<'&', '<', '>'>(slice, i + 1)) {
            const char c = slice[i];
            out.append(slice.data() + runStart, i - runStart);
            out.append(c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;", c == '&' ? 5 : 4);
            runStart = i + 1;
        }
        out.append(slice.data() + runStart, slice.size() - runStart);
    }
}

void CodeBlock::appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const
{
    out += WrittenTags::kCodeBlockStart;
    appendEscapedCode(out);
    out += WrittenTags::kCodeBlockEnd;
}

} // namespace MarkdownEngine
