#include "Tolvane/Markdown/Engine/HTML.h"

#include <array>
#include <cstring>
#include <optional>

namespace MarkdownEngine {

namespace {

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
    static constexpr std::array<std::string_view, 16> kVoid = {
        "area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param", "source",
        "track", "wbr", "basefont"};
    for (std::string_view candidate : kVoid) {
        if (equalsIgnoringCase(name, candidate)) {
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
    // Only elements are remembered: a "<" that starts none is refused quickly anyway.
    if (auto memo = context.htmlEnds.find(start); memo != context.htmlEnds.end()) {
        reader.moveTo(memo->second);
        return context.make<HTML>(reader.characters(start, memo->second));
    }
    const auto root = readHTMLElement(reader);
    if (!root) {
        return nullptr;
    }
    if (!root->isSelfClosing) {
        const std::string_view text = reader.text();
        int depth = 1;
        while (!reader.didReachEnd()) {
            const std::size_t from = reader.position();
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
            const auto element = readHTMLElement(reader);
            if (!element) {
                continue;
            }
            // Tag names are compared without regard to case, as HTML does.
            if (equalsIgnoringCase(element->name, root->name)) {
                ++depth;
            } else if (!element->name.empty() && element->name.front() == '/'
                       && equalsIgnoringCase(element->name.substr(1), root->name)) {
                --depth;
                if (depth < 1) {
                    break;
                }
            }
        }
    }
    context.htmlEnds[start] = reader.position();
    return context.make<HTML>(reader.characters(start, reader.position()));
}

} // namespace MarkdownEngine
