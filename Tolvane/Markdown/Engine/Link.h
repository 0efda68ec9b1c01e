#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <memory>
#include <string_view>

namespace MarkdownEngine
{

// A label in brackets followed by an address in parentheses or a reference name in brackets.
class Link final : public Fragment
{
public:
    struct Target {
        enum class Kind { url, reference };
        Kind kind = Kind::url;
        std::string_view value; // as written in the source

        // The address to write: the URL, the declared URL of the reference, or the reference name.
        std::string_view url(const NamedURLCollection& urls) const;
        // Writes that address escaped for an attribute.
        void appendEscapedURL(std::string& out, const NamedURLCollection& urls) const;
    };

    Link(Target target, FormattedText text)
        : target(target)
        , text(std::move(text))
    {
    }

    // Reads at "[" inside labels nested `depth` deep; nullptr when no link starts there (or the nesting
    // is too deep to try). The outcome at a position is remembered for the rest of the parse.
    static std::shared_ptr<const Link> read(Reader& reader, int depth);

    Modifier::Target modifierTarget() const override { return Modifier::Target::links; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override { text.appendPlainText(out); }

    Target target;
    FormattedText text;
};

namespace MarkdownImage
{

// "!" followed by a link; the link's label is the image's description. An image that is not drawn
// (the parse takes no images) shows as its description, as plain text.
class Image final : public Fragment
{
public:
    explicit Image(std::shared_ptr<const Link> link, bool isDrawn = true)
        : link(std::move(link))
        , isDrawn(isDrawn)
    {
    }

    // Reads at "!"; nullptr when no image starts there.
    static std::shared_ptr<const Image> read(Reader& reader, int depth);

    Modifier::Target modifierTarget() const override { return Modifier::Target::images; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override { link->appendPlainText(out); }

    std::shared_ptr<const Link> link;
    bool isDrawn = true;
};

} // namespace MarkdownImage

} // namespace MarkdownEngine
