#include "Tolvane/Markdown/Engine/CodeBlock.h"

namespace MarkdownEngine {

namespace {

void appendEscaped(std::string& out, std::string_view text)
{
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&' || c == '<' || c == '>') {
            out.append(text.substr(runStart, i - runStart));
            out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
            runStart = i + 1;
        }
    }
    out.append(text.substr(runStart));
}

} // namespace

std::shared_ptr<const CodeBlock> CodeBlock::read(Reader& reader)
{
    const std::size_t fence = reader.readCount(marker);
    if (fence < 3) {
        return nullptr;
    }
    reader.discardWhitespaces();
    auto block = std::make_shared<CodeBlock>();
    block->language = trimmingTrailingWhitespaces(reader.readUntilEndOfLine());
    const std::string_view text = reader.text();
    bool atLineStart = false; // the code so far ends with a line feed
    while (!reader.didReachEnd()) {
        if (atLineStart && reader.currentIs(marker)) {
            const std::size_t run = reader.readCount(marker);
            if (run == fence) {
                break;
            }
            block->code.append(run, marker);
            if (reader.didReachEnd()) {
                break;
            }
        }
        // The rest of the line, its line break included.
        const std::size_t from = reader.position();
        const std::size_t newline = reader.context().nextNewline(from);
        if (newline >= text.size()) {
            appendEscaped(block->code, text.substr(from));
            reader.moveTo(text.size());
            break;
        }
        const std::size_t lineEnd = reader.characterEnd(newline);
        appendEscaped(block->code, text.substr(from, lineEnd - from));
        atLineStart = lineEnd == newline + 1 && text[newline] == '\n';
        reader.moveTo(lineEnd);
    }
    return block;
}

void CodeBlock::appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const
{
    out += "<pre>\n<code>";
    out += std::string_view(code);
    out += "</code>\n<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>\n</pre>";
}

} // namespace MarkdownEngine
