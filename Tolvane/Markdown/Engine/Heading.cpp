/*
 * Turns a line that opens with one to six "#" and whitespace into a heading, whose closing "#"
 * markers stay in the parsed text and are cut only from rendered output.
 */
#include "Tolvane/Markdown/Engine/Heading.h"

namespace MarkdownEngine
{

std::shared_ptr<const Heading> Heading::read(Reader& reader)
{
    const std::size_t count = reader.readCount('#');
    if (count < 1 || count > 6) {
        return nullptr;
    }
    if (reader.readWhitespaces() == 0) {
        return nullptr;
    }
    InlineTerminators terminators;
    terminators.lineFeed = true;
    return reader.context().make<Heading>(static_cast<int>(count), FormattedText::read(reader, terminators));
}

std::string_view Heading::stripTrailingMarkers(std::string_view text)
{
    if (text.empty()) {
        return text;
    }
    const std::size_t last = Unicode::characterStartBefore(text, text.size());
    std::size_t j = last;
    while (j > 0 && text[j] == '#' && Unicode::characterEnd(text, j) == j + 1) {
        j = Unicode::characterStartBefore(text, j);
    }
    if (j == last) {
        return text;
    }
    // The character before the run goes too: in "Title ##" j moves from 7 to 5, leaving "Title".
    return text.substr(0, j);
}

void Heading::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    const char digit = static_cast<char>('0' + level);
    out += "<h";
    out += digit;
    out += '>';
    // The body is written in place and its closing markers cut off there.
    const std::size_t bodyStart = out.size();
    text.appendHTML(out, urls, modifiers);
    // Measuring from bodyStart keeps the cut away from whatever out held before.
    out.resize(bodyStart + stripTrailingMarkers(std::string_view(out).substr(bodyStart)).size());
    out += "</h";
    out += digit;
    out += '>';
}

void Heading::appendPlainText(std::string& out) const
{
    // The temporary string lives until this statement ends, so the view into it is still valid
    // when appended.
    out += stripTrailingMarkers(text.plainText());
}

} // namespace MarkdownEngine
