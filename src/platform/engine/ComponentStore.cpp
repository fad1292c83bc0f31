#include "platform/engine/ComponentStore.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "platform/engine/Component.h"

#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#ifndef ASAN_POISON_MEMORY_REGION
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

namespace dg {

namespace {

// Blocks start small, as most types have a handful of components in a world, and double up
// to this size for the crowds.
constexpr size_t kFirstBlockSlots = 8;
constexpr size_t kLargestBlockBytes = 64 * 1024;
// Slots start on a cache line of their own, so a component no larger than a line takes one,
// and one of a few lines takes no more than it needs: every slot is a whole number of lines.
// A crowd's frame reads a part of each of thousands of components, and a part that straddles
// one line more is one more fetch.
constexpr size_t kBlockAlign = 64;
// A pool that already holds this much serves a crowd: its further blocks are whole huge pages,
// so that a frame walking thousands of its components needs a few address translations rather
// than one for every 4 KB page (at ten thousand dinosaurs, a few percent of the frame).
constexpr size_t kCrowdBytes = 512 * 1024;
constexpr size_t kHugePageBytes = size_t{2} << 20;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr bool kHugePages = true;
// Only a hint: where the system has no huge pages to give, the block is ordinary memory.
void AdviseHugePages(void* memory, size_t bytes) {
    madvise(memory, bytes, MADV_HUGEPAGE);
}
#else
// Elsewhere (the browser's one linear memory) a block so aligned would only waste memory.
constexpr bool kHugePages = false;
void AdviseHugePages(void*, size_t) {}
#endif

size_t WholeLines(size_t bytes) {
    return (bytes + kBlockAlign - 1) / kBlockAlign * kBlockAlign;
}

}  // namespace

ComponentPool::ComponentPool(size_t slotSize, size_t align)
    : slotSize_(WholeLines(std::max(slotSize, align))), align_(std::max(align, kBlockAlign)) {}

ComponentPool::~ComponentPool() {
    for (const Block& block : blocks_) {
        ASAN_UNPOISON_MEMORY_REGION(block.memory, block.bytes);
        ::operator delete (block.memory, std::align_val_t{block.align});
    }
}

void ComponentPool::AddBlock() {
    Block block{nullptr, 0, align_};
    size_t usable = 0;
    const bool huge = kHugePages && held_ >= kCrowdBytes && slotSize_ <= kHugePageBytes;
    if (huge) {
        block.bytes = kHugePageBytes;
        block.align = std::max(align_, kHugePageBytes);
        usable = kHugePageBytes / slotSize_ * slotSize_;
    } else {
        const size_t largest = std::max(kFirstBlockSlots, kLargestBlockBytes / slotSize_);
        const size_t slots =
            std::min(largest, kFirstBlockSlots << std::min<size_t>(blocks_.size(), 16));
        block.bytes = slots * slotSize_;
        usable = block.bytes;
    }
    block.memory =
        static_cast<std::byte*>(::operator new (block.bytes, std::align_val_t{block.align}));
    if (huge) {
        AdviseHugePages(block.memory, block.bytes);
    }
    // Untouched slots are out of bounds for the address sanitizer until handed out.
    ASAN_POISON_MEMORY_REGION(block.memory, block.bytes);
    blocks_.push_back(block);
    held_ += block.bytes;
    next_ = block.memory;
    end_ = block.memory + usable;
}

void* ComponentPool::Allocate() {
    void* slot = nullptr;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        if (next_ == end_) {
            AddBlock();
        }
        slot = next_;
        next_ += slotSize_;
    }
    ASAN_UNPOISON_MEMORY_REGION(slot, slotSize_);
    return slot;
}

void ComponentPool::Free(void* slot) {
    // A component used after its end is caught by the address sanitizer, as on the heap.
    ASAN_POISON_MEMORY_REGION(slot, slotSize_);
    free_.push_back(slot);
}

void ComponentDeleter::operator()(Component* component) const {
    void* slot = dynamic_cast<void*>(component);  // the start of the most derived object
    component->~Component();
    pool->Free(slot);
}

ComponentPool& ComponentStore::PoolFor(std::type_index type, size_t slotSize, size_t align) {
    auto& pool = pools_[type];
    if (!pool) {
        pool = std::make_unique<ComponentPool>(slotSize, align);
    }
    return *pool;
}

}  // namespace dg
