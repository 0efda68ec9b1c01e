#pragma once

#include "Tolvane/Markdown/Engine/FormattedText.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>

namespace MarkdownEngine
{

// Bulleted ("-", "*", "+") and numbered ("1." or "1)") lists, nested by indentation. A list may hold
// millions of items, so an item is kept small and items are stored in chunks of the parse's memory that
// never move: adding one copies nothing.
class List final : public Fragment
{
public:
    struct Item {
        CompactText text;
        std::unique_ptr<List> nestedList;
    };

    explicit List(std::pmr::memory_resource* resource)
        : resource_(resource)
    {
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() override;

    static std::shared_ptr<const List> read(Reader& reader);

    Modifier::Target modifierTarget() const override { return Modifier::Target::lists; }
    void appendHTML(
        std::string& out, const NamedURLCollection& urls, const ModifierCollection& modifiers) const override;
    void appendPlainText(std::string& out) const override;

    std::string_view listMarker; // the bullet, or the delimiter after the number
    bool isOrdered = false;
    long firstNumber = 1;

    bool hasItems() const { return last_ != nullptr; }
    Item& lastItem() { return last_->items()[last_->count - 1]; }
    void addItem(CompactText text);
    template <typename Visit> void forEachItem(Visit&& visit) const
    {
        for (const Chunk* chunk = first_; chunk; chunk = chunk->next) {
            for (std::uint32_t k = 0; k < chunk->count; ++k) {
                visit(chunk->items()[k]);
            }
        }
    }

private:
    struct Chunk {
        Chunk* next = nullptr;
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
        Item* items() const { return reinterpret_cast<Item*>(const_cast<Chunk*>(this) + 1); }
    };
    static_assert(sizeof(Chunk) % alignof(Item) == 0);

    struct ReadState {
        bool stoppedInsideLine = false;
    };
    static std::unique_ptr<List> read(Reader& reader, std::size_t indentation, int depth, ReadState& state);

    std::pmr::memory_resource* resource_;
    Chunk* first_ = nullptr;
    Chunk* last_ = nullptr;
};

// Lists nest only this deep; a deeper line continues the last item as text. Keeps the stack bounded.
constexpr int kMaxListDepth = 32;

} // namespace MarkdownEngine
