#include "Tolvane/Markdown/Engine/Blockquote.h"

#include "Tolvane/Markdown/Engine/MarkdownHtmlHelper.h"

namespace MarkdownEngine
{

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

void Blockquote::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    // The helper wraps the body as it stands; the body is written in place between the wrapper's two
    // halves, found around a character that the wrapper itself never contains.
    const MarkdownHtmlHelper helper(MarkdownHtmlHelper::currentAppearanceIsDark());
    const std::string wrapper = helper.makeQuoteHTMLString("\x01");
    const std::size_t split = wrapper.find('\x01');
    if (split == std::string::npos) {
        out += helper.makeQuoteHTMLString(text.html(urls, modifiers));
        return;
    }
    out.append(wrapper, 0, split);
    text.appendHTML(out, urls, modifiers);
    out.append(wrapper, split + 1);
}

} // namespace MarkdownEngine
