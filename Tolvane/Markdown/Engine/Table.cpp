#include "Tolvane/Markdown/Engine/Table.h"

#include <algorithm>

namespace MarkdownEngine
{

namespace
{

bool readTableDelimiter(Reader& reader)
{
    if (!reader.read('|')) {
        return false;
    }
    reader.discardWhitespaces();
    return true;
}

// `expectedCells`: room made in advance, the widest row so far (rows mostly agree).
std::optional<Table::Row> readTableRow(Reader& reader, std::size_t expectedCells)
{
    if (!readTableDelimiter(reader)) {
        return std::nullopt;
    }
    InlineTerminators delimiters;
    delimiters.lineFeed = true;
    delimiters.verticalBar = true;
    Table::Row row;
    row.reserve(expectedCells);
    while (!reader.didReachEnd()) {
        FormattedText cell = FormattedText::read(reader, delimiters);
        if (!readTableDelimiter(reader)) {
            return std::nullopt;
        }
        row.push_back(std::move(cell));
        if (!reader.didReachEnd() && reader.currentIsNewline()) {
            reader.advance();
            break;
        }
    }
    return row;
}

Table::ColumnAlignment parseColumnAlignment(std::string_view text)
{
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

std::shared_ptr<const Table> Table::read(Reader& reader)
{
    auto table = std::make_shared<Table>();
    while (!reader.didReachEnd()) {
        if (reader.currentIsNewline() || !reader.currentIs('|')) {
            break;
        }
        auto row = readTableRow(reader, table->columnCount);
        if (!row) {
            return nullptr;
        }
        table->columnCount = std::max(table->columnCount, row->size());
        table->rows.push_back(std::move(*row));
    }
    if (table->rows.empty()) {
        return nullptr;
    }
    table->formHeaderAndColumnAlignmentsIfNeeded();
    return table;
}

void Table::formHeaderAndColumnAlignmentsIfNeeded()
{
    if (rows.size() < 2 || rows[0].size() != rows[1].size()) {
        return;
    }
    std::vector<ColumnAlignment> alignments;
    for (const FormattedText& cell : rows[1]) {
        const std::string text = cell.plainText();
        if (!std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || c == ':'; })) {
            return;
        }
        alignments.push_back(parseColumnAlignment(text));
    }
    header = std::move(rows[0]);
    columnAlignments = std::move(alignments);
    rows.erase(rows.begin(), rows.begin() + 2);
}

void Table::appendRowHTML(std::string& out, const Row& row, const char* cellElementName,
    const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    out += "<tr>";
    const std::size_t columns = renderedColumns(row);
    for (std::size_t column = 0; column < columns; ++column) {
        const ColumnAlignment alignment
            = column < columnAlignments.size() ? columnAlignments[column] : ColumnAlignment::none;
        out += '<';
        out += cellElementName;
        out += attribute(alignment);
        out += '>';
        if (column < row.size()) {
            row[column].appendHTML(out, urls, modifiers);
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
    out += "<table>";
    if (header) {
        out += "<thead>";
        appendRowHTML(out, *header, "th", urls, modifiers);
        out += "</thead>";
    }
    if (!rows.empty()) {
        out += "<tbody>";
        for (const Row& row : rows) {
            appendRowHTML(out, row, "td", urls, modifiers);
        }
        out += "</tbody>";
    }
    out += "</table>";
}

void Table::appendRowPlainText(std::string& out, const Row& row) const
{
    const std::size_t columns = renderedColumns(row);
    for (std::size_t column = 0; column < columns; ++column) {
        if (column > 0) {
            out += " | ";
        }
        if (column < row.size()) {
            row[column].appendPlainText(out);
        }
    }
    out += " |";
}

void Table::appendPlainText(std::string& out) const
{
    const std::size_t start = out.size();
    if (header) {
        appendRowPlainText(out, *header);
    }
    for (const Row& row : rows) {
        if (out.size() > start) {
            out += '\n';
        }
        appendRowPlainText(out, row);
    }
}

} // namespace MarkdownEngine
