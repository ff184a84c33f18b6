// The application base's image services: the set of live memory images, new
// device images from the cache, the bundles or the files, the shared-image
// map with its loading hand-off between threads, the pool of shared render
// targets and the pixel utilities of the font, effect and animation loaders.

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "framework/app/ResStreamsManager.h"
#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/foundation/Color.h"
#include "framework/graphics/ImageLib.h"
#include "framework/platform/ios/IGraphicsDriver.h"
#include "framework/render/DeviceImage.h"
#include "framework/render/RenderDevice3D.h"

namespace Vilo {

namespace {

constexpr const char* kImageCacheKind = "GetImage";

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// A shared-image name "file|id": when the resource manager declares an image
// resource of that id, *image becomes its image (loaded first when load is
// set) and the call answers true; otherwise *fileName keeps the part before
// the bar.
bool ResolveResourceImage(ResourceManager* resources, std::string* fileName, bool load, SharedImageRef* image) {
    const size_t bar = fileName->find('|');
    if (bar == std::string::npos) return false;
    const std::string id = fileName->substr(bar + 1);
    fileName->erase(bar);
    ResourceManager::BaseRes* res = resources ? resources->GetBaseRes(ResType_Image, id) : nullptr;
    if (res == nullptr) return false;
    *image = load ? SharedImageRef(resources->GetResourceRef(res)) : resources->GetImage(id);
    return true;
}

} // namespace

thread_local int NoCacheWritesOnThisThread::tDepth = 0;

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

// Sources in order: the framework cache, a loaded (or at once loadable)
// bundle texture "<path>.ptx", then the file itself. The platform has no
// optimised images of its own, so there is no step for them.
Image* ViloAppBase::GetImage(const std::string& path, bool commitBits, bool allowTriReps, bool blank) {
    if (blank) {
        allowTriReps = false;
    } else {
        if (DeviceImage* cached = DeviceImage::ReadFromCache(GetFullPath(path), kImageCacheKind)) {
            cached->mSourcePath = path;
            if (!allowTriReps) cached->AddImageFlags(IMGFLAG_NOTRIREP);
            return cached;
        }
        ResStreamsManager* streams = mResStreamsManager;
        if (streams != nullptr && streams->IsInitialized()) {
            const std::string texture = path + ".ptx";
            const unsigned group = streams->GetResidentGroupForFile(texture);
            Image* image = nullptr;
            if (group != ResStreamsManager::kNoGroup && streams->GetImage(group, texture, &image)) return image;
        }
    }

    AutoCrit lock(mGetImageCritSect);
    auto image = std::make_unique<DeviceImage>(this);
    if (!allowTriReps) image->AddImageFlags(IMGFLAG_NOTRIREP);
    image->mSourcePath = path;
    if (blank) return image.release();
    std::unique_ptr<ImageLib::Image> decoded(ImageLib::GetImage(path, true, -1));
    if (!decoded) return nullptr;
    image->SetBits(decoded->GetBits(), decoded->GetWidth(), decoded->GetHeight(), commitBits);
    if (mCacheWrites && !NoCacheWritesOnThisThread::Active()) image->WriteToCache(GetFullPath(path), kImageCacheKind);
    return image.release();
}

SharedImageRef ViloAppBase::GetSharedImage(const std::string& name, const std::string& variant, bool* isNew,
                                           bool allowTriReps, bool blank) {
    std::string fileName = name;
    SharedImageRef ref;
    if (ResolveResourceImage(mResourceManager, &fileName, true, &ref)) return ref;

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
        if (image && !ref.mShared->mDeviceImage) delete image; // only device images are shared
        // The flag is cleared before the notification: a waiter that wakes
        // for any reason re-reads it.
        ref.mShared->mLoadPending = false;
        mSharedImageCondition.Notify();
    } else {
        // The loading thread may itself be waiting for a bundle group that
        // only the main thread's stream updates bring in.
        while (ref.mShared->mLoadPending) {
            if (mResStreamsManager != nullptr) mResStreamsManager->Update();
            mSharedImageCondition.Wait(20);
        }
    }
    return ref;
}

SharedImageRef ViloAppBase::SetSharedImage(const std::string& fileName, const std::string& variant,
                                           DeviceImage* image, bool* isNew) {
    SharedImageRef ref;
    bool inserted = false;
    {
        AutoCrit lock(mCritSect);
        auto [entry, created] = mSharedImageMap.try_emplace(std::make_pair(UpperCase(fileName), UpperCase(variant)));
        inserted = created;
        ref = &entry->second;
    }
    if (isNew) *isNew = inserted;
    if (ref.mShared->mDeviceImage != image) {
        delete ref.mShared->mDeviceImage;
        ref.mShared->mDeviceImage = image;
    }
    return ref;
}

SharedImageRef ViloAppBase::CheckSharedImage(const std::string& name, const std::string& variant) {
    std::string fileName = name;
    SharedImageRef ref;
    if (ResolveResourceImage(mResourceManager, &fileName, false, &ref)) return ref;
    AutoCrit lock(mCritSect);
    auto entry = mSharedImageMap.find(std::make_pair(UpperCase(fileName), UpperCase(variant)));
    if (entry != mSharedImageMap.end()) ref = &entry->second;
    return ref;
}

void ViloAppBase::CleanSharedImages() {
    AutoCrit lock(mCritSect);
    if (!mCleanSharedImages) return;
    std::erase_if(mSharedImageMap, [](const auto& entry) { return entry.second.mHolders == 0; });
    mCleanSharedImages = false;
}

