#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <memory>

namespace MarkdownEngine
{

// One to six "#", whitespace, and the text to the end of the line; trailing "#" marks are dropped.
class Heading final : public Fragment
{
public:
    Heading(int level, FormattedText text)
        : level(level)
        , text(std::move(text))
    {
    }

    static std::shared_ptr<const Heading> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::headings; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override;

    // Removes a run of trailing "#" together with the one character in front of it.
    static std::string_view stripTrailingMarkers(std::string_view text);

    int level = 1;
    FormattedText text;
};

} // namespace MarkdownEngine
