// Loading and unloading image records: aliases, shared images reused from
// the map or the image cache, atlas cuts, alpha images and alpha grids, and
// the record's settings pushed into the loaded image.

#include <memory>

#include "framework/app/ResourceManager.h"
#include "framework/app/ViloAppBase.h"
#include "framework/graphics/ImageLib.h"
#include "framework/render/DeviceImage.h"

namespace Vilo {

namespace {

constexpr int kDefaultAlphaColor = 0xFFFFFF;

// The alpha source decoded, or null with the manager's failure recorded.
std::unique_ptr<ImageLib::Image> LoadAlphaSource(ResourceManager* manager, const std::string& path)
{
    // The unique_ptr frees the decoded picture on every path of the callers, including their size
    // mismatch returns.
    std::unique_ptr<ImageLib::Image> alpha(ImageLib::GetImage(path, true, -1));
    if (!alpha)
        manager->Fail(StrFormat("Failed to load image: %s", path.c_str()));
    return alpha;
}

// The top byte of the pixel takes the low byte of the alpha pixel.
uint32_t WithAlpha(uint32_t pixel, uint32_t alpha)
{
    // Only the low byte of the alpha pixel counts, and the old top byte is dropped rather than
    // blended. For example, pixel 0xFF112233 with alpha pixel 0xFF808080 gives 0x80112233.
    return (pixel & 0x00FFFFFFu) | (alpha & 0xFFu) << 24;
}

} // namespace

// Tries the cheapest source first: another record's image, the shared map, the image cache, then a
// real decode. What follows depends on which one answered, tracked by reused and isNew.
bool ResourceManager::DoLoadImage(ImageRes* res)
{
    AutoResourceLoadCrit lock(mLoadCrit);
    // An alias only holds references to the target's image and returns early, so it pushes no
    // settings of its own, writes no global and does not run the loaded hook.
    if (res->IsAlias()) {
        res->mResourceRef = GetImageRef(res->AliasTarget());
        if (static_cast<Image*>(res->mResourceRef) == nullptr)
            return Fail(std::string("Ref Image not found: ") + res->AliasTarget());
        res->mImage = res->mResourceRef;
        return true;
    }
    if (mApp == nullptr)
        return Fail(StrFormat("Failed to load image: %s", res->mPath));

    // A record with a parent is a rectangle of that parent's image. It is neither read from the
    // cache nor written to it.
    const bool atlasCut = !res->mParentId.empty();
    bool reused = false;
    SharedImageRef image = mApp->CheckSharedImage(res->mPath, res->mVariant);
    if (static_cast<DeviceImage*>(image) != nullptr) {
        reused = true;
    } else if (!atlasCut) {
        if (DeviceImage* cached = DeviceImage::ReadFromCache(GetFullPath(res->mPath), kCacheKind)) {
            // The cached image is entered in the shared map under the same path and variant that
            // CheckSharedImage asks for, so later records with that pair can find it.
            image = mApp->SetSharedImage(res->mPath, res->mVariant, cached, nullptr);
            reused = true;
        }
    }

    bool isNew = false;
    if (!reused) {
        // Alpha-only files take the record's colour while this image decodes,
        // and the raw files read for it are not cached. Both settings are this
        // thread's own: a decode on another thread keeps its colour and its
        // cache writes.
        ImageLib::gAlphaComposeColor = res->mAlphaColor;
        {
            NoCacheWritesOnThisThread noCache;
            image = mApp->GetSharedImage(res->mPath, res->mVariant, &isNew, !res->mNoTriRep, atlasCut);
        }
        // The colour is put back before the result is tested, so a failed decode does not leave
        // this record's colour behind for the next decode on the thread.
        ImageLib::gAlphaComposeColor = kDefaultAlphaColor;
    }
    DeviceImage* device = image;
    if (device == nullptr)
        return Fail(StrFormat("Failed to load image: %s", res->mPath));

    // The alpha steps overwrite pixels in place, so they run just for an image this call created.
    // One that came from the map or the cache skips them.
    if (isNew) {
        // The cut's size comes from the record and must be set before the alpha steps, which
        // compare their picture with the image's width and height.
        if (atlasCut) {
            device->mWidth = res->mAtlasW;
            device->mHeight = res->mAtlasH;
        }
        if (!res->mAlphaImage.empty() && !LoadAlphaImage(res, device))
            return false;
        if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(res, device))
            return false;
    }
    if (res->mPalletize && !reused) {
        if (device->GetRenderData() != nullptr)
            device->mPalettized = true; // palettised when it is next rebuilt
        else
            device->Palletize();
    }
    // The reference is stored first because ApplyConfig works on mImage and returns at once when
    // it is null.
    res->mImage = image;
    res->ApplyConfig();
    res->WriteGlobal<Image*>(device);
    // Written after the alpha merge, since a later cache hit skips that merge and must find the
    // result already in the pixels.
    if (!reused && !atlasCut)
        device->WriteToCache(GetFullPath(res->mPath), kCacheKind);
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::LoadAlphaImage(ImageRes* res, DeviceImage* image)
{
    std::unique_ptr<ImageLib::Image> alpha = LoadAlphaSource(this, res->mAlphaImage);
    if (!alpha)
        return false;
    // Both pictures are walked with one shared index, so equal width and height are required; a
    // picture with the same pixel count but another shape is refused too.
    if (alpha->GetWidth() != image->GetWidth() || alpha->GetHeight() != image->GetHeight())
        return Fail(StrFormat("AlphaImage size mismatch between %s and %s", res->mPath, res->mAlphaImage.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* alphaBits = alpha->GetBits();
    for (size_t i = 0; i < PixelCount(image->GetWidth(), image->GetHeight()); ++i)
        bits[i] = WithAlpha(bits[i], alphaBits[i]);
    image->BitsChanged();
    return true;
}

bool ResourceManager::LoadAlphaGridImage(ImageRes* res, DeviceImage* image)
{
    // One cell-sized alpha picture is stamped onto every cell of the grid, unlike LoadAlphaImage,
    // which needs a picture as large as the whole image.
    std::unique_ptr<ImageLib::Image> alpha = LoadAlphaSource(this, res->mAlphaGridImage);
    if (!alpha)
        return false;
    // Zero columns or rows give a cell size of 0 instead of a division by zero. A 512 x 256 image
    // with 4 columns and 2 rows needs a 128 x 128 alpha picture. The division rounds down, so
    // leftover pixels at the right or bottom edge keep their alpha.
    const int celWidth = res->mCols > 0 ? image->GetWidth() / res->mCols : 0;
    const int celHeight = res->mRows > 0 ? image->GetHeight() / res->mRows : 0;
    if (alpha->GetWidth() != celWidth || alpha->GetHeight() != celHeight)
        return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", res->mPath,
                              res->mAlphaGridImage.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* alphaBits = alpha->GetBits();
    const size_t width = size_t(image->GetWidth());
    for (int row = 0; row < res->mRows; ++row)
        for (int col = 0; col < res->mCols; ++col)
            for (int y = 0; y < celHeight; ++y) {
                // Start of line y of the cell, in pixels. With 128 x 128 cells in an image 512
                // wide, row 1, column 2, y 5 gives (128 + 5) * 512 + 256 = 68352.
                uint32_t* line = bits + (size_t(row) * celHeight + y) * width + size_t(col) * celWidth;
                const uint32_t* alphaLine = alphaBits + size_t(y) * celWidth;
                for (int x = 0; x < celWidth; ++x)
                    line[x] = WithAlpha(line[x], alphaLine[x]);
            }
    image->BitsChanged();
    return true;
}

void ResourceManager::ImageRes::ApplyConfig()
{
    DeviceImage* image = mImage;
    // An alias shares its target's image, so applying its own settings would change the image for
    // the target as well.
    if (IsAlias() || image == nullptr)
        return;
    uint32_t flags = 0;
    if (mNoTriRep) flags |= IMGFLAG_NOTRIREP;
    if (mA4R4G4B4) flags |= IMGFLAG_A4R4G4B4;
    if (mA8R8G8B8) flags |= IMGFLAG_A8R8G8B8;
    if (mMinimizeSubdivisions) flags |= IMGFLAG_MINSUBDIVIDE;
    // A cube map takes precedence when both map kinds are set, so the two flags never go out
    // together.
    if (mCubeMap) flags |= IMGFLAG_CUBEMAP;
    else if (mVolumeMap) flags |= IMGFLAG_VOLUMEMAP;
    if (mAtlas) flags |= IMGFLAG_ATLAS | IMGFLAG_MINSUBDIVIDE;
    image->ReplaceImageFlags(flags);
    image->mCelRows = mRows;
    image->mCelCols = mCols;
    // The image gets its own copy of the animation data, so later changes to the record reach it
    // only through another ApplyConfig.
    if (mAnimInfo.mPlayMode != AnimInfo::ANIM_NONE)
        image->mAnim = std::make_unique<AnimInfo>(mAnimInfo);
    if (!mParentId.empty()) {
        // The parent is loaded on demand by its id. Right and bottom are one past the last pixel:
        // an atlas x of 64 and width of 32 cover columns 64 to 95, with right at 96.
        image->mParentImage = static_cast<DeviceImage*>(mResourceManager->LoadImage(mParentId));
        image->mParentLeft = mAtlasX;
        image->mParentTop = mAtlasY;
        image->mParentRight = mAtlasX + mAtlasW;
        image->mParentBottom = mAtlasY + mAtlasH;
    }
    image->CommitBits();
    image->mPurgeRequested = mPurgeBits;
    if (mDDSurface) {
        image->CommitBits();
        // Only an image without transparent or translucent pixels gets a device surface, and that
        // choice also requests the purge even when the record did not ask for it.
        if (!image->mAnyTransparent && !image->mAnyTranslucent) {
            image->wantDeviceSurface = true;
            image->mPurgeRequested = true;
        }
    }
    if (image->mPurgeRequested && mResourceManager->mApp != nullptr) {
        // The purge is done under the application's image set lock, and is left out when the
        // manager has no application to take that lock from.
        AutoCrit lock(mResourceManager->mApp->mImageSetCritSect);
        image->PurgeBits();
    }
}

void ResourceManager::ImageRes::DeleteResource()
{
    // Both references are let go: an alias holds its target through each of them, while an
    // ordinary record uses just mImage.
    mResourceRef.Release();
    mImage.Release();
    WriteGlobal<Image*>(nullptr);
}

} // namespace Vilo
