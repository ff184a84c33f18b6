// The application base's image services: the set of live memory images, the
// shared-image map with its loading hand-off between threads, and the pool of
// shared render targets.

#include <algorithm>
#include <cctype>
#include <memory>

#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

namespace {

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

} // namespace

bool ViloAppBase::Is3DAccelerated() { return mGraphicsDriver && mGraphicsDriver->GetRenderDevice3D(); }

void ViloAppBase::AddMemoryImage(MemoryImage* image) {
    if (!mGraphicsDriver) return;
    AutoCrit lock(mImageSetCritSect);
    mMemoryImageSet.insert(image);
}

void ViloAppBase::RemoveMemoryImage(MemoryImage* image) {
    if (!mGraphicsDriver) return;
    AutoCrit lock(mImageSetCritSect);
    mMemoryImageSet.erase(image);
    Remove3DData(image);
}

void ViloAppBase::Remove3DData(MemoryImage* image) {
    RenderDevice3D* device = mGraphicsDriver ? mGraphicsDriver->GetRenderDevice3D() : nullptr;
    if (device) device->RemoveImageRenderData(image);
}

Image* ViloAppBase::GetImage(const std::string& path, bool commitBits, bool allowTriReps, bool blank) {
    auto image = std::make_unique<DeviceImage>(this);
    if (blank || !allowTriReps) image->AddImageFlags(IMGFLAG_NOTRIREP);
    image->mSourcePath = path;
    if (!blank) {
        std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(path, true, -1));
        if (!decoded) return nullptr;
        image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    }
    return image.release();
}

SharedImageRef ViloAppBase::GetSharedImage(const std::string& fileName, const std::string& variant, bool* isNew,
                                           bool allowTriReps, bool blank) {
    SharedImageRef ref;
    bool inserted = false;
    {
        AutoCrit lock(mCritSect);
        auto [entry, created] = mSharedImageMap.try_emplace(std::make_pair(UpperCase(fileName), UpperCase(variant)));
        inserted = created;
        ref = &entry->second;
        if (inserted) entry->second.mLoadPending = true;
    }
    if (isNew) *isNew = inserted;

    if (inserted) {
        if (blank) allowTriReps = false;
        Image* image = nullptr;
        if (!fileName.empty() && fileName[0] == '!') {
            auto blankImage = std::make_unique<DeviceImage>(this);
            if (!allowTriReps) blankImage->AddImageFlags(IMGFLAG_NOTRIREP);
            image = blankImage.release();
        } else {
            image = GetImage(fileName, false, allowTriReps, blank);
        }
        ref.mShared->mDeviceImage = image ? image->AsDeviceImage() : nullptr;
        ref.mShared->mLoadPending = false;
        mSharedImageCondition.Notify();
    } else {
        while (ref.mShared->mLoadPending) mSharedImageCondition.Wait(20);
    }
    return ref;
}

void ViloAppBase::CleanSharedImages() {
    AutoCrit lock(mCritSect);
    if (!mCleanSharedImages) return;
    std::erase_if(mSharedImageMap, [](const auto& entry) { return entry.second.mHolders == 0; });
    mCleanSharedImages = false;
}

SharedRenderTarget::Pool* ViloAppBase::GetSharedRenderTargetPool() {
    if (!mSharedRenderTargetPool) mSharedRenderTargetPool = std::make_unique<SharedRenderTarget::Pool>();
    return mSharedRenderTargetPool.get();
}

} // namespace Vilo
