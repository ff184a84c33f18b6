/*
 * Checks how a pool of equal items rounds its item size, which item it hands out next and what
 * happens when no item is free. Blocks from the pool and from the heap go back through the same
 * ReturnMemory call.
 */
#include "framework/foundation/SimpleMemPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace Vilo {
namespace {

TEST(SimpleMemPool, ItemSizesRoundUpToSixteen) {
    const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 16}, {16, 16}, {32, 32}, {33, 48}};
    for (auto [given, rounded] : cases)
        EXPECT_EQ(SimpleMemPool(given, 4).GetItemSize(), rounded) << given;
}

TEST(SimpleMemPool, HandsOutTheLowestFreeItem) {
    SimpleMemPool pool(24, 3);
    auto* a = static_cast<unsigned char*>(pool.GetMemory(24));
    auto* b = static_cast<unsigned char*>(pool.GetMemory(24));
    // 24 bytes round up to 32, which is the distance between neighbouring items.
    EXPECT_EQ(b - a, 32);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    EXPECT_EQ(pool.GetInUse(), 2u);
    pool.ReturnMemory(a);
    EXPECT_EQ(pool.GetInUse(), 1u);
    // A request smaller than the item size still takes a whole item.
    EXPECT_EQ(pool.GetMemory(1), a); // item 0 again
}

TEST(SimpleMemPool, ExhaustedPoolFallsBackToTheHeap) {
    SimpleMemPool pool(40, 2);
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 6; ++i) {
        auto* p = static_cast<unsigned char*>(pool.GetMemory(40));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        // Filling the rounded size of 48 bytes, and not just the 40 asked for, lets a memory
        // checker catch a heap block that is too short.
        std::memset(p, i, pool.GetItemSize()); // every block is usable in full
        EXPECT_EQ(pool.Owns(p), i < 2) << i;
        blocks.push_back(p);
    }
    EXPECT_EQ(pool.GetInUse(), 2u);
    for (unsigned char* p : blocks)
        pool.ReturnMemory(p); // heap blocks go back to the heap
    // The four heap blocks were never counted, so returning them must not push the count below the
    // two pool items.
    EXPECT_EQ(pool.GetInUse(), 0u);
    EXPECT_EQ(pool.GetMemory(40), blocks[0]);
}

} // namespace
} // namespace Vilo
