#include "Tolvane/Markdown/Engine/HTML.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace MarkdownEngine
{

namespace
{

struct Element {
    std::string_view name;
    bool isSelfClosing = false;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// Elements that never have an end tag: waiting for one would swallow the rest of the document.
bool isVoidElement(std::string_view name)
{
    static constexpr std::array<std::string_view, 16> kVoid = { "area", "base", "br", "col", "embed", "hr",
        "img", "input", "keygen", "link", "meta", "param", "source", "track", "wbr", "basefont" };
    // Every tag of a long element passes here: lower-case the name once instead of per candidate.
    constexpr std::size_t longest = 8;
    if (name.size() < 2 || name.size() > longest) {
        return false;
    }
    char lowered[longest];
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view key(lowered, name.size());
    for (std::string_view candidate : kVoid) {
        if (candidate == key) {
            return true;
        }
    }
    return false;
}

std::optional<Element> readHTMLElement(Reader& reader)
{
    if (!reader.read('<')) {
        return std::nullopt;
    }
    const std::size_t nameStart = reader.position();
    const std::size_t stop = reader.context().nextWhitespaceOrCloseAngle(nameStart);
    if (stop >= reader.endIndex()) {
        reader.moveTo(reader.endIndex());
        return std::nullopt;
    }
    if (stop == nameStart) {
        return std::nullopt;
    }
    reader.moveTo(stop);
    Element element;
    element.name = reader.characters(nameStart, stop);
    const auto suffix = reader.readUntil('>', true, true, true);
    if (!suffix) {
        return std::nullopt;
    }
    if (element.name.back() == '/') {
        element.name.remove_suffix(1);
        element.isSelfClosing = true;
    } else {
        element.isSelfClosing = (!suffix->empty() && suffix->back() == '/') || element.name == "!--"
            || isVoidElement(element.name);
    }
    return element;
}

} // namespace

std::shared_ptr<const HTML> HTML::read(Reader& reader)
{
    const std::size_t start = reader.position();
    ParseContext& context = reader.context();
    if (auto memo = context.htmlEnds.find(start); memo != context.htmlEnds.end()) {
        if (memo->second == ParseContext::htmlUnclosed) {
            return nullptr;
        }
        reader.moveTo(memo->second);
        return context.make<HTML>(reader.characters(start, memo->second));
    }
    const std::string_view text = reader.text();

    // A comment ends at its first "-->", whatever it holds; one that never ends is text.
    if (text.substr(start, 4) == "<!--") {
        const std::size_t close = context.nextCommentClose(start + 4);
        if (close == std::string_view::npos) {
            context.htmlEnds[start] = ParseContext::htmlUnclosed;
            return nullptr;
        }
        reader.moveTo(close + 3);
        context.htmlEnds[start] = close + 3;
        return context.make<HTML>(reader.characters(start, close + 3));
    }

    const auto root = readHTMLElement(reader);
    if (!root) {
        reader.moveTo(start);
        return nullptr;
    }
    if (!root->isSelfClosing) {
        // End tags are matched to start tags of the same name as they come, so every start tag met on
        // the way learns where it is closed, or that it never is, and is not scanned again. An element
        // that is never closed is text: notes are full of stray tags (Vec<T>, <placeholder>), and one of
        // them must not turn the rest of the text into raw HTML.
        const std::size_t lastEnd = context.lastEndTag(root->name);
        if (lastEnd == std::string_view::npos || lastEnd < start) {
            context.htmlEnds[start] = ParseContext::htmlUnclosed;
            reader.moveTo(start);
            return nullptr;
        }
        std::vector<std::size_t> open { start };
        while (!reader.didReachEnd() && !open.empty()) {
            const std::size_t from = reader.position();
            if (from > lastEnd) {
                break; // no end tag of this name is left
            }
            const void* hit = std::memchr(text.data() + from, '<', text.size() - from);
            if (!hit) {
                reader.moveTo(text.size());
                break;
            }
            reader.moveTo(static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()));
            if (!reader.currentIs('<')) {
                reader.advance();
                continue;
            }
            const std::size_t tagStart = reader.position();
            const auto element = readHTMLElement(reader);
            if (!element) {
                continue;
            }
            // Tag names are compared without regard to case, as HTML does.
            // A start tag written with a closing slash ("<div/>") still opens a non-void element, as
            // browsers read it.
            if (equalsIgnoringCase(element->name, root->name)) {
                open.push_back(tagStart);
            } else if (!element->name.empty() && element->name.front() == '/'
                && equalsIgnoringCase(element->name.substr(1), root->name)) {
                context.htmlEnds[open.back()] = reader.position();
                open.pop_back();
            }
        }
        if (!open.empty()) {
            for (std::size_t unclosed : open) {
                context.htmlEnds[unclosed] = ParseContext::htmlUnclosed;
            }
            reader.moveTo(start);
            return nullptr;
        }
        return context.make<HTML>(reader.characters(start, reader.position()));
    }
    context.htmlEnds[start] = reader.position();
    return context.make<HTML>(reader.characters(start, reader.position()));
}

} // namespace MarkdownEngine
