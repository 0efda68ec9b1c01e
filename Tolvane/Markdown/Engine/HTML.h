#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <memory>
#include <string_view>

namespace MarkdownEngine
{

// HTML written in the source, passed through unchanged: the first element up to the end tag that
// balances it (or to the end of the text when none does).
class HTML final : public Fragment
{
public:
    explicit HTML(std::string_view string)
        : string(string)
    {
    }

    // Reads at "<"; nullptr when no element starts there.
    static std::shared_ptr<const HTML> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::html; }
    void appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const override
    {
        out += string;
    }
    void appendPlainText(std::string&) const override { }

    std::string_view string;
};

} // namespace MarkdownEngine
