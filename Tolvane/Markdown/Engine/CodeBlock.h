#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <memory>
#include <string>
#include <string_view>

namespace MarkdownEngine {

// A fenced block of three or more backticks, closed by a line starting with a run of exactly as many.
class CodeBlock final : public Fragment {
public:
    static constexpr char marker = '`';

    static std::shared_ptr<const CodeBlock> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::codeBlocks; }
    void appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const override;
    void appendPlainText(std::string& out) const override { out += std::string_view(code); }

    std::string_view language;
    std::string code; // escaped for HTML
};

} // namespace MarkdownEngine
