/*
 * Reads consecutive lines of cells between vertical bars into a table and writes it as HTML or
 * plain text. The cells of all lines lie in one flat list, and a second list says how many belong
 * to each line, so the writers walk the two in step. Once the lines are read, the second one is
 * examined: if it is a separator, the table gains a header and alignments, and the writers then
 * step over that line's cells. A line that starts with a bar but breaks the row form makes the
 * whole read fail.
 */
#include "Tolvane/Markdown/Engine/Table.h"

#include <algorithm>
#include <cstring>

namespace MarkdownEngine
{

namespace
{

// Takes the bar together with the whitespace after it, so that a cell's text starts without its
// padding.
bool readTableDelimiter(Reader& reader)
{
    if (!reader.read('|')) {
        return false;
    }
    reader.discardWhitespaces();
    return true;
}

// Looks at the outer characters only: ":--" gives left, "--:" right, ":-:" center and "--" none. A
// lone ":" is both the first and the last character and so gives center.
Table::ColumnAlignment parseColumnAlignment(std::string_view text)
{
    // front() and back() need at least one character, and an empty separator cell does get here.
    if (text.empty()) {
        return Table::ColumnAlignment::none;
    }
    const bool first = text.front() == ':';
    const bool last = text.back() == ':';
    if (first && last) {
        return Table::ColumnAlignment::center;
    }
    if (first) {
        return Table::ColumnAlignment::left;
    }
    if (last) {
        return Table::ColumnAlignment::right;
    }
    return Table::ColumnAlignment::none;
}

// The text begins with a space because it is appended straight after the element name.
const char* attribute(Table::ColumnAlignment alignment)
{
    switch (alignment) {
    case Table::ColumnAlignment::none:
        return "";
    case Table::ColumnAlignment::left:
        return " align=\"left\"";
    case Table::ColumnAlignment::center:
        return " align=\"center\"";
    case Table::ColumnAlignment::right:
        return " align=\"right\"";
    }
    return "";
}

} // namespace

// Expects the position at the row's opening bar; "| a | b |" stores two cells and returns 2. Cells
// read before a failure stay in cells_, so the caller has to drop the table then.
std::optional<std::size_t> Table::readRow(Reader& reader)
{
    if (!readTableDelimiter(reader)) {
        return std::nullopt;
    }
    // The line feed must be among the terminators, or an unclosed cell would run on into the next
    // line.
    InlineTerminators delimiters;
    delimiters.lineFeed = true;
    delimiters.verticalBar = true;
    std::size_t count = 0;
    while (!reader.didReachEnd()) {
        CompactText cell = CompactText::read(reader, delimiters);
        // A cell stopped by the line feed or the end of the input finds no bar here, so "| a | b"
        // is no row.
        if (!readTableDelimiter(reader)) {
            return std::nullopt;
        }
        cells_.push_back(std::move(cell));
        ++count;
        // A newline directly after a bar ends the row and is consumed, which leaves read() at the
        // start of the next line.
        if (!reader.didReachEnd() && reader.currentIsNewline()) {
            reader.advance();
            break;
        }
    }
    return count;
}

// Takes rows until a line doesn't begin with a bar or the input ends. The result is nullptr when
// there was no row or when one was malformed, even after good ones; the position is not put back
// in that case.
std::shared_ptr<const Table> Table::read(Reader& reader)
{
    const std::size_t start = reader.position();
    auto table = std::make_shared<Table>(reader.context().resource());
    while (!reader.didReachEnd()) {
        if (reader.currentIsNewline() || !reader.currentIs('|')) {
            break;
        }
        const std::optional<std::size_t> cellCount = table->readRow(reader);
        if (!cellCount) {
            return nullptr;
        }
        table->columnCount_ = std::max(table->columnCount_, *cellCount);
        table->rowSizes_.push_back(std::size_t { *cellCount });
    }
    if (table->rowSizes_.size() == 0) {
        return nullptr;
    }
    table->sourceSize_ = reader.position() - start;
    table->formHeaderAndColumnAlignmentsIfNeeded();
    return table;
}

// Both lines need the same number of cells, and those of the second may hold only dashes and
// colons; an empty cell passes too. The members are set at the very end, so an early return leaves
// the table without a header.
void Table::formHeaderAndColumnAlignmentsIfNeeded()
{
    if (rowSizes_.size() < 2) {
        return;
    }
    auto sizes = rowSizes_.begin();
    const std::size_t first = sizes.next();
    const std::size_t second = sizes.next();
    if (first != second) {
        return;
    }
    Cells cells = cells_.begin();
    cells.skip(first);
    std::vector<ColumnAlignment> alignments;
    alignments.reserve(second);
    std::string text;
    for (std::size_t k = 0; k < second; ++k) {
        text.clear();
        cells.next().appendPlainText(text);
        if (!std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || c == ':'; })) {
            return;
        }
        alignments.push_back(parseColumnAlignment(text));
    }
    hasHeader_ = true;
    columnAlignments_ = std::move(alignments);
}