void ViloAppBase::DeleteSharedImages() {
    using Record = decltype(mSharedImageMap)::node_type;
    static auto* const held = new std::vector<Record>; // never destroyed: handles may outlive every application
    AutoCrit lock(mCritSect);
    for (auto entry = mSharedImageMap.begin(); entry != mSharedImageMap.end();) {
        const auto next = std::next(entry);
        if (entry->second.mHolders > 0) {
            delete std::exchange(entry->second.mDeviceImage, nullptr);
            held->push_back(mSharedImageMap.extract(entry));
        }
        entry = next;
    }
    mSharedImageMap.clear();
}

SharedRenderTarget::Pool* ViloAppBase::GetSharedRenderTargetPool() {
    if (!mSharedRenderTargetPool) mSharedRenderTargetPool = std::make_unique<SharedRenderTarget::Pool>();
    return mSharedRenderTargetPool.get();
}

// Pixel utilities

void ViloAppBase::ColorizeImage(Image* image, const Color& color) {
    MemoryImage* memory = image ? image->AsMemoryImage() : nullptr;
    if (memory == nullptr) return;
    uint32_t* pixels = memory->mPalette ? memory->mPalette.get() : memory->GetBits();
    const size_t count = memory->mPalette ? 256 : PixelCount(memory->mWidth, memory->mHeight);
    if (pixels == nullptr) return;
    // A component past 255 * 255 brightens every non-zero channel to 255 and one below 0 darkens it to 0, so
    // the components are cut into that range: a mod file's colour can then never overflow the products.
    auto factor = [](int k) { return std::clamp(k, 0, 255 * 255); };
    const int factors[4] = {factor(color.mBlue), factor(color.mGreen), factor(color.mRed),
                            factor(color.mAlpha)}; // by shift 0, 8, 16, 24
    const bool brighten = std::any_of(std::begin(factors), std::end(factors), [](int k) { return k > 255; });
    for (size_t i = 0; i < count; ++i) {
        uint32_t result = 0;
        for (int channel = 0; channel < 4; ++channel) {
            const int c = int((pixels[i] >> (8 * channel)) & 0xFF);
            const int scaled = brighten ? std::min(255, c * factors[channel] / 255) : c * factors[channel] / 256;
            result |= uint32_t(std::max(0, scaled)) << (8 * channel);
        }
        pixels[i] = result;
    }
    memory->BitsChanged();
}

void ViloAppBase::MirrorImage(Image* image) {
    MemoryImage* memory = image ? image->AsMemoryImage() : nullptr;
    uint32_t* bits = memory ? memory->GetBits() : nullptr;
    if (bits == nullptr) return;
    const size_t width = size_t(memory->mWidth);
    for (int y = 0; y < memory->mHeight; ++y) std::reverse(bits + size_t(y) * width, bits + size_t(y + 1) * width);
    memory->BitsChanged();
}

uint32_t ViloAppBase::HSLToRGB(int h, int s, int l) {
    const int v = l < 128 ? l * (255 + s) / 255 : l + s - l * s / 255;
    const int m = 2 * l - v;
    const int sextant = 6 * h / 256;
    const int f = (h - sextant * 256 / 6) * 6;
    const double d = double(v - m) * f / 255.0;
    const int a = std::min(255, int(m + d));
    const int b = std::max(0, int(v - d));
    int red = v, green = a, blue = m; // sextant 0, and any sextant out of range
    switch (sextant) {
    case 1: red = b, green = v, blue = m; break;
    case 2: red = m, green = v, blue = a; break;
    case 3: red = m, green = b, blue = v; break;
    case 4: red = a, green = m, blue = v; break;
    case 5: red = v, green = m, blue = b; break;
    default: break;
    }
    return 0xFF000000u | uint32_t(red & 0xFF) << 16 | uint32_t(green & 0xFF) << 8 | uint32_t(blue & 0xFF);
}

// Every pixel to hue, saturation and lightness, the hue turned by offset
// (256 = a full turn), and back. Offsets outside one turn are taken modulo a
// turn, so the hue always stays inside it.
void ViloAppBase::RotateImageHue(MemoryImage* image, int offset) {
    uint32_t* bits = image ? image->GetBits() : nullptr;
    if (bits == nullptr) return;
    offset %= 256;
    if (offset < 0) offset += 256;
    const size_t count = PixelCount(image->mWidth, image->mHeight);
    for (size_t i = 0; i < count; ++i) {
        const int r = int(bits[i] >> 16 & 0xFF), g = int(bits[i] >> 8 & 0xFF), b = int(bits[i] & 0xFF);
        const int max = std::max({r, g, b}), min = std::min({r, g, b});
        const int l = (max + min) / 2, delta = max - min;
        int h = 0, s = 0;
        if (delta != 0) {
            s = 256 * delta / (l <= 128 ? max + min : 512 - max - min);
            if (r == max) h = g == min ? 256 * (max - b) / delta + 1280 : 256 - 256 * (max - g) / delta;
            if (g == max) h = b == min ? 256 * (max - r) / delta + 256 : 768 - 256 * (max - b) / delta;
            if (b == max) h = r == min ? 256 * (max - g) / delta + 768 : 1280 - 256 * (max - r) / delta;
            h /= 6;
        }
        h += offset;
        if (h >= 256) h -= 256;
        bits[i] = (bits[i] & 0xFF000000u) | (HSLToRGB(h, s, l) & 0x00FFFFFFu);
    }
    image->BitsChanged();
}

} // namespace Vilo
