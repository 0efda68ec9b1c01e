#include "Tolvane/Markdown/Engine/InlineCode.h"

namespace MarkdownEngine {

std::shared_ptr<const InlineCode> InlineCode::read(Reader& reader)
{
    if (!reader.read('`')) {
        return nullptr;
    }
    const std::string_view text = reader.text();
    auto result = reader.context().make<InlineCode>(reader.context().resource());
    std::size_t runStart = reader.position();
    while (!reader.didReachEnd()) {
        const std::size_t i = reader.position();
        if (reader.currentIsNewline()) {
            return nullptr;
        }
        const char c = text[i];
        const bool exact = (c == '`' || c == '&' || c == '<' || c == '>') && reader.currentIs(c);
        if (exact && c == '`') {
            result->code.append(text.substr(runStart, i - runStart));
            reader.advance();
            return result;
        }
        if (exact) {
            result->code.append(text.substr(runStart, i - runStart));
            result->code += c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
            reader.advance();
            runStart = reader.position();
            continue;
        }
        reader.advance();
    }
    return nullptr;
}

void InlineCode::appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const
{
    out += "<code>";
    out += std::string_view(code);
    out += "</code>";
}

} // namespace MarkdownEngine
