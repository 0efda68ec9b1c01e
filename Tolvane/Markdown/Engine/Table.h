#pragma once

#include "Tolvane/Markdown/Engine/ChunkedList.h"
#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <optional>
#include <vector>

namespace MarkdownEngine
{

// Consecutive lines that start and end with "|"; a second line of only "-" and ":" cells makes the
// first line the header and gives the columns their alignment.
class Table final : public Fragment
{
public:
    enum class ColumnAlignment { none, left, center, right };

    explicit Table(std::pmr::memory_resource* resource)
        : cells_(resource)
        , rowSizes_(resource)
    {
    }

    static std::shared_ptr<const Table> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::tables; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override;

    bool hasHeader() const { return hasHeader_; }
    // The largest number of cells of any line read, the header's and the separator's included.
    std::size_t columnCount() const { return columnCount_; }
    // One per cell of the separator line; empty without a header.
    const std::vector<ColumnAlignment>& columnAlignments() const { return columnAlignments_; }

    // Short rows are filled with empty cells up to the column count, but not beyond this many columns:
    // one very wide row must not multiply the size of every other row.
    static constexpr std::size_t maxFilledColumns = 64;

private:
    using Cells = ChunkedList<CompactText>::Cursor;

    // Reads one line into the cells; its number of cells, or nothing when the line is no row.
    std::optional<std::size_t> readRow(Reader& reader);
    std::size_t renderedColumns(std::size_t cellCount) const
    {
        return std::max(cellCount, std::min(columnCount_, maxFilledColumns));
    }
    void formHeaderAndColumnAlignmentsIfNeeded();
    std::size_t estimatedHTMLSize() const;
    void appendRowHTML(std::string& out, Cells& cells, std::size_t cellCount, const char* cellElementName,
        const NamedURLCollection& urls, const ModifierCollection& modifiers) const;
    void appendRowPlainText(std::string& out, Cells& cells, std::size_t cellCount) const;

    // A table may be one line of a hundred thousand cells, or a hundred thousand lines, most cells a bare
    // slice of text: each cell is kept small, in the parse's memory. Every cell read, line after line,
    // the separator's included; and how many cells each line has.
    ChunkedList<CompactText> cells_;
    ChunkedList<std::size_t> rowSizes_;
    bool hasHeader_ = false;
    std::size_t columnCount_ = 0;
    std::vector<ColumnAlignment> columnAlignments_;
    std::size_t sourceSize_ = 0;
};

} // namespace MarkdownEngine
