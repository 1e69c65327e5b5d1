#pragma once

#include <cstddef>

namespace lr::platform {

// A heap for the C libraries that allocate and free at every turn of the game: SQLite for each
// statement it steps (Debian builds it without lookaside memory), Bullet for each body that
// joins or leaves the world as pooled objects come and go. A freed block goes to the free list
// of its size class and is handed out again, so once the game has seen each size it needs,
// nothing of theirs reaches malloc. Blocks are never given back to the system; the heap holds
// at most what was once in use at the same time. Safe from any thread.
namespace block_heap {

// Null when the system is out of memory. The block is aligned for any type.
void* Allocate(std::size_t size) noexcept;
// Null is ignored. Only blocks of this heap.
void Free(void* block) noexcept;
// As realloc: null block allocates, size 0 frees and answers null; a block that still fits
// stays where it is.
void* Reallocate(void* block, std::size_t size) noexcept;
// What a block can hold (at least what was asked).
std::size_t UsableSize(const void* block) noexcept;
// What Allocate(size) would give room for.
std::size_t RoundUp(std::size_t size) noexcept;
// Sets blocks aside until every size class up to `largest` bytes has `count` of them free: a
// library whose buffers grow with what it is handed (SQLite's registers, with the keys and
// values it stores) then finds each size ready the first time it meets it.
void Stock(std::size_t largest, std::size_t count) noexcept;

}  // namespace block_heap

}  // namespace lr::platform
