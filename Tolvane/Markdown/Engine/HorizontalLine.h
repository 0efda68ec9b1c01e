/*
 * Turns a line of nothing but one repeated mark into a fragment that writes a rule in HTML and
 * nothing in plain text.
 */
#pragma once

#include "Tolvane/Markdown/Engine/Fragment.h"
#include "Tolvane/Markdown/Engine/Reader.h"

#include <memory>

namespace MarkdownEngine
{

// Three or more "-" or "*" alone on their line.
class HorizontalLine final : public Fragment
{
public:
    // The nullptr returns after the marks are counted do not put the reader back, so a caller that
    // tries another block restores the position itself. "--" fails on the count, "---x" on the
    // leftover "x".
    static std::shared_ptr<const HorizontalLine> read(Reader& reader)
    {
        char mark = 0;
        if (reader.currentIs('-')) {
            mark = '-';
        } else if (reader.currentIs('*')) {
            mark = '*';
        } else {
            return nullptr;
        }
        if (reader.readCount(mark) < 3) {
            return nullptr;
        }
        if (!reader.readUntilEndOfLine().empty()) {
            return nullptr;
        }
        return std::make_shared<HorizontalLine>();
    }

    Modifier::Target modifierTarget() const override { return Modifier::Target::horizontalLines; }
    void appendHTML(std::string& out, const NamedURLCollection&, const ModifierCollection&) const override
    {
        out += "<hr>";
    }
    void appendPlainText(std::string&) const override { }
};

} // namespace MarkdownEngine
