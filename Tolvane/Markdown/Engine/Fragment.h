#pragma once

#include "Tolvane/Markdown/Engine/Modifier.h"
#include "Tolvane/Markdown/Engine/NamedURLCollection.h"

#include <string>
#include <string_view>

namespace MarkdownEngine
{

// Any block or inline piece of a document: it renders itself as HTML and as plain text and names the
// modifiers that rewrite its HTML.
class Fragment
{
public:
    virtual ~Fragment() = default;

    virtual Modifier::Target modifierTarget() const = 0;
    // Appends the fragment's own HTML (before the modifiers of its own target).
    virtual void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const = 0;
    virtual void appendPlainText(std::string& out) const = 0;

    std::string html(const NamedURLCollection& urls, const ModifierCollection& modifiers) const
    {
        std::string out;
        appendHTML(out, urls, modifiers);
        return out;
    }
    std::string plainText() const
    {
        std::string out;
        appendPlainText(out);
        return out;
    }

    // Appends the final HTML: the own HTML passed through every modifier of the fragment's target,
    // each given the fragment's Markdown source.
    void appendModifiedHTML(std::string& out, const NamedURLCollection& urls, std::string_view rawString,
        const ModifierCollection& modifiers) const
    {
        if (!modifiers.hasModifiers(modifierTarget())) {
            appendHTML(out, urls, modifiers);
            return;
        }
        out += modifiers.apply(modifierTarget(), html(urls, modifiers), rawString);
    }
};

} // namespace MarkdownEngine
