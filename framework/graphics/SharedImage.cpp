/*
 * Counts the handles that hold shared images and lends pooled render-target images to borrowers. A
 * handle adds itself to a record's count when it takes the record and leaves through Release; at
 * zero it only raises a cleaning flag on the application, and the image goes when the record
 * itself is destroyed. Lock and Unlock work through the application's pool, with mLockIndex tying
 * a borrower to its entry.
 */
#include "framework/graphics/SharedImage.h"

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/RenderDevice3D.h"
#include "framework/render/RenderSurface.h"

namespace Vilo {

SharedImage::~SharedImage() { delete mDeviceImage; }

SharedImageRef::SharedImageRef(SharedImage* shared) { Hold(shared, nullptr); }

SharedImageRef::SharedImageRef(const SharedImageRef& other) { Hold(other.mShared, other.mPrivateImage); }

SharedImageRef::~SharedImageRef() { Release(); }

void SharedImageRef::Hold(SharedImage* shared, MemoryImage* image) {
    mShared = shared;
    mPrivateImage = image;
    if (mShared) ++mShared->mHolders;
}

void SharedImageRef::Release() {
    if (mOwnsPrivate) delete mPrivateImage;
    mPrivateImage = nullptr;
    if (mShared) {
        // The result of the atomic decrement itself is tested, so when several threads release at
        // once only one of them sees 0. The record is not deleted here.
        if (--mShared->mHolders == 0 && gViloAppBase) gViloAppBase->mCleanSharedImages = true;
        mShared = nullptr;
    }
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other) {
    if (this == &other) return *this;
    // Count the new holder first, so that re-assigning the last handle's own
    // record never lets its count touch 0 on the way.
    SharedImage* shared = other.mShared;
    MemoryImage* image = other.mPrivateImage;
    if (shared) ++shared->mHolders;
    Release();
    mShared = shared;
    mPrivateImage = image;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImage* shared) {
    if (shared) ++shared->mHolders;
    Release();
    mShared = shared;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(MemoryImage* image) {
    // Assigning the image a handle already carries must not delete it first.
    if (image && image == mPrivateImage) mPrivateImage = nullptr;
    Release();
    mPrivateImage = image;
    return *this;
}

SharedImageRef::operator MemoryImage*() const {
    if (mPrivateImage) return mPrivateImage;
    return mShared ? mShared->mDeviceImage : nullptr;
}

// Goes through the MemoryImage conversion, so a private image wins here too, unlike in the
// DeviceImage conversion below.
SharedImageRef::operator Image*() const { return static_cast<MemoryImage*>(*this); }

SharedImageRef::operator DeviceImage*() const { return mShared ? mShared->mDeviceImage : nullptr; }

SharedRenderTarget::Pool::~Pool() {
    for (Entry& entry : mEntries)
        if (entry.mSurface) entry.mSurface->Release();
}

void SharedRenderTarget::Pool::Acquire(SharedRenderTarget& target, int width, int height, unsigned int flags,
                                       const char* debugName) {
    // Looks for a free entry whose size and whole flag word match; one with extra flags is passed
    // over. The borrower keeps an index because growing the vector can move the entries, while the
    // images they point to stay where they are.
    size_t index = 0;
    for (; index < mEntries.size(); ++index) {
        const Entry& entry = mEntries[index];
        const Image* image = entry.mTargetImage.get();
        if (!entry.mLockedBy && image->mWidth == width && image->mHeight == height &&
            image->GetImageFlags() == flags)
            break;
    }
    if (index == mEntries.size()) {
        auto image = std::make_unique<DeviceImage>(gViloAppBase);
        image->AddImageFlags(flags);
        image->Create(width, height);
        image->SetImageMode(false, false);
        image->CreateRenderData();
        Graphics g(image.get());
        // Only a new image is cleared, to transparent black. A reused entry skips this, so a
        // borrower must not count on blank pixels.
        if (Graphics3D* g3d = g.Get3D()) g3d->ClearColorBuffer(Color(0, 0, 0, 0));
        mEntries.emplace_back();
        mEntries.back().mTargetImage = std::move(image);
    }
    Entry& entry = mEntries[index];
    target.mLockImage = entry.mTargetImage.get();
    target.mLockSurface = entry.mSurface;
    target.mLockIndex = int(index) + 1;
    entry.mLockedBy = &target;
    entry.mDebugName = debugName ? debugName : "NULL";
}

void SharedRenderTarget::Pool::Unacquire(SharedRenderTarget& target) {
    if (target.mLockIndex == 0) return;
    Entry& entry = mEntries[size_t(target.mLockIndex - 1)];
    target.mLockImage = nullptr;
    target.mLockSurface = nullptr;
    target.mLockIndex = 0;
    entry.mLockedBy = nullptr;
    entry.mDebugName.clear();
}

Image* SharedRenderTarget::Lock(int width, int height, unsigned int flags, const char* debugName) {
    // Returning the previous image first lets the same entry be found again when size and flags
    // are unchanged.
    Unlock();
    if (!gViloAppBase) return nullptr;
    gViloAppBase->GetSharedRenderTargetPool()->Acquire(*this, width, height, flags | IMGFLAG_RENDERTARGET,
                                                       debugName);
    return mLockImage;
}

bool SharedRenderTarget::Unlock() {
    if (mLockIndex == 0 || !gViloAppBase) return false;
    gViloAppBase->GetSharedRenderTargetPool()->Unacquire(*this);
    return true;
}

} // namespace Vilo
