#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <memory>

namespace MarkdownEngine
{

// "> " and every following line up to a blank line, joined; rendered as the styled quote element.
class Blockquote final : public Fragment
{
public:
    explicit Blockquote(FormattedText text)
        : text(std::move(text))
    {
    }

    static std::shared_ptr<const Blockquote> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::blockquotes; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override { text.appendPlainText(out); }

    FormattedText text;
};

} // namespace MarkdownEngine
