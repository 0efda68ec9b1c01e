#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace MarkdownEngine
{

// The memory of one parse: everything is carved from fixed-size blocks and released at once when the
// arena goes or is reset (after each block that was written out, so the blocks get reused). Blocks come from
// a per-thread stock that outlives the parse, so converting the same large text again (the notes preview does
// on every keystroke) reuses memory the last conversion touched instead of mapping and zeroing fresh pages
// each time. The stock keeps no more blocks than the latest parse on the thread used (and never more than a
// fixed ceiling), so it shrinks with the documents.
class BlockArena final : public std::pmr::memory_resource
{
public:
    static constexpr std::size_t kBlockSize = std::size_t { 128 } << 10;

    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;
    ~BlockArena() override;

    // Takes back everything handed out so far, keeping the blocks for what comes next. Nothing built
    // from the arena may be used afterwards.
    void reset();

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(cursor_) & (alignment - 1);
        const std::size_t padding = misalignment ? alignment - misalignment : 0;
        if (cursor_ && padding + bytes <= static_cast<std::size_t>(end_ - cursor_)) {
            void* result = cursor_ + padding;
            cursor_ += padding + bytes;
            unpoison(result, bytes);
            return result;
        }
        return allocateSlowly(bytes, alignment);
    }
    // Nothing is given back before the arena goes.
    void do_deallocate(void*, std::size_t, std::size_t) override { }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        return this == &other;
    }

    void* allocateSlowly(std::size_t bytes, std::size_t alignment);
    // Under AddressSanitizer memory taken back stays unusable until it is handed out again, so a piece
    // kept past a reset shows up as an error instead of reading another block's data.
    static void poison(void* memory, std::size_t size);
    static void unpoison(void* memory, std::size_t size);

    struct LargeAllocation {
        void* pointer;
        std::size_t alignment;
    };

    char* cursor_ = nullptr;
    char* end_ = nullptr;
    std::vector<void*> blocks_;
    std::size_t nextBlock_ = 0; // blocks_ from this index on are free again after a reset
    // Requests too big to share a block get memory of their own, freed with the arena.
    std::vector<LargeAllocation> large_;
};

} // namespace MarkdownEngine
