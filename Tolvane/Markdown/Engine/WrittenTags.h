#pragma once

#include <array>
#include <string_view>

// The elements the parser writes for text from outside (an answer), and how it writes each. Whoever
// must tell the engine's own markup from anything else (the answer page's allow-list, the fuzzer, the
// tests) reads this one list, so none of them can drift from what the engine does.
namespace MarkdownEngine::WrittenTags
{

enum class Form {
    // <name> ... </name>, the start tag with no attribute or with `attribute` alone.
    element,
    // <name> alone, never closed.
    empty,
    // <code> ... </code>: text inside, whatever it holds.
    code,
    // Part of a code block, which is written whole (kCodeBlockStart, code, kCodeBlockEnd).
    codeBlock,
    // <blockquote> with the style attribute of the page's scheme.
    quote,
};

struct Tag {
    std::string_view name;
    Form form;
    // The one attribute the engine may write on the start tag ("" for none).
    std::string_view attribute;
    // The elements the engine writes this one directly inside, when it writes it nowhere else
    // (empty names: anywhere).
    std::array<std::string_view, 2> parents;
};

inline constexpr Tag kTags[] = {
    { "p", Form::element, "", {} },
    { "h1", Form::element, "", {} },
    { "h2", Form::element, "", {} },
    { "h3", Form::element, "", {} },
    { "h4", Form::element, "", {} },
    { "h5", Form::element, "", {} },
    { "h6", Form::element, "", {} },
    { "em", Form::element, "", {} },
    { "strong", Form::element, "", {} },
    { "s", Form::element, "", {} },
    { "a", Form::element, "href", {} },
    { "ul", Form::element, "", {} },
    { "ol", Form::element, "start", {} },
    { "li", Form::element, "", { "ul", "ol" } },
    { "table", Form::element, "", {} },
    { "thead", Form::element, "", { "table" } },
    { "tbody", Form::element, "", { "table" } },
    { "tr", Form::element, "", { "thead", "tbody" } },
    { "th", Form::element, "align", { "tr" } },
    { "td", Form::element, "align", { "tr" } },
    { "br", Form::empty, "", {} },
    { "hr", Form::empty, "", {} },
    { "code", Form::code, "", {} },
    { "pre", Form::codeBlock, "", {} },
    { "button", Form::codeBlock, "", {} },
    { "blockquote", Form::quote, "", {} },
};

// A code block as the engine writes it: these around its escaped code.
inline constexpr std::string_view kCodeBlockStart = "<pre>\n<code>";
inline constexpr std::string_view kCodeBlockEnd
    = "</code>\n<button class=\"copy-button\" onclick=\"copyCode(this)\">Copy</button>\n</pre>";

// The longest name in the list: no tag of the engine's is longer.
inline constexpr std::size_t kLongestName = [] {
    std::size_t longest = 0;
    for (const Tag& tag : kTags) {
        longest = tag.name.size() > longest ? tag.name.size() : longest;
    }
    return longest;
}();

constexpr const Tag* find(std::string_view name)
{
    for (const Tag& tag : kTags) {
        if (tag.name == name) {
            return &tag;
        }
    }
    return nullptr;
}

} // namespace MarkdownEngine::WrittenTags
