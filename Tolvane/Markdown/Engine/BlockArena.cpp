#include "Tolvane/Markdown/Engine/BlockArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace MarkdownEngine {

namespace {

// At most this much spare memory stays with a thread between parses (enough for texts of several MB).
constexpr std::size_t kMaxStockedBlocks = (std::size_t{64} << 20) / BlockArena::kBlockSize;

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
    thread_local BlockStock instance;
    return instance;
}

} // namespace

BlockArena::~BlockArena()
{
    for (const LargeAllocation& allocation : large_) {
        ::operator delete(allocation.pointer, std::align_val_t(allocation.alignment));
    }
    std::vector<void*>& stocked = stock().blocks;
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
    if (bytes > kBlockSize / 4 || alignment > alignof(std::max_align_t)) {
        const std::size_t align = std::max(alignment, alignof(std::max_align_t));
        large_.reserve(large_.size() + 1);
        void* pointer = ::operator new(bytes, std::align_val_t(align));
        large_.push_back({pointer, align});
        return pointer;
    }
    std::vector<void*>& stocked = stock().blocks;
    blocks_.reserve(blocks_.size() + 1);
    void* block;
    if (!stocked.empty()) {
        block = stocked.back();
        stocked.pop_back();
    } else {
        block = ::operator new(kBlockSize);
    }
    blocks_.push_back(block);
    // The rest of the previous block is left unused: requests are at most a quarter block.
    cursor_ = static_cast<char*>(block);
    end_ = cursor_ + kBlockSize;
    void* result = cursor_;
    cursor_ += bytes;
    return result;
}

} // namespace MarkdownEngine
