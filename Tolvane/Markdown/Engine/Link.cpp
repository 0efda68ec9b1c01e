/*
 * Parses bracketed links and the images built on them, and writes both as HTML. A link reads its
 * label one level deeper, then an address or a reference name; an image reads "!" and leaves the
 * rest to the link. Both share the parse context, which remembers outcomes by position and counts
 * references. Reference names are looked up only when the HTML is written.
 */
#include "Tolvane/Markdown/Engine/Link.h"

namespace MarkdownEngine
{

std::string_view Link::Target::url(const NamedURLCollection& urls) const
{
    if (kind == Kind::url) {
        return value;
    }
    // A reference nobody declared falls back to its own name, so "[a][b]" without a declaration of
    // "b" points to "b".
    return urls.url(value).value_or(value);
}

void Link::Target::appendEscapedURL(std::string& out, const NamedURLCollection& urls) const
{
    if (kind == Kind::url) {
        Unicode::appendEscapedAttribute(out, value);
    } else {
        urls.appendEscapedURL(out, value);
    }
}

std::shared_ptr<const Link> Link::read(Reader& reader, int depth)
{
    const std::size_t start = reader.position();
    if (!reader.currentIs('[')) {
        return nullptr;
    }
    ParseContext& context = reader.context();
    // A remembered outcome must raise the reference count as the first read did, because callers
    // compare the count before and after. One note stands for however many references the label
    // holds, which is enough for those comparisons. A remembered failure returns nullptr and
    // leaves the reader at "[".
    if (const ParseContext::LinkMemo* memo = context.link(start)) {
        if (memo->link) {
            reader.moveTo(memo->end);
            if (memo->labelHoldsReference) {
                context.noteReference();
            }
            if (memo->link->target.kind == Target::Kind::reference) {
                context.noteReference();
            }
        }
        return memo->link;
    }
    // Refused before anything is read or remembered, so the same position can still be tried from
    // a shallower depth.
    if (depth >= kMaxLinkDepth) {
        return nullptr;
    }
    reader.advance();
    const std::size_t referencesBefore = context.references();
    std::shared_ptr<const Link> link;
    std::optional<FormattedText> label = FormattedText::readLabel(reader, depth + 1);
    // Taken before the link notes its own reference below, so it speaks of the label alone.
    const bool labelHoldsReference = context.references() != referencesBefore;
    if (label && reader.read(']') && !reader.didReachEnd()) {
        if (reader.read('(')) {
            if (auto address = reader.readUntil(')', true, true, false, '(')) {
                link = context.make<Link>(Target { Target::Kind::url, *address }, std::move(*label));
            }
        } else if (reader.read('[')) {
            if (auto name = reader.readUntil(']', true, true, false)) {
                link = context.make<Link>(Target { Target::Kind::reference, *name }, std::move(*label));
                context.noteReference();
            }
        }
    }
    if (depth > 0) {
        // Only links inside labels are ever tried again (when the enclosing link fails); text outside any
        // label is read once.
        context.rememberLink(start, ParseContext::LinkMemo { link, reader.position(), labelHoldsReference });
    }
    return link;
}

void Link::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    out += "<a href=\"";
    target.appendEscapedURL(out, urls);
    out += "\">";
    text.appendHTML(out, urls, modifiers);
    out += "</a>";
}

namespace MarkdownImage
{

std::shared_ptr<const Image> Image::read(Reader& reader, int depth)
{
    if (!reader.read('!')) {
        return nullptr;
    }
    ParseContext& context = reader.context();
    const std::size_t referencesBefore = context.references();
    auto link = Link::read(reader, depth);
    if (!link) {
        return nullptr;
    }
    // The link's own reference is subtracted, leaving those in the description: "![a][b]" adds 1,
    // which is its own, and is not reported, while a description holding a reference in front of a
    // plain address adds 1 against 0 and is.
    const std::size_t ownReference = link->target.kind == Link::Target::Kind::reference ? 1 : 0;
    if (context.references() - referencesBefore > ownReference) {
        context.noteReferenceInImage();
    }
    return context.make<Image>(std::move(link), context.options().images);
}

void Image::appendHTML(
    std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const
{
    if (!isDrawn) {
        // Plain text comes escaped for HTML already.
        link->appendPlainText(out);
        return;
    }
    out += "<img src=\"";
    link->target.appendEscapedURL(out, urls);
    out += '"';
    const std::string description = link->text.html(urls, modifiers);
    if (!description.empty()) {
        out += " alt=\"";
        Unicode::appendEscapedAttribute(out, description);
        out += '"';
    }
    out += "/>";
}

} // namespace MarkdownImage

} // namespace MarkdownEngine
