#pragma once

#include "framework/foundation/SimpleMemPool.h"

#include <cstddef>
#include <new>

namespace Vilo {

// Standard-library allocator drawing container storage from a pool when a
// request fits one pool item, and from the heap otherwise. Its only state is
// the pool pointer (which may be null: then everything comes from the heap);
// rebinding to another element type keeps the pointer.
template <class T, class Pool = SimpleMemPool>
class PooledAllocator {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PooledAllocator<U, Pool>;
    };

    explicit PooledAllocator(Pool* pool = nullptr) : mPool(pool) {}
    template <class U>
    PooledAllocator(const PooledAllocator<U, Pool>& other) : mPool(other.GetPool()) {}

    T* allocate(std::size_t n, const void* /*hint*/ = nullptr) {
        const std::size_t bytes = n * sizeof(T);
        if (FitsPool(bytes))
            return static_cast<T*>(mPool->GetMemory(static_cast<unsigned>(bytes)));
        return static_cast<T*>(::operator new(bytes));
    }

    // The same test as allocate sends every block back where it came from.
    void deallocate(T* p, std::size_t n) {
        if (FitsPool(n * sizeof(T)))
            mPool->ReturnMemory(reinterpret_cast<unsigned char*>(p));
        else
            ::operator delete(p);
    }

    Pool* GetPool() const { return mPool; }

    template <class U>
    bool operator==(const PooledAllocator<U, Pool>& other) const {
        return mPool == other.GetPool();
    }

private:
    bool FitsPool(std::size_t bytes) const { return mPool && mPool->GetItemSize() >= bytes; }

    Pool* mPool;
};

} // namespace Vilo
