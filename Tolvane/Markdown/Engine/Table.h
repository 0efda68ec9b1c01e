#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <memory>
#include <optional>
#include <vector>

namespace MarkdownEngine {

// Consecutive lines that start and end with "|"; a second line of only "-" and ":" cells makes the
// first line the header and gives the columns their alignment.
class Table final : public Fragment {
public:
    enum class ColumnAlignment { none, left, center, right };
    using Row = std::vector<FormattedText>;

    static std::shared_ptr<const Table> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::tables; }
    void appendHTML(std::string& out, const NamedURLCollection& urls,
                    const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override;

    std::optional<Row> header;
    std::vector<Row> rows;
    std::size_t columnCount = 0;
    std::vector<ColumnAlignment> columnAlignments;

private:
    void formHeaderAndColumnAlignmentsIfNeeded();
    void appendRowHTML(std::string& out, const Row& row, const char* cellElementName, const NamedURLCollection& urls,
                       const ModifierCollection& modifiers) const;
    void appendRowPlainText(std::string& out, const Row& row) const;
};

} // namespace MarkdownEngine
