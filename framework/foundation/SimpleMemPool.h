#pragma once

#include <cstdint>

namespace Vilo {

// A fixed pool of equal-sized blocks, 16-byte aligned, allocated in one piece
// on first use. Pools are long-lived statics: classes hand them to their own
// operator new and delete, or to PooledAllocator for containers.
//
// When every item is in use, GetMemory falls back to a heap block of the item
// size rather than answering null, and ReturnMemory tells the two apart by
// address, so callers never see an exhausted pool.
class SimpleMemPool {
public:
    SimpleMemPool(unsigned itemSize, unsigned count);
    ~SimpleMemPool();
    SimpleMemPool(const SimpleMemPool&) = delete;
    SimpleMemPool& operator=(const SimpleMemPool&) = delete;

    // The free item with the lowest index; the size is not looked at.
    void* GetMemory(unsigned size);
    // Takes back a block from GetMemory (pool item or heap fallback).
    void ReturnMemory(unsigned char* p);
    unsigned GetItemSize() const { return mItemSize; }

    // Pool items handed out and not yet returned (heap fallbacks not counted).
    uint64_t GetInUse() const { return mInUse; }
    // Whether p is one of the pool's own items.
    bool Owns(const void* p) const;

private:
    unsigned char* mBlocks = nullptr; // items, then one in-use flag byte per item
    uint32_t mItemSize;
    uint32_t mCount;
    uint64_t mInUse = 0;
    unsigned char* mFlags = nullptr;
};

} // namespace Vilo
