#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Image.h"

namespace Vilo {

class DeviceImage;
class MemoryImage;
class RenderSurface;

// One shared image of the application base's map: the loaded image, the
// number of handles holding it and whether its creator is still loading it.
// Handles live on several threads, so the count and the flag are atomic.
class SharedImage {
public:
    DeviceImage* mDeviceImage = nullptr; // owned by the application base's map
    std::atomic<int> mHolders{0};
    std::atomic<bool> mLoadPending{false};

    SharedImage() = default;
    // Deletes the image: a record lives as long as the map holds it.
    ~SharedImage();
    SharedImage(const SharedImage&) = delete;
    SharedImage& operator=(const SharedImage&) = delete;
};

// The handle of an image: a counted reference to a shared image, or a private
// memory image that it deletes on release when mOwnsPrivate is set. Copies
// share the record and the private image but never own that image.
class SharedImageRef {
public:
    SharedImage* mShared = nullptr;
    MemoryImage* mPrivateImage = nullptr;
    bool mOwnsPrivate = false;

    SharedImageRef() = default;
    SharedImageRef(SharedImage* shared);
    SharedImageRef(const SharedImageRef& other);
    ~SharedImageRef();

    // Deletes an owned private image and drops the shared record; the last
    // handle of a record marks the shared images for cleaning.
    void Release();

    SharedImageRef& operator=(const SharedImageRef& other);
    SharedImageRef& operator=(SharedImage* shared);
    SharedImageRef& operator=(MemoryImage* image);

    // The private image, else the shared image, else null.
    operator MemoryImage*() const;
    MemoryImage* operator->() const { return *this; }
    operator Image*() const;
    // The shared image only; a private image is not a device image.
    operator DeviceImage*() const;

private:
    void Hold(SharedImage* shared, MemoryImage* image);
};

// A handle that borrows a pooled GPU image of a given size and flags to
// render into. Unlock returns it; a handle destroyed while locked leaves its
// entry borrowed.
class SharedRenderTarget {
public:
    class Pool {
    public:
        struct Entry {
            std::unique_ptr<Image> mTargetImage;
            RenderSurface* mSurface = nullptr; // one reference, released with the pool
            SharedRenderTarget* mLockedBy = nullptr;
            std::string mDebugName;
        };

        Pool() = default;
        Pool(const Pool&) = delete;
        Pool& operator=(const Pool&) = delete;
        ~Pool();

        // Lends target the first free entry of this size and flag word,
        // making a new render-target image when none is free.
        void Acquire(SharedRenderTarget& target, int width, int height, unsigned int flags, const char* debugName);
        void Unacquire(SharedRenderTarget& target);

        std::vector<Entry> mEntries;
    };

    Image* mLockImage = nullptr;
    RenderSurface* mLockSurface = nullptr;
    int mLockIndex = 0; // 1 + the borrowed entry's index; 0 when not locked

    SharedRenderTarget() = default;
    SharedRenderTarget(const SharedRenderTarget&) = delete;
    SharedRenderTarget& operator=(const SharedRenderTarget&) = delete;

    // Returns what is borrowed, then borrows an image of this size with the
    // flags plus IMGFLAG_RENDERTARGET. Null only without an application.
    Image* Lock(int width, int height, unsigned int flags, const char* debugName);
    bool Unlock();
    Image* GetCurrentLockImage() const { return mLockImage; }
};

} // namespace Vilo
