#pragma once

#include "Tolvane/Markdown/Engine/BlockArena.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <utility>

namespace MarkdownEngine
{

// Items kept in order in chunks of the parse's memory that never move: adding one copies nothing, and a
// list of millions takes memory the previous parse on the thread touched instead of pages mapped afresh
// (which cost more than the reading itself). Lives no longer than the parse whose memory it uses.
template <typename T> class ChunkedList
{
    struct Chunk {
        Chunk* next = nullptr;
        std::uint32_t count = 0;
        std::uint32_t capacity = 0;
        T* items() const { return reinterpret_cast<T*>(const_cast<Chunk*>(this) + 1); }
    };
    static_assert(sizeof(Chunk) % alignof(T) == 0);
    // Each chunk twice the one before, up to what still fits a quarter block of the parse's memory (the
    // largest piece it carves from its blocks).
    static constexpr std::uint32_t kFirstCapacity = 4;
    static constexpr std::uint32_t kLargestCapacity
        = static_cast<std::uint32_t>((BlockArena::kBlockSize / 4 - sizeof(Chunk)) / sizeof(T));

public:
    explicit ChunkedList(std::pmr::memory_resource* resource)
        : resource_(resource)
    {
    }
    ChunkedList(const ChunkedList&) = delete;
    ChunkedList& operator=(const ChunkedList&) = delete;
    ~ChunkedList()
    {
        for (Chunk* chunk = first_; chunk; chunk = chunk->next) {
            std::destroy_n(chunk->items(), chunk->count);
        }
        // The chunks themselves are the parse's memory and go with it.
    }

    void push_back(T&& item)
    {
        if (!last_ || last_->count == last_->capacity) {
            const std::uint32_t capacity
                = last_ ? std::min(2 * last_->capacity, kLargestCapacity) : kFirstCapacity;
            void* memory = resource_->allocate(sizeof(Chunk) + capacity * sizeof(T), alignof(Chunk));
            auto* chunk = new (memory) Chunk;
            chunk->capacity = capacity;
            (last_ ? last_->next : first_) = chunk;
            last_ = chunk;
        }
        new (last_->items() + last_->count) T(std::move(item));
        ++last_->count;
        ++size_;
    }
    std::size_t size() const { return size_; }

    // Reads the items in order.
    class Cursor
    {
    public:
        explicit Cursor(const Chunk* chunk)
            : chunk_(chunk)
        {
        }
        // The next item; there must be one.
        const T& next()
        {
            while (index_ == chunk_->count) {
                chunk_ = chunk_->next;
                index_ = 0;
            }
            return chunk_->items()[index_++];
        }
        void skip(std::size_t count)
        {
            while (count > 0) {
                if (index_ == chunk_->count) {
                    chunk_ = chunk_->next;
                    index_ = 0;
                }
                const std::size_t step = std::min<std::size_t>(count, chunk_->count - index_);
                index_ += static_cast<std::uint32_t>(step);
                count -= step;
            }
        }

    private:
        const Chunk* chunk_;
        std::uint32_t index_ = 0;
    };
    Cursor begin() const { return Cursor(first_); }

private:
    std::pmr::memory_resource* resource_;
    Chunk* first_ = nullptr;
    Chunk* last_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace MarkdownEngine
