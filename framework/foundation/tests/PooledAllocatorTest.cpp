/*
 * Runs standard containers on a PooledAllocator and reads the pool's in-use count to tell pool
 * memory from heap memory. The cases are list nodes, requests too big for an item, a pool that
 * runs dry and an allocator without a pool. Each pool is declared before the container that uses
 * it, so the container gives its memory back before the pool is destroyed.
 */
#include "framework/foundation/PooledAllocator.h"

#include <gtest/gtest.h>

#include <list>
#include <vector>

namespace Vilo {
namespace {

struct State {
    int values[6];
};

TEST(PooledAllocator, ContainerNodesComeFromThePool) {
    SimpleMemPool pool(64, 8);
    std::list<State, PooledAllocator<State>> states{PooledAllocator<State>(&pool)};
    for (int i = 0; i < 5; ++i)
        states.push_back(State{{i}});
    EXPECT_EQ(pool.GetInUse(), 5u); // rebound to the node type, same pool
    states.pop_front();
    EXPECT_EQ(pool.GetInUse(), 4u);
}

TEST(PooledAllocator, RequestsLargerThanAnItemUseTheHeap) {
    SimpleMemPool pool(16, 4);
    std::vector<int, PooledAllocator<int>> v{PooledAllocator<int>(&pool)};
    v.push_back(1); // 4 bytes: pool
    EXPECT_EQ(pool.GetInUse(), 1u);
    for (int i = 0; i < 100; ++i)
        v.push_back(i); // grows past 16 bytes: heap, and the pool item goes back
    EXPECT_EQ(pool.GetInUse(), 0u);
    EXPECT_EQ(v[100], 99);
}

TEST(PooledAllocator, KeepsWorkingWhenThePoolIsExhausted) {
    SimpleMemPool pool(64, 3);
    std::list<State, PooledAllocator<State>> states{PooledAllocator<State>(&pool)};
    for (int i = 0; i < 50; ++i)
        states.push_back(State{{i, i, i, i, i, i}});
    // The first 3 nodes take the pool's 3 items and the other 47 come from the heap; the sum below
    // shows that both kinds kept their contents.
    EXPECT_EQ(pool.GetInUse(), 3u);
    int sum = 0;
    for (const State& s : states)
        sum += s.values[5];
    EXPECT_EQ(sum, 49 * 50 / 2);
    states.clear();
    EXPECT_EQ(pool.GetInUse(), 0u);
}

TEST(PooledAllocator, WithoutAPoolEverythingComesFromTheHeap) {
    std::list<int, PooledAllocator<int>> values;
    values.assign({1, 2, 3});
    EXPECT_EQ(values.back(), 3);
    SimpleMemPool pool(16, 1);
    EXPECT_FALSE(PooledAllocator<int>() == PooledAllocator<int>(&pool));
    // Equality depends on the pool and not on the element type.
    EXPECT_TRUE(PooledAllocator<char>(&pool) == PooledAllocator<int>(&pool));
}

} // namespace
} // namespace Vilo
