#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <memory>
#include <string_view>
#include <vector>

namespace MarkdownEngine {

// Bulleted ("-", "*", "+") and numbered ("1." or "1)") lists, nested by indentation.
class List final : public Fragment {
public:
    struct Item {
        FormattedText text;
        std::unique_ptr<List> nestedList;
    };

    static std::shared_ptr<const List> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::lists; }
    void appendHTML(std::string& out, const NamedURLCollection& urls,
                    const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override;

    std::string_view listMarker; // the bullet, or the delimiter after the number
    bool isOrdered = false;
    long firstNumber = 1;
    std::vector<Item> items;

private:
    struct ReadState {
        bool stoppedInsideLine = false;
    };
    static std::unique_ptr<List> read(Reader& reader, std::size_t indentation, int depth, ReadState& state);
};

// Lists nest only this deep; a deeper line continues the last item as text. Keeps the stack bounded.
constexpr int kMaxListDepth = 32;

} // namespace MarkdownEngine
