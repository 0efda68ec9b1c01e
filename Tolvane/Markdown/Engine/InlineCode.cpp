#include "Tolvane/Markdown/Engine/InlineCode.h"

#include <array>

namespace MarkdownEngine {

std::shared_ptr<const InlineCode> InlineCode::read(Reader& reader)
{
    if (!reader.read('`')) {
        return nullptr;
    }
    const std::string_view text = reader.text();
    auto result = reader.context().make<InlineCode>(reader.context().resource());
    // Bytes are looked at one by one, characters only where it matters: an ASCII byte always starts a
    // character here (no mark is ASCII, and a CR ends the read), and a backtick, "&", "<" or ">" counts
    // only when no mark follows it.
    static constexpr auto stops = [] {
        std::array<bool, 256> table{};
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
    std::size_t runStart = reader.position();
    std::size_t i = runStart;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!stops[b]) {
            ++i;
            continue;
        }
        if (b >= 0x80) {
            if ((b == 0xC2 || b == 0xE2) && Unicode::isNewline(text, i)) {
                return nullptr;
            }
            i += Unicode::decode(text, i).length;
            continue;
        }
        if (b <= 0x0D) {
            return nullptr;
        }
        const std::size_t end = Unicode::characterEnd(text, i);
        if (end != i + 1) {
            i = end;
            continue;
        }
        result->code.append(text.substr(runStart, i - runStart));
        if (b == '`') {
            reader.moveTo(i + 1);
            return result;
        }
        result->code += b == '&' ? "&amp;" : b == '<' ? "&lt;" : "&gt;";
        runStart = ++i;
    }
    reader.moveTo(n);
    return nullptr;
}

void InlineCode::appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const
{
    out += "<code>";
    out += std::string_view(code);
    out += "</code>";
}

} // namespace MarkdownEngine
