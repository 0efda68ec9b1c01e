/*
 * Refills and recycles the memory behind a bump allocator: do_allocate cuts pieces off the current
 * block between cursor_ and end_, and allocateSlowly takes over when a piece does not fit. That
 * moves on to a block kept by reset, then to one from the thread's stock, then to the heap. The
 * destructor passes blocks to the stock of the thread it runs on.
 */
#include "Tolvane/Markdown/Engine/BlockArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TOLVANE_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLVANE_ARENA_ASAN 1
#endif
#endif
#ifdef TOLVANE_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace MarkdownEngine
{

namespace
{

// At most this much spare memory stays with a thread between parses (enough for texts of several MB).
constexpr std::size_t kMaxStockedBlocks = (std::size_t { 64 } << 20) / BlockArena::kBlockSize;

struct BlockStock {
    std::vector<void*> blocks;

    ~BlockStock()
    {
        for (void* block : blocks) {
            ::operator delete(block);
        }
    }
};

BlockStock& stock()
{
    // One stock per thread needs no lock; its destructor frees the blocks when the thread ends.
    thread_local BlockStock instance;
    return instance;
}

} // namespace

void BlockArena::poison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size)
{
#ifdef TOLVANE_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(memory, size);
#endif
}

void BlockArena::unpoison([[maybe_unused]] void* memory, [[maybe_unused]] std::size_t size)
{
#ifdef TOLVANE_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(memory, size);
#endif
}

void BlockArena::reset()
{
    for (const LargeAllocation& allocation : large_) {
        ::operator delete(allocation.pointer, std::align_val_t(allocation.alignment));
    }
    large_.clear();
    for (void* block : blocks_) {
        poison(block, kBlockSize);
    }
    // Without blocks cursor_ stays null, which sends the next request to allocateSlowly.
    if (blocks_.empty()) {
        return;
    }
    cursor_ = static_cast<char*>(blocks_.front());
    end_ = cursor_ + kBlockSize;
    nextBlock_ = 1;
}

BlockArena::~BlockArena()
{
    for (const LargeAllocation& allocation : large_) {
        ::operator delete(allocation.pointer, std::align_val_t(allocation.alignment));
    }
    // Marks left by reset must go before the blocks reach the heap or another arena.
    for (void* block : blocks_) {
        unpoison(block, kBlockSize);
    }
    std::vector<void*>& stocked = stock().blocks;
    // The ceiling is 64 MB / 128 KB = 512 blocks. With 3 blocks here and 5 in stock, keep is 3:
    // these 3 are freed and the stock drops by 2.
    const std::size_t keep = std::min(kMaxStockedBlocks, blocks_.size());
    for (void* block : blocks_) {
        if (stocked.size() < keep) {
            stocked.push_back(block);
        } else {
            ::operator delete(block);
        }
    }
    // A smaller parse than the previous one lets the surplus go.
    while (stocked.size() > keep) {
        ::operator delete(stocked.back());
        stocked.pop_back();
    }
}

void* BlockArena::allocateSlowly(std::size_t bytes, std::size_t alignment)
{
    // Above 32 KB, or with an alignment that plain operator new does not promise for a block's
    // start, the request gets its own memory.
    if (bytes > kBlockSize / 4 || alignment > alignof(std::max_align_t)) {
        const std::size_t align = std::max(alignment, alignof(std::max_align_t));
        // Room is reserved first so that push_back cannot throw and leak the new memory.
        large_.reserve(large_.size() + 1);
        void* pointer = ::operator new(bytes, std::align_val_t(align));
        large_.push_back({ pointer, align });
        return pointer;
    }
    void* block;
    // True only after a reset; otherwise nextBlock_ equals the block count.
    if (nextBlock_ < blocks_.size()) {
        block = blocks_[nextBlock_];
    } else {
        std::vector<void*>& stocked = stock().blocks;
        blocks_.reserve(blocks_.size() + 1);
        if (!stocked.empty()) {
            block = stocked.back();
            stocked.pop_back();
        } else {
            block = ::operator new(kBlockSize);
        }
        blocks_.push_back(block);
    }
    ++nextBlock_;
    // The rest of the previous block is left unused: requests are at most a quarter block.
    cursor_ = static_cast<char*>(block);
    end_ = cursor_ + kBlockSize;
    void* result = cursor_;
    cursor_ += bytes;
    unpoison(result, bytes);
    return result;
}

} // namespace MarkdownEngine
