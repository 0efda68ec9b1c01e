#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace MarkdownEngine
{

// A fenced block of three or more backticks, closed by a line starting with a run of exactly as many.
// A fence indented at the start of its line (under a list item, say) may be closed by a fence indented
// as far or less, and that much indentation is taken off each line of its code.
class CodeBlock final : public Fragment
{
public:
    static constexpr char marker = '`';

    static std::shared_ptr<const CodeBlock> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::codeBlocks; }
    void appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const override;
    void appendPlainText(std::string& out) const override { appendEscapedCode(out); }

    explicit CodeBlock(std::pmr::memory_resource* resource)
        : body(resource)
    {
    }

    std::string_view language;
    // The code as it stands in the source: one slice, or one per line when indentation was taken off.
    // Escaped for HTML only as it is written, straight into the output.
    std::pmr::vector<std::string_view> body;

private:
    void appendEscapedCode(std::string& out) const;
};

} // namespace MarkdownEngine
