#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>

namespace MarkdownEngine
{

// Code between two single backticks on one line, escaped for HTML while it is read.
class InlineCode final : public Fragment
{
public:
    // Reads at a backtick; nullptr (position unspecified) when no closing backtick follows on the line.
    static std::shared_ptr<const InlineCode> read(Reader& reader);

    // Where inline code opened by the backtick at `start` ends: just past its closing backtick, or npos
    // when the line or the text ends first. Nothing is built, so inline text can keep the span as a
    // slice of the source (its raw string) and write it with appendEscapedCode.
    static std::size_t end(std::string_view text, std::size_t start);
    // Appends the code of a span given as its raw string (opening backtick to closing backtick, as found
    // by end()), escaped exactly as read() escapes it.
    static void appendEscapedCode(std::string& out, std::string_view raw);
    // The HTML of a span given as its raw string, passed through the modifiers of inline code.
    static void appendModifiedHTML(
        std::string& out, std::string_view raw, const ModifierCollection& modifiers);

    Modifier::Target modifierTarget() const override { return Modifier::Target::inlineCode; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override { out += std::string_view(code); }

    explicit InlineCode(std::pmr::memory_resource* resource)
        : code(resource)
    {
    }

    std::pmr::string code;
};

} // namespace MarkdownEngine
