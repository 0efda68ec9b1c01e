#include "Tolvane/Markdown/Engine/Blockquote.h"

#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"

namespace MarkdownEngine {

std::shared_ptr<const Blockquote> Blockquote::read(Reader& reader)
{
    if (!reader.read('>')) {
        return nullptr;
    }
    if (reader.readWhitespaces() == 0) {
        return nullptr;
    }
    bool stoppedInsideLine = false;
    auto quote = reader.context().make<Blockquote>(FormattedText::readLine(reader, stoppedInsideLine));
    // A line cut short in front of a tag ends the quote there; the tag is read as the next block.
    while (!stoppedInsideLine && !reader.didReachEnd()) {
        if (reader.currentIsNewline()) {
            break;
        }
        if (reader.currentIs('>')) {
            reader.advance();
        }
        quote->text.append(FormattedText::readLine(reader, stoppedInsideLine));
    }
    return quote;
}

void Blockquote::appendHTML(std::string& out, const NamedURLCollection& urls,
                            const ModifierCollection& modifiers) const
{
    const MarkdownHtmlHelper helper(MarkdownHtmlHelper::currentAppearanceIsDark());
    out += helper.makeQuoteHTMLString(text.html(urls, modifiers));
}

} // namespace MarkdownEngine
