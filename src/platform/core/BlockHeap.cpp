#include "platform/core/BlockHeap.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace lr::platform::block_heap {

namespace {

// Classes of 16 bytes, then four to each doubling (20, 24, 28, 32, 40, ... up to 256 KiB): a
// SQLite page of 4 KiB and its header waste an eighth at most, not half. Larger blocks come
// from malloc and go back to it.
constexpr std::size_t kSmallest = 16;
constexpr int kLargestPower = 18;
constexpr std::size_t kClasses = 1 + (kLargestPower - 4) * 4;
constexpr std::size_t kLarge = kClasses;

// Ahead of every block; 16 bytes keep the block itself as aligned as malloc's.
struct alignas(std::max_align_t) Header {
    std::size_t sizeClass;
    std::size_t capacity;
};

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses> spare{};
    std::array<std::size_t, kClasses> spareCount{};
};

Heap& TheHeap() {
    // Never destroyed: SQLite and Bullet may free blocks while statics are torn down.
    static Heap* heap = new Heap;
    return *heap;
}

std::size_t ClassOf(std::size_t size) {
    if (size <= kSmallest) return 0;
    const int power = std::bit_width(size - 1);  // 2^power >= size > 2^(power-1)
    if (power > kLargestPower) return kLarge;
    const std::size_t step = std::size_t{1} << (power - 3);
    const std::size_t quarters = (size + step - 1) / step;  // 5..8
    return 1 + static_cast<std::size_t>(power - 5) * 4 + (quarters - 5);
}

std::size_t CapacityOf(std::size_t sizeClass) {
    if (sizeClass == 0) return kSmallest;
    const std::size_t power = 5 + (sizeClass - 1) / 4;
    const std::size_t quarters = 5 + (sizeClass - 1) % 4;
    return quarters << (power - 3);
}

Header* HeaderOf(const void* block) {
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(block)) - sizeof(Header));
}

}  // namespace

std::size_t RoundUp(std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    return c == kLarge ? size : CapacityOf(c);
}

void* Allocate(std::size_t size) noexcept {
    const std::size_t c = ClassOf(size);
    if (c != kLarge) {
        Heap& heap = TheHeap();
        std::lock_guard lock(heap.mutex);
        if (FreeBlock* block = heap.spare[c]) {
            heap.spare[c] = block->next;
            --heap.spareCount[c];
            return block;
        }
    }
    const std::size_t capacity = c == kLarge ? size : CapacityOf(c);
    void* raw = std::malloc(sizeof(Header) + capacity);
    if (!raw) return nullptr;
    auto* header = ::new (raw) Header{c, capacity};
    return header + 1;
}

void Free(void* block) noexcept {
    if (!block) return;
    Header* header = HeaderOf(block);
    if (header->sizeClass == kLarge) {
        std::free(header);
        return;
    }
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    heap.spare[header->sizeClass] = ::new (block) FreeBlock{heap.spare[header->sizeClass]};
    ++heap.spareCount[header->sizeClass];
}

void Stock(std::size_t largest, std::size_t count) noexcept {
    const std::size_t last = std::min(ClassOf(largest), kClasses - 1);
    Heap& heap = TheHeap();
    std::lock_guard lock(heap.mutex);
    for (std::size_t c = 0; c <= last; ++c)
        while (heap.spareCount[c] < count) {
            void* raw = std::malloc(sizeof(Header) + CapacityOf(c));
            if (!raw) return;
            auto* header = ::new (raw) Header{c, CapacityOf(c)};
            heap.spare[c] = ::new (static_cast<void*>(header + 1)) FreeBlock{heap.spare[c]};
            ++heap.spareCount[c];
        }
}

void* Reallocate(void* block, std::size_t size) noexcept {
    if (!block) return Allocate(size);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    const std::size_t capacity = HeaderOf(block)->capacity;
    if (size <= capacity) return block;
    void* moved = Allocate(size);
    if (!moved) return nullptr;  // the old block stays valid, as with realloc
    std::memcpy(moved, block, std::min(capacity, size));
    Free(block);
    return moved;
}

std::size_t UsableSize(const void* block) noexcept {
    return block ? HeaderOf(block)->capacity : 0;
}

}  // namespace lr::platform::block_heap
