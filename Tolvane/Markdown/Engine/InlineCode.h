#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <memory>
#include <memory_resource>
#include <string>

namespace MarkdownEngine {

// Code between two single backticks on one line, escaped for HTML while it is read.
class InlineCode final : public Fragment {
public:
    // Reads at a backtick; nullptr (position unspecified) when no closing backtick follows on the line.
    static std::shared_ptr<const InlineCode> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::inlineCode; }
    void appendHTML(std::string& out, const NamedURLCollection& urls,
                    const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override { out += std::string_view(code); }

    explicit InlineCode(std::pmr::memory_resource* resource) : code(resource) {}

    std::pmr::string code;
};

} // namespace MarkdownEngine
