#include "Tolvane/Markdown/Engine/InlineCode.h"

#include <array>

namespace MarkdownEngine
{

namespace
{

// Scans the code after the opening backtick at `start`. `append(slice)` receives the code a slice at a
// time, with the escape of "&", "<" and ">" as slices of their own. Returns the position just past the
// closing backtick, or npos when a line break or the end of the text comes first.
//
// Bytes are looked at one by one, characters only where it matters: an ASCII byte always starts a
// character here (no mark is ASCII, and a CR ends the scan), and a backtick, "&", "<" or ">" counts
// only when no mark follows it. Every decision looks only forward, and never past the closing
// backtick, so a scan of the raw string alone decides the same as a scan of the whole text.
template <typename Append> std::size_t scanCode(std::string_view text, std::size_t start, Append&& append)
{
    static constexpr auto stops = [] {
        std::array<bool, 256> table {};
        for (int b = 0x0A; b <= 0x0D; ++b) {
            table[static_cast<std::size_t>(b)] = true;
        }
        for (unsigned char c : std::string_view("`&<>")) {
            table[c] = true;
        }
        for (int b = 0x80; b < 0x100; ++b) {
            table[static_cast<std::size_t>(b)] = true;
        }
        return table;
    }();
    const std::size_t n = text.size();
    std::size_t runStart = start + 1;
    std::size_t i = runStart;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!stops[b]) {
            ++i;
            continue;
        }
        if (b >= 0x80) {
            if ((b == 0xC2 || b == 0xE2) && Unicode::isNewline(text, i)) {
                return std::string_view::npos;
            }
            i += Unicode::decode(text, i).length;
            continue;
        }
        if (b <= 0x0D) {
            return std::string_view::npos;
        }
        const std::size_t end = Unicode::characterEnd(text, i);
        if (end != i + 1) {
            i = end;
            continue;
        }
        append(text.substr(runStart, i - runStart));
        if (b == '`') {
            return i + 1;
        }
        append(b == '&'    ? std::string_view("&amp;")
                : b == '<' ? std::string_view("&lt;")
                           : std::string_view("&gt;"));
        runStart = ++i;
    }
    return std::string_view::npos;
}

} // namespace

std::shared_ptr<const InlineCode> InlineCode::read(Reader& reader)
{
    if (!reader.currentIs('`')) {
        return nullptr;
    }
    auto result = reader.context().make<InlineCode>(reader.context().resource());
    const std::size_t end = scanCode(reader.text(), reader.position(),
        [&code = result->code](std::string_view slice) { code.append(slice); });
    if (end == std::string_view::npos) {
        reader.moveTo(reader.endIndex());
        return nullptr;
    }
    reader.moveTo(end);
    return result;
}

std::size_t InlineCode::end(std::string_view text, std::size_t start)
{
    return scanCode(text, start, [](std::string_view) {});
}

void InlineCode::appendEscapedCode(std::string& out, std::string_view raw)
{
    scanCode(raw, 0, [&out](std::string_view slice) { out.append(slice); });
}

void InlineCode::appendModifiedHTML(
    std::string& out, std::string_view raw, const ModifierCollection& modifiers)
{
    if (!modifiers.hasModifiers(Modifier::Target::inlineCode)) {
        out += "<code>";
        appendEscapedCode(out, raw);
        out += "</code>";
        return;
    }
    std::string html = "<code>";
    appendEscapedCode(html, raw);
    html += "</code>";
    out += modifiers.apply(Modifier::Target::inlineCode, std::move(html), raw);
}

void InlineCode::appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const
{
    out += "<code>";
    out += std::string_view(code);
    out += "</code>";
}

} // namespace MarkdownEngine
