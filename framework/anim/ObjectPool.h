#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace Vilo {

// Storage for many objects of one type in 32 KB blocks, handed out last in,
// first out. A pool grows a block at a time when no slot is free and never
// shrinks; its blocks go back to the system with the pool.
template <typename T>
class ObjectPool {
public:
    static constexpr int kBlockBytes = 32768;
    static constexpr int kPerBlock = kBlockBytes / int(sizeof(T));
    static_assert(kPerBlock > 0, "object larger than a pool block");

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    // Every object still allocated must have been freed: blocks are released
    // without running destructors.
    ~ObjectPool() = default;

    // A default-constructed object in the top free slot.
    T* Alloc() {
        if (mFreeSlots.empty()) GrowPool();
        int slot = mFreeSlots.back();
        mFreeSlots.pop_back();
        return new (SlotAddress(slot)) T();
    }

    // Destroys obj and returns its slot; obj must come from this pool. The
    // block is found by its address in logarithmic time, so freeing every
    // object of a pool of many blocks stays linear in the objects.
    void Free(T* obj) {
        const std::byte* p = reinterpret_cast<const std::byte*>(obj);
        auto after = mBlockStarts.upper_bound(p);
        if (after == mBlockStarts.begin()) return;
        const auto& [start, b] = *std::prev(after);
        if (p >= start + kBlockBytes) return;
        obj->~T();
        mFreeSlots.push_back(b * kPerBlock + int((p - start) / std::ptrdiff_t(sizeof(T))));
    }

    // Adds one block; its slots become free, the highest on top.
    void GrowPool() {
        int b = int(mBlocks.size());
        mBlocks.push_back(std::make_unique<Block>());
        mBlockStarts.emplace(mBlocks.back()->bytes, b);
        for (int i = 0; i < kPerBlock; ++i) mFreeSlots.push_back(b * kPerBlock + i);
    }

    int GetBlockCount() const { return int(mBlocks.size()); }
    int GetFreeCount() const { return int(mFreeSlots.size()); }
    // Objects handed out and not yet freed.
    int GetLiveCount() const { return GetBlockCount() * kPerBlock - GetFreeCount(); }

private:
    struct Block {
        alignas(T) std::byte bytes[kBlockBytes];
    };

    void* SlotAddress(int slot) {
        return mBlocks[size_t(slot / kPerBlock)]->bytes + size_t(slot % kPerBlock) * sizeof(T);
    }

    std::vector<std::unique_ptr<Block>> mBlocks;
    std::map<const std::byte*, int> mBlockStarts; // a block's first byte -> its index
    std::vector<int> mFreeSlots; // a stack; the top is the next slot handed out
};

} // namespace Vilo
