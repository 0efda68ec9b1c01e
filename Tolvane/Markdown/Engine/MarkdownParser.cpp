#include "Tolvane/Markdown/Engine/MarkdownParser.h"

#include "Tolvane/Markdown/Engine/Blockquote.h"
#include "Tolvane/Markdown/Engine/CodeBlock.h"
#include "Tolvane/Markdown/Engine/HTML.h"
#include "Tolvane/Markdown/Engine/Heading.h"
#include "Tolvane/Markdown/Engine/HorizontalLine.h"
#include "Tolvane/Markdown/Engine/Link.h"
#include "Tolvane/Markdown/Engine/List.h"
#include "Tolvane/Markdown/Engine/Metadata.h"
#include "Tolvane/Markdown/Engine/Paragraph.h"
#include "Tolvane/Markdown/Engine/Table.h"
#include "Tolvane/Markdown/Engine/URLDeclaration.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <unordered_map>

using namespace MarkdownEngine;

namespace
{

struct ParsedFragment {
    std::shared_ptr<const Fragment> fragment;
    std::string_view rawString;
};

// Chooses the block type from the first character (and the one after it) and reads it; nullptr when
// that read does not match, and the block is then read as a paragraph.
std::shared_ptr<const Fragment> readBlock(Reader& reader, const Heading** heading)
{
    if (reader.currentIs('#')) {
        auto result = Heading::read(reader);
        *heading = result.get();
        return result;
    }
    // Without images or raw HTML the block is a paragraph, whose inline text shows them as text.
    if (reader.currentIs('!')) {
        return reader.context().options().images ? MarkdownImage::Image::read(reader, 0) : nullptr;
    }
    if (reader.currentIs('<')) {
        return reader.context().options().rawHTML ? HTML::read(reader) : nullptr;
    }
    if (reader.currentIs('>')) {
        return Blockquote::read(reader);
    }
    if (reader.currentIs('`')) {
        return CodeBlock::read(reader);
    }
    if ((reader.currentIs('-') && reader.nextIs('-')) || (reader.currentIs('*') && reader.nextIs('*'))) {
        return HorizontalLine::read(reader);
    }
    if (reader.currentIs('-') || reader.currentIs('*') || reader.currentIs('+')
        || reader.currentIsNumeric()) {
        return List::read(reader);
    }
    if (reader.currentIs('|')) {
        return Table::read(reader);
    }
    return nullptr;
}

} // namespace

MarkdownParser::MarkdownParser(std::vector<Modifier> modifiers, ParseOptions options)
    : modifiers_(std::move(modifiers))
    , options_(options)
{
}

void MarkdownParser::addModifier(Modifier modifier)
{
    modifiers_.insert(std::move(modifier));
}

std::string MarkdownParser::html(std::string_view markdown) const
{
    return parse(markdown).html;
}

