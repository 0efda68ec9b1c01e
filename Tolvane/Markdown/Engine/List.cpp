/*
 * Builds bulleted and numbered lists from lines and writes them out as HTML or plain text. The
 * public read measures the indentation and hands over to the private one, which loops over lines
 * and calls itself for deeper ones. Each line becomes a new item, a nested list, more text for the
 * last item, or the end of the list. One ReadState is shared by all levels, so a line cut short
 * stops them together.
 */
#include "Tolvane/Markdown/Engine/List.h"

#include <algorithm>
#include <new>
#include <string>

namespace MarkdownEngine
{

namespace
{

constexpr std::string_view kItemSeparator = " ";

bool isBullet(const Reader& reader)
{
    return reader.currentIs('-') || reader.currentIs('*') || reader.currentIs('+');
}

} // namespace

std::shared_ptr<const List> List::read(Reader& reader)
{
    // The caller has skipped the indentation; measure it again from the text before the list.
    const std::string_view text = reader.text();
    // Counts characters backwards to the first one that is not whitespace, so a list behind two
    // spaces gets an indentation of 2.
    std::size_t k = reader.position();
    std::size_t indentation = 0;
    while (k > 0) {
        const std::size_t previous = Unicode::characterStartBefore(text, k);
        if (!Unicode::isSameLineWhitespace(text, previous)) {
            break;
        }
        k = previous;
        ++indentation;
    }
    ReadState state;
    std::unique_ptr<List> list = read(reader, indentation, 0, state);
    if (!list) {
        return nullptr;
    }
    return std::shared_ptr<const List>(std::move(list));
}

// Looks at the first marker, goes back to the start and lets the loop read the first item like the
// rest. Returns nullptr when a line would have to continue an item before there is one, which is
// how text that only resembles a marker, such as "-x", is turned down.
std::unique_ptr<List> List::read(Reader& reader, std::size_t indentation, int depth, ReadState& state)
{
    const std::size_t start = reader.position();
    auto list = std::make_unique<List>(reader.context().resource());
    if (reader.currentIsNumeric()) {
        const auto number = reader.readNumericCharacters(9);
        if (!number || !(reader.currentIs('.') || reader.currentIs(')'))) {
            return nullptr;
        }
        list->listMarker = reader.characters(reader.position(), reader.position() + 1);
        list->isOrdered = true;
        bool ascii = true;
        long value = 0;
        // Builds the value digit by digit: "12" gives 1, then 1 * 10 + 2. Numeric characters
        // outside "0" to "9" make the list start at 1 instead.
        for (char c : *number) {
            if (c < '0' || c > '9') {
                ascii = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        list->firstNumber = ascii ? value : 1;
    } else if (!reader.didReachEnd()) {
        // Takes whatever character stands here without checking that it is a bullet; the loop
        // below does that before it adds an item.
        list->listMarker = reader.characters(reader.position(), reader.nextPosition());
    }
    reader.moveTo(start);

    // Joins the line to the last item with a space, so "- a" followed by "b" reads "a b". False
    // means there is no item yet and nothing was read. An empty line cut short is dropped, so it
    // adds no separator.
    auto addTextToLastItem = [&]() {
        if (!list->hasItems()) {
            return false;
        }
        FormattedText line = FormattedText::readLine(reader, state.stoppedInsideLine);
        if (!(state.stoppedInsideLine && line.isEmpty())) {
            list->lastItem().text.append(std::move(line), kItemSeparator, reader.context());
        }
        return true;
    };
    auto addItem = [&]() { list->addItem(CompactText::readLine(reader, state.stoppedInsideLine)); };

    // A line cut short in front of a tag ends every open list; the tag is read as the next block.
    while (!reader.didReachEnd() && !state.stoppedInsideLine) {
        if (reader.currentIsNewline()) {
            break;
        }
        if (reader.currentIsSameLineWhitespace()) {
            const std::size_t width = reader.readWhitespaces();
            // The whitespace stays consumed, so the enclosing list carries on at the line's text.
            // With lists at 0 and 4, a line "- b" behind two spaces ends the inner list and
            // becomes an item of the outer one.
            if (reader.didReachEnd() || width < indentation) {
                break;
            }
            if (width == indentation) {
                continue;
            }
            const std::size_t nestedStart = reader.position();
            std::unique_ptr<List> nested;
            // Only a bullet or a number can begin a nested list, and a line of nothing but the indentation
            // makes an empty one; any other indented line continues the item, and is not worth setting up
            // a list for.
            if (depth + 1 < kMaxListDepth
                && (isBullet(reader) || reader.currentIsNumeric() || reader.currentIsNewline())) {
                nested = read(reader, width, depth + 1, state);
            }
            if (nested && list->hasItems()) {
                list->lastItem().nestedList = std::move(nested);
                continue;
            }
            // Goes back to the text after the indentation, since the failed attempt may have moved
            // the reader: "2024 was" begins with a number but has no delimiter, and is read again
            // as text.
            reader.moveTo(nestedStart);
            if (!addTextToLastItem()) {
                return nullptr;
            }
            continue;
        }
        if (reader.currentIsNumeric()) {
            // A number cannot start an item among bullets: "- a" followed by "2. b" gives one
            // item, "a 2. b".
            if (!list->isOrdered) {
                if (!addTextToLastItem()) {
                    return nullptr;
                }
                continue;
            }
            const std::size_t lineStart = reader.position();
            const auto number = reader.readNumericCharacters(9);
            if (number && (reader.currentIs('.') || reader.currentIs(')'))) {
                const std::string_view delimiter
                    = reader.characters(reader.position(), reader.position() + 1);
                reader.advance();
                // A changed delimiter ends the list, so "2)" after "1." is left for a list of its
                // own. The reader returns to the number for whoever reads next.
                if (delimiter != list->listMarker) {
                    reader.moveTo(lineStart);
                    break;
                }
                // Without whitespace after the delimiter the line is text, as in "1.5 litres". The
                // numbers of later items are not kept; only the first one reaches the HTML.
                if (reader.readWhitespaces() > 0) {
                    addItem();
                    continue;
                }
            }
            reader.moveTo(lineStart);
            if (!addTextToLastItem()) {
                return nullptr;
            }
            continue;
        }
        if (isBullet(reader) && reader.hasNext()
            && Unicode::isSameLineWhitespace(reader.text(), reader.nextPosition())) {
            // Another bullet ends the list here too, but nothing has been consumed, so there is
            // nothing to rewind.
            if (reader.characters(reader.position(), reader.nextPosition()) != list->listMarker) {
                break;
            }
            reader.advance();
            reader.readWhitespaces();
            addItem();
            continue;
        }
        if (!addTextToLastItem()) {
            return nullptr;
        }
    }
    return list;
}

List::~List()
{
    // Items were constructed in place in raw memory, so their destructors have to be called by
    // hand; this also frees nested lists.
    for (Chunk* chunk = first_; chunk; chunk = chunk->next) {
        for (std::uint32_t k = 0; k < chunk->count; ++k) {
            chunk->items()[k].~Item();
        }
    }
    // The chunks themselves are the parse's memory and go with it.
}

void List::addItem(CompactText text)
{
    // Capacities run 4, 8, 16 and so on to 512, then stay at 1000. A chunk is made only when an
    // item is about to go into it, which hasItems and lastItem rely on: a last chunk means at
    // least one item.
    if (!last_ || last_->count == last_->capacity) {
        // Each chunk twice the one before, up to what still fits a block of the parse's memory.
        constexpr std::uint32_t firstCapacity = 4;
        constexpr std::uint32_t largestCapacity = 1000;
        const std::uint32_t capacity = last_ ? std::min(2 * last_->capacity, largestCapacity) : firstCapacity;
        void* memory = resource_->allocate(sizeof(Chunk) + capacity * sizeof(Item), alignof(Chunk));
        auto* chunk = new (memory) Chunk;
        chunk->capacity = capacity;
        (last_ ? last_->next : first_) = chunk;
        last_ = chunk;
    }
    new (last_->items() + last_->count) Item { std::move(text), nullptr };
    ++last_->count;
}

void List::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    const char* tag = isOrdered ? "ol" : "ul";
    out += '<';
    out += tag;
    // HTML numbers from 1 by default, so only another first number is written: a list opening with
    // "3." gets start="3".
    if (isOrdered && firstNumber != 1) {
        out += " start=\"";
        out += std::to_string(firstNumber);
        out += '"';
    }
    out += '>';
    forEachItem([&](const Item& item) {
        out += "<li>";
        item.text.appendHTML(out, urls, modifiers);
        if (item.nestedList) {
            item.nestedList->appendHTML(out, urls, modifiers);
        }
        out += "</li>";
    });
    out += "</";
    out += tag;
    out += '>';
}

void List::appendPlainText(std::string& out) const
{
    bool first = true;
    forEachItem([&](const Item& item) {
        if (!first) {
            out += ", ";
        }
        first = false;
        item.text.appendPlainText(out);
    });
}

} // namespace MarkdownEngine
