/*
 * The block the parser falls back to when no other type matches, leaving the reading and writing
 * of its content to FormattedText.
 */
#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <memory>

namespace MarkdownEngine
{

// Inline text up to where inline text ends a block. Reading never fails.
class Paragraph final : public Fragment
{
public:
    static std::shared_ptr<const Paragraph> read(Reader& reader)
    {
        return reader.context().make<Paragraph>(FormattedText::read(reader));
    }

    explicit Paragraph(FormattedText text)
        : text(std::move(text))
    {
    }

    Modifier::Target modifierTarget() const override { return Modifier::Target::paragraphs; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override
    {
        // Written straight into out, not a temporary string: a deferring collection can leave a
        // gap for a reference only in its own output.
        out += "<p>";
        text.appendHTML(out, urls, modifiers);
        out += "</p>";
    }
    void appendPlainText(std::string& out) const override { text.appendPlainText(out); }

    FormattedText text;
};

} // namespace MarkdownEngine