Markdown MarkdownParser::parse(std::string_view markdown, std::vector<std::size_t>* blockEnds) const
{
    ParseContext context(markdown, options_);
    Reader reader(markdown, context);
    std::string html;
    // Tags usually make the HTML up to half as long again as the text; a text that needs more grows the
    // string once. Room reserved but never written costs no memory for large texts.
    html.reserve(markdown.size() + markdown.size() / 2 + 64);

    // Each block is written as soon as it is read, while its pieces are still fresh in memory, and its
    // memory then serves the next block. References leave gaps, filled once every declaration is known.
    // Modifiers must see finished HTML, in document order: when a modifier could see a gap (one for
    // blocks or links that can hold a reference), the first block that may hold a reference and every
    // block after it are kept and written at the end. So is every block from the first reference
    // written into HTML built aside (an image description), where no gap can be left.
    bool hasModifiers = false;
    for (std::size_t target = 0; target < Modifier::targetCount; ++target) {
        hasModifiers = hasModifiers || modifiers_.hasModifiers(static_cast<Modifier::Target>(target));
    }
    bool modifiersSeeReferences = false;
    for (Modifier::Target target : { Modifier::Target::paragraphs, Modifier::Target::headings,
             Modifier::Target::blockquotes, Modifier::Target::lists, Modifier::Target::tables,
             Modifier::Target::links, Modifier::Target::images }) {
        modifiersSeeReferences = modifiersSeeReferences || modifiers_.hasModifiers(target);
    }
    bool writeAtOnce = true;
    NamedURLCollection gaps = NamedURLCollection::deferring(html);
    std::deque<ParsedFragment> fragments;
    bool sawBlock = false;
    std::unordered_map<std::string, std::string_view> declarations;
    std::optional<std::string> title;
    bool hasTitle = false;
    std::optional<Metadata> metadata;
    // Ends recorded before the gaps are filled; filling moves each on by the addresses written before it.
    auto endBlock = [&html, blockEnds] {
        if (blockEnds && html.size() > (blockEnds->empty() ? 0 : blockEnds->back())) {
            blockEnds->push_back(html.size());
        }
    };

    while (!reader.didReachEnd()) {
        reader.discardWhitespacesAndNewlines();
        if (reader.didReachEnd()) {
            break;
        }
        const std::size_t start = reader.position();
        const std::size_t referencesBefore = context.references();
        const std::size_t imageReferencesBefore = context.referencesInImages();
        // Nothing starts right after a backslash: the character is escaped.
        const bool escaped = reader.previousIs('\\');

        if (!metadata && !sawBlock && reader.currentIs('-') && !escaped) {
            if (auto frontMatter = Metadata::read(reader)) {
                metadata = frontMatter->applyingModifiers(modifiers_);
                continue;
            }
            reader.moveTo(start);
        }

        std::shared_ptr<const Fragment> fragment;
        if (reader.currentIs('[')) {
            if (!escaped) {
                if (auto declaration = URLDeclaration::read(reader)) {
                    declarations[std::move(declaration->name)] = declaration->url;
                    continue;
                }
                reader.moveTo(start);
            }
        } else if (!escaped) {
            const Heading* heading = nullptr;
            fragment = readBlock(reader, &heading);
            if (!fragment) {
                reader.moveTo(start);
            } else if (heading && heading->level == 1 && !hasTitle) {
                hasTitle = true;
                title = heading->plainText();
            }
        }
        if (!fragment) {
            fragment = Paragraph::read(reader);
            if (reader.position() == start) {
                // Inline text always moves on; this only guards the loop against a read that did not.
                reader.advance();
            }
        }
        sawBlock = true;
        // With modifiers nothing may be taken back once written, since they have already been called.
        if (hasModifiers && context.references() != referencesBefore
            && (modifiersSeeReferences || context.referencesInImages() != imageReferencesBefore)) {
            writeAtOnce = false;
        }
        if (writeAtOnce) {
            const std::size_t htmlEnd = html.size();
            const std::size_t gapCount = gaps.gapCount();
            const std::string_view rawString = reader.characters(start, reader.position());
            fragment->appendModifiedHTML(html, gaps, rawString, modifiers_);
            if (!gaps.wroteReferenceAside()) {
                endBlock();
                // Nothing read so far is needed again: the next block reuses its memory.
                fragment.reset();
                context.releaseBefore(reader.position());
                continue;
            }
            html.resize(htmlEnd);
            gaps.takeBackGaps(gapCount);
            writeAtOnce = false;
        }
        fragments.push_back({ std::move(fragment), reader.characters(start, reader.position()) });
    }

    // References may repeat declared URLs up to ten times the text's length in all (at least 1 MB).
    const std::size_t expansionBudget = std::max<std::size_t>(std::size_t { 1 } << 20, markdown.size() * 10);
    const NamedURLCollection urls(std::move(declarations), expansionBudget);
    gaps.fillGaps(html, urls, blockEnds);
    for (const ParsedFragment& parsed : fragments) {
        parsed.fragment->appendModifiedHTML(html, urls, parsed.rawString, modifiers_);
        endBlock();
    }
    return Markdown(std::move(html), std::move(title),
        metadata ? std::move(metadata->values) : std::map<std::string, std::string>());
}

std::string normalizeLineEndings(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            continue;
        }
        result.append(text.substr(runStart, i - runStart));
        result += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
        }
        runStart = i + 1;
    }
    result.append(text.substr(runStart));
    return result;
}
