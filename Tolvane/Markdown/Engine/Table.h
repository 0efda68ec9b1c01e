#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <algorithm>
#include <memory>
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
    using Row = std::vector<FormattedText>;

    static std::shared_ptr<const Table> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::tables; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override;

    std::optional<Row> header;
    std::vector<Row> rows;
    std::size_t columnCount = 0;
    std::vector<ColumnAlignment> columnAlignments;

    // Short rows are filled with empty cells up to the column count, but not beyond this many columns:
    // one very wide row must not multiply the size of every other row.
    static constexpr std::size_t maxFilledColumns = 64;

private:
    std::size_t renderedColumns(const Row& row) const
    {
        return std::max(row.size(), std::min(columnCount, maxFilledColumns));
    }
    void formHeaderAndColumnAlignmentsIfNeeded();
    void appendRowHTML(std::string& out, const Row& row, const char* cellElementName,
        const NamedURLCollection& urls, const ModifierCollection& modifiers) const;
    void appendRowPlainText(std::string& out, const Row& row) const;
};

} // namespace MarkdownEngine