// The size of the markup around the cells, exactly, and the cells' text as long as their source.
std::size_t Table::estimatedHTMLSize() const
{
    constexpr std::size_t row = 9; // <tr></tr>
    constexpr std::size_t cell = 9; // <td></td> or <th></th>
    // The table, thead and tbody tags take 15 bytes a pair, 45 together, which the 64 covers.
    std::size_t size = 64 + sourceSize_;
    auto sizes = rowSizes_.begin();
    for (std::size_t k = 0; k < rowSizes_.size(); ++k) {
        const std::size_t columns = renderedColumns(sizes.next());
        size += row + columns * cell;
        // Costs no more than writing the row does.
        for (std::size_t column = 0; column < std::min(columns, columnAlignments_.size()); ++column) {
            size += std::strlen(attribute(columnAlignments_[column]));
        }
    }
    return size;
}

// The cursor has to move by exactly cellCount, or the following rows would show the wrong cells.
// This holds because renderedColumns() never returns less than cellCount. In a table of 3 columns,
// a row of 2 cells gets an empty third element and the cursor stays where it is.
void Table::appendRowHTML(std::string& out, Cells& cells, std::size_t cellCount, const char* cellElementName,
    const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    out += "<tr>";
    const std::size_t columns = renderedColumns(cellCount);
    for (std::size_t column = 0; column < columns; ++column) {
        const ColumnAlignment alignment
            = column < columnAlignments_.size() ? columnAlignments_[column] : ColumnAlignment::none;
        out += '<';
        out += cellElementName;
        out += attribute(alignment);
        out += '>';
        if (column < cellCount) {
            cells.next().appendHTML(out, urls, modifiers);
        }
        out += "</";
        out += cellElementName;
        out += '>';
    }
    out += "</tr>";
}

void Table::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    // A table of many cells writes HTML many times the length of its text: room for it is made once,
    // instead of the output being copied (into memory mapped afresh) at every doubling on the way.
    const std::size_t estimate = estimatedHTMLSize();
    // Asking for at least twice the capacity keeps the growth geometric when many tables are
    // appended to one string; reserving the bare estimate could copy the output once per table.
    if (out.size() + estimate > out.capacity()) {
        out.reserve(std::max(out.size() + estimate, 2 * out.capacity()));
    }
    Cells cells = cells_.begin();
    auto sizes = rowSizes_.begin();
    std::size_t rows = rowSizes_.size();
    out += "<table>";
    if (hasHeader_) {
        out += "<thead>";
        appendRowHTML(out, cells, sizes.next(), "th", urls, modifiers);
        out += "</thead>";
        // Cursor and sizes both have to pass the separator line, and the row count drops by two
        // for it and the header. The count can't wrap, as a header is formed only with two or more
        // rows.
        cells.skip(sizes.next());
        rows -= 2;
    }
    if (rows > 0) {
        out += "<tbody>";
        for (; rows > 0; --rows) {
            appendRowHTML(out, cells, sizes.next(), "td", urls, modifiers);
        }
        out += "</tbody>";
    }
    out += "</table>";
}

// Cells a and b give "a | b |"; with b missing, the row is filled up to "a |  |".
void Table::appendRowPlainText(std::string& out, Cells& cells, std::size_t cellCount) const
{
    const std::size_t columns = renderedColumns(cellCount);
    for (std::size_t column = 0; column < columns; ++column) {
        if (column > 0) {
            out += " | ";
        }
        if (column < cellCount) {
            cells.next().appendPlainText(out);
        }
    }
    out += " |";
}

void Table::appendPlainText(std::string& out) const
{
    const std::size_t start = out.size();
    Cells cells = cells_.begin();
    auto sizes = rowSizes_.begin();
    std::size_t rows = rowSizes_.size();
    if (hasHeader_) {
        appendRowPlainText(out, cells, sizes.next());
        cells.skip(sizes.next());
        rows -= 2;
    }
    for (; rows > 0; --rows) {
        // Each row writes at least " |", so a grown string means that a row came before. Line
        // feeds therefore stand between rows only, even if out held text at the start.
        if (out.size() > start) {
            out += '\n';
        }
        appendRowPlainText(out, cells, sizes.next());
    }
}

} // namespace MarkdownEngine
