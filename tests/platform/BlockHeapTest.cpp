/*
 * Tests the block heap through its raw interface: sizes and alignment, reuse of freed blocks, and
 * reallocation. Blocks are filled and read back, so overlap or lost contents shows up as a wrong
 * byte.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/BlockHeap.h"

namespace lr::platform {
namespace {

TEST(BlockHeap, BlocksHoldWhatWasAskedAlignedAndApart) {
    std::vector<void*> blocks;
    // Includes zero, which must still give a real block, and the sizes on either side of 16, where
    // rounding changes.
    for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 100u, 4096u, 4200u, 70000u, 300000u}) {
        void* b = block_heap::Allocate(size);
        ASSERT_NE(b, nullptr) << size;
        EXPECT_GE(block_heap::UsableSize(b), size);
        EXPECT_EQ(block_heap::UsableSize(b), block_heap::RoundUp(size)) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::max_align_t), 0u) << size;
        // Fills the whole usable size, not just what was asked, with the block's index plus one,
        // so the rounded-up tail is checked for overlap too.
        std::memset(b, static_cast<int>(blocks.size() + 1), block_heap::UsableSize(b));
        blocks.push_back(b);
    }
    // No block overlaps another: each still holds its own byte everywhere.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
        for (std::size_t j = 0; j < block_heap::UsableSize(blocks[i]); ++j)
            ASSERT_EQ(bytes[j], i + 1) << "block " << i << " byte " << j;
    }
    for (void* b : blocks) block_heap::Free(b);
    block_heap::Free(nullptr);
}

TEST(BlockHeap, AFreedBlockIsHandedOutAgainForTheSameClass) {
    void* first = block_heap::Allocate(300);
    block_heap::Free(first);
    void* again = block_heap::Allocate(290);  // same class as 300
    EXPECT_EQ(again, first);
    block_heap::Free(again);
    // Very large blocks go straight back to the system and keep their exact size.
    void* large = block_heap::Allocate(1 << 20);
    EXPECT_EQ(block_heap::UsableSize(large), std::size_t{1} << 20);
    block_heap::Free(large);
}

TEST(BlockHeap, ReallocateKeepsTheContentsAndFollowsReallocsRules) {
    auto* b = static_cast<char*>(block_heap::Reallocate(nullptr, 10));
    ASSERT_NE(b, nullptr);
    // Nine letters and the terminating zero make ten bytes, so the string comparison after the
    // move is valid.
    std::memcpy(b, "lane rush", 10);
    // Still fits: the block stays where it is.
    EXPECT_EQ(block_heap::Reallocate(b, block_heap::UsableSize(b)), b);
    auto* grown = static_cast<char*>(block_heap::Reallocate(b, 5000));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "lane rush");
    EXPECT_GE(block_heap::UsableSize(grown), 5000u);
    // Size zero frees the block and returns null, so no Free may follow.
    EXPECT_EQ(block_heap::Reallocate(grown, 0), nullptr);
}

}  // namespace
}  // namespace lr::platform
