#include "framework/foundation/SimpleMemPool.h"

#include <cstring>
#include <new>

namespace Vilo {

namespace {
constexpr std::align_val_t kAlign{16};
}

SimpleMemPool::SimpleMemPool(unsigned itemSize, unsigned count)
    : mItemSize((itemSize + 15u) & ~15u), mCount(count) {}

SimpleMemPool::~SimpleMemPool() {
    ::operator delete[](mBlocks, kAlign);
}

bool SimpleMemPool::Owns(const void* p) const {
    const auto* b = static_cast<const unsigned char*>(p);
    return mBlocks && b >= mBlocks && b < mBlocks + static_cast<size_t>(mItemSize) * mCount;
}

void* SimpleMemPool::GetMemory(unsigned) {
    if (!mBlocks) {
        const size_t items = static_cast<size_t>(mItemSize) * mCount;
        mBlocks = static_cast<unsigned char*>(::operator new[](items + mCount, kAlign));
        mFlags = mBlocks + items;
        std::memset(mFlags, 0, mCount);
    }
    if (void* hit = std::memchr(mFlags, 0, mCount)) {
        const size_t index = static_cast<unsigned char*>(hit) - mFlags;
        mFlags[index] = 1;
        ++mInUse;
        return mBlocks + index * mItemSize;
    }
    return ::operator new[](mItemSize, kAlign);
}

void SimpleMemPool::ReturnMemory(unsigned char* p) {
    if (!p)
        return;
    if (!Owns(p)) {
        ::operator delete[](p, kAlign);
        return;
    }
    mFlags[(p - mBlocks) / mItemSize] = 0;
    --mInUse;
}

} // namespace Vilo
